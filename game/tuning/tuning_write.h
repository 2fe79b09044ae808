#pragma once
// Writing one tuned value back into its tuning file, so a value found by hand while the game
// runs ends up as a small, reviewable change of the file: only the key's line changes (its
// own trailing comment kept), every other line and the file's layout stay as they were, and
// an optional note goes on a comment line just above the key.

#include <filesystem>
#include <string>
#include <string_view>

namespace game::tuning {

/// What a write-back did: ok, or why it did nothing (the file is then untouched).
struct WriteBackResult {
    bool ok = false;
    std::string message;
};

/// The text with key's value replaced by value. A key the text lacks is added at the end.
/// With a note, "# note" is put on the line above the key (not twice when it is already
/// there). The text's line ending style and a missing last newline are kept.
std::string ReplaceValue(std::string_view text, std::string_view key, std::string_view value,
                         std::string_view note = {});

/// ReplaceValue on the file at path, written through a temporary file beside it so a failed
/// write never leaves half a file. A key or value that would not read back as one
/// "key = value" line (empty, or holding a line break or '#') is refused.
WriteBackResult WriteValue(const std::filesystem::path& path, std::string_view key,
                           std::string_view value, std::string_view note = {});

}  // namespace game::tuning
