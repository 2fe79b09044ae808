#pragma once
// A key-value store of the user's preferences: 32-bit ints, 32-bit floats and strings under
// string keys, surviving restarts. Each change is one row written and committed at once, so
// the app may be killed at any moment without losing a setting.
//
// The values are kept in an SQLite database; all of them are also held in memory, so reads
// cost no query and a write that fails (a full disk, a folder gone) leaves the new value in
// memory for the rest of the run. A database that cannot be used (not a database, damaged,
// a table of another shape) is moved aside under a new name, never deleted, and an empty one
// takes its place: the game starts from the defaults. A database that cannot be opened for
// a reason of the machine's (a full disk, a read-only folder, no permission, a lock, an I/O
// error) is left as it is: the run keeps its values in memory and the next start tries again.

#include <memory>
#include <string>
#include <string_view>

namespace engine::platform {

/// One preference database. Main thread only.
class PreferenceStore {
  public:
    /// The database's file name inside the data folder.
    static constexpr std::string_view fileName = "preferences.db";

    /// Opens the database at databasePath, creating it when missing. Never fails: an
    /// unreadable file is logged, moved aside and replaced by an empty database, and when no
    /// database can be had now the store logs why and keeps its values in memory only.
    explicit PreferenceStore(std::string databasePath);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The app's store: DataFolder::Path() + "/" + fileName, opened on first use and opened
    /// again when the data folder has changed since.
    static PreferenceStore& Shared();
    /// Closes the app's store; the next Shared() reads it again from disk (a restart, in tests).
    static void CloseShared();

    /// The int under key, or defaultValue when the key is missing or holds another kind.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The float under key, or defaultValue when the key is missing or holds another kind.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The string under key, or defaultValue when the key is missing or holds another kind.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// Stores value under key (replacing any kind) and commits it. Returns false, with a log
    /// line, when the database write failed; the value is still held in memory.
    bool SetInt(std::string_view key, int value);
    /// As SetInt; a value that is not finite is refused with a log line (returns false, the
    /// key keeps what it held), since it could not be read back after a restart.
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    /// True when key holds a value of any kind.
    bool HasKey(std::string_view key) const;
    /// Removes key (of any kind). Returns false, with a log line, when the write failed.
    bool DeleteKey(std::string_view key);
    /// Removes every key. Returns false, with a log line, when the write failed.
    bool DeleteAll();

    /// The database file's path.
    const std::string& path() const { return databasePath; }
    /// False when no database could be opened and values live in memory only.
    bool isPersistent() const;

  private:
    struct Impl;
    std::string databasePath;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine::platform
