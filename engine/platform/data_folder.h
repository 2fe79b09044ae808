#pragma once
// The app's persistent data folder and the whole-file operations the game does in it.
// The game keeps its save file and preferences here; nothing in game/ touches the file
// system API itself, so another platform only replaces this file pair.
//
// By default the folder is the XDG data folder ($XDG_DATA_HOME, else ~/.local/share)
// plus "/tossmere"; in the browser, the folder WebStorage keeps in IndexedDB. The game's
// --data-dir and the tests set another one.

#include <string>
#include <string_view>

namespace engine::platform {

/// Where the app's persistent files live, and crash-safe whole-file reads and writes
/// there. Main thread only.
class DataFolder {
  public:
    /// What a file operation did; error says why when ok is false.
    struct Result {
        bool ok = true;
        std::string error;
        explicit operator bool() const { return ok; }
    };

    /// What ReadFile found.
    enum class ReadStatus { OK, MISSING, FAILED };
    /// A whole file's bytes, or why there are none.
    struct ReadResult {
        ReadStatus status = ReadStatus::OK;
        std::string bytes;
        std::string error;
    };

    /// The folder in use (no trailing slash): the one given to SetPath, else DefaultPath().
    /// Created, with its parents, when missing; a failure is logged once per folder and the
    /// path is returned anyway, so the writes into it fail and log in their turn.
    static std::string Path();
    /// Uses folder from now on; "" goes back to the default. Does not create it.
    static void SetPath(std::string folder);
    /// $XDG_DATA_HOME/tossmere, else $HOME/.local/share/tossmere, else ./tossmere-data.
    static std::string DefaultPath();
    /// Where files that can always be made again live (generated looks and sounds), created
    /// when missing: beside nothing the player keeps, so losing it costs only time. With a
    /// folder given to SetPath it is that folder's "cache" subfolder (tests stay hermetic);
    /// else $XDG_CACHE_HOME/tossmere or $HOME/.cache/tossmere. In the browser it is always a
    /// folder in memory: megabytes of caches copied to IndexedDB after each write would keep
    /// the copy of the save behind them busy.
    static std::string CachePath();

    /// Reads the whole file. MISSING when there is no file at path, FAILED for any other
    /// error (a folder in its place, no permission, an I/O error).
    static ReadResult ReadFile(const std::string& path);
    /// Replaces the file at path with bytes so that a crash or a kill at any moment leaves
    /// either the old file or the new one whole: the bytes go to path + ".tmp", which is
    /// then renamed over path. With sync, the temporary file is flushed to the device
    /// before the rename and the folder after it, so the replacement also survives a power
    /// loss. On failure the old file is untouched and the temporary file is removed.
    static Result ReplaceFile(const std::string& path, std::string_view bytes, bool sync);
    /// Flushes the folder holding path to the device, so a rename done in it is durable.
    static Result SyncFolderOf(const std::string& path);
    /// Moves the file at path aside, beside it, to path + "." + label + "-" + a UTC time
    /// stamp (plus "-2", "-3", ... when that name is taken), never replacing an existing
    /// file. Returns the new path, or "" with error set when nothing was moved.
    static std::string KeepAside(const std::string& path, std::string_view label,
                                 std::string* error = nullptr);
    /// The suffix added to a path for the temporary file of ReplaceFile.
    static constexpr std::string_view temporarySuffix = ".tmp";
};

}  // namespace engine::platform
