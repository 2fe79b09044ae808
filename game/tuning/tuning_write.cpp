/*
 * Replaces one key's value in the text of a tuning file and writes the result back to disk.
 * WriteValue checks its arguments, reads the whole file into memory, passes it through
 * ReplaceValue and swaps the result in by renaming a temporary file. ReplaceValue works on text
 * alone: it splits it into lines without their endings, edits or appends the key's line, then
 * joins them again. No state is kept between calls.
 */
#include "game/tuning/tuning_write.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace game::tuning {
namespace {

// Returns a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The key of a "key = value" line, or "" for comments, blank and malformed lines.
std::string_view KeyOf(std::string_view line) {
    // Without a '#', find gives npos and substr takes the whole line. Cutting the comment first
    // makes "# speed = 3" yield no key.
    const std::string_view code = line.substr(0, line.find('#'));
    const auto equals = code.find('=');
    if (equals == std::string_view::npos)
        return {};
    return Trim(code.substr(0, equals));
}

bool Unsafe(std::string_view text) {
    return text.find_first_of("\r\n#") != std::string_view::npos;
}

}  // namespace

std::string ReplaceValue(std::string_view text, std::string_view key, std::string_view value,
                         std::string_view note) {
    // A single CRLF anywhere selects CRLF for every line written.
    const bool crlf = text.find("\r\n") != std::string_view::npos;
    const std::string_view eol = crlf ? "\r\n" : "\n";
    const bool endsWithNewline = !text.empty() && text.back() == '\n';

    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // Text ending in a newline yields no extra empty line here, which is why endsWithNewline
        // is remembered separately.
        start = end + 1;
    }

    const std::string noteLine = note.empty() ? std::string() : "# " + std::string(Trim(note));
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (KeyOf(lines[i]) != key)
            continue;
        // The value is everything between '=' and the comment; the key's spelling, the
        // spacing before the value and the trailing comment are the file's own.
        std::string& line = lines[i];
        const std::size_t equals = line.find('=');
        const std::size_t hash = line.find('#', equals);
        const std::size_t valueStart = line.find_first_not_of(" \t", equals + 1);
        // In "speed =  # fast" the first non-blank is the '#' itself, so there is no value.
        // Without a comment hash is npos, larger than any index.
        const bool hadValue = valueStart != std::string::npos && valueStart < hash;
        // With value 3, "speed = 2  # fast" splits into "speed = " and "  # fast", giving "speed =
        // 3  # fast".
        std::string before = line.substr(0, hadValue ? valueStart : equals + 1);
        if (!hadValue)
            before += ' ';
        std::string after;
        if (hash != std::string::npos) {
            // Keep the spacing that led to the comment.
            std::size_t gap = hash;
            while (gap > equals + 1 && (line[gap - 1] == ' ' || line[gap - 1] == '\t'))
                --gap;
            after = line.substr(gap);
        }
        line = before + std::string(value) + after;
        // Inserting may reallocate the vector, so the reference line must not be used after this.
        if (!noteLine.empty() && (i == 0 || lines[i - 1] != noteLine)) {
            lines.insert(lines.begin() + std::ptrdiff_t(i), noteLine);
            ++i;
        }
        found = true;
        // Only the first line with the key is changed; later duplicates stay.
        break;
    }
    if (!found) {
        if (!noteLine.empty())
            lines.push_back(noteLine);
        lines.push_back(std::string(key) + " = " + std::string(value));
    }

    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        // An appended key's line gets a line ending even if the text had none at its end.
        if (i + 1 < lines.size() || endsWithNewline || !found)
            out += eol;
    }
    return out;
}

WriteBackResult WriteValue(const std::filesystem::path& path, std::string_view key,
                           std::string_view value, std::string_view note) {
    if (Trim(key).empty() || key.find('=') != std::string_view::npos || Unsafe(key))
        return {false, "'" + std::string(key) + "' is not a tuning key"};
    if (Trim(value).empty() || Unsafe(value))
        return {false, "'" + std::string(value) + "' cannot be written as a value"};
    if (Unsafe(note))
        return {false, "a note is one line without '#'"};

    // Binary mode keeps the line endings visible to ReplaceValue.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {false, "cannot read " + path.string()};
    std::ostringstream buffer;
    buffer << in.rdbuf();
    in.close();
    const std::string updated = ReplaceValue(buffer.str(), key, value, note);

    std::filesystem::path temporary = path;
    // Appended to the full name, so the temporary file shares the target's folder and the rename
    // needs no copy across drives.
    temporary += ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << updated;
        // Pushes buffered text out so that a failed write shows in the stream's state below.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return {false, "cannot write " + temporary.string()};
        }
    }
    std::error_code error;
    // Runs after the inner block has closed the output stream.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return {false, "cannot replace " + path.string()};
    }
    return {true, "wrote " + std::string(key) + " = " + std::string(value) + " to " +
                      path.string()};
}

}  // namespace game::tuning
