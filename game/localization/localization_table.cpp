/*
 * Reads one language's column out of a tab-separated table whose first line holds the language
 * codes and whose first cell per line is the key. LoadTable picks the column by the header, then
 * takes each line through UTF-8 repair, trimming for coin overrides, and checks for missing cells
 * and repeated keys. A line that cannot be used is skipped and the rest still load. The text is
 * cut into views without copying, while the finished column holds its own strings.
 */
#include "game/localization/localization_table.h"

#include <cstdint>

#include "engine/core/log.h"

namespace game::localization {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Returns at least one part, even for empty text, which is why LoadTable can read lines[0] without
// a check.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

const char* TableName(TableKind kind) {
    return kind == TableKind::STRINGS ? "strings table" : "coin override table";
}

// The length of the valid UTF-8 sequence at text[i], 0 when it is not one.
std::size_t ValidSequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t min = 0;
    std::uint32_t code = 0;
    // The lead byte sets the length, the first payload bits and the smallest code point that needs
    // that length. E2 82 AC starts with 2, grows to 0x82 and ends as 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms, values past the Unicode range and surrogates: C0 80 decodes to 0,
    // below the two-byte minimum of 0x80.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

// Returns whether text was changed; valid text is left as it is, without a copy. E2 82 followed by
// A becomes two replacement characters and A, since neither of the first two bytes starts a valid
// sequence.
bool RepairUtf8(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && ValidSequenceAt(text, i) > 0) i += ValidSequenceAt(text, i);
    if (i == text.size())
        return false;
    std::string repaired = text.substr(0, i);
    while (i < text.size()) {
        if (const std::size_t length = ValidSequenceAt(text, i)) {
            repaired.append(text, i, length);
            i += length;
        } else {
            // One replacement per bad byte: simple, and never swallows a good byte after it.
            repaired += replacementCharacter;
            ++i;
        }
    }
    text = std::move(repaired);
    return true;
}

namespace {

// The leftmost header cell containing code, -1 when none does.
int FindColumn(std::string_view headerLine, std::string_view code) {
    // Matches anywhere in a cell, the key heading included, and the leftmost hit wins: with
    // headings key, pt-BR, pt, the code pt gives 1, not 2. An empty code is found in cell 0, the
    // key column, so keys become their own texts.
    const std::vector<std::string_view> cells = Split(headerLine, delimiter);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].find(code) != std::string_view::npos)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int ChooseColumn(std::string_view headerLine, std::string_view code) {
    const int found = FindColumn(headerLine, code);
    // Column 1 is the first after the keys.
    return found < 0 ? 1 : found;
}

std::vector<std::string> HeaderCodes(std::string_view text) {
    std::string_view header = text.substr(0, text.find('\n'));
    // Without this the last code would end in a carriage return and fail the exact comparison in
    // CheckColumns.
    if (!header.empty() && header.back() == '\r')
        header.remove_suffix(1);
    std::vector<std::string> codes;
    const std::vector<std::string_view> cells = Split(header, delimiter);
    for (std::size_t i = 1; i < cells.size(); ++i) codes.emplace_back(cells[i]);
    return codes;
}

TableColumn LoadTable(std::string_view text, std::string_view code, TableKind kind,
                      bool verbose) {
    const char* table = TableName(kind);
    TableColumn column;
    const std::vector<std::string_view> lines = Split(text, '\n');
    const int found = FindColumn(lines[0], code);
    const int chosen = found < 0 ? 1 : found;
    const std::size_t headerCells = Split(lines[0], delimiter).size();
    if (verbose && found >= 0)
        engine::core::LogInfo("Language ID Found: " + std::string(code));
    column.reserve(lines.size());
    bool carriageReturns = false;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (line.empty())
            continue;
        if (line.back() == '\r')
            carriageReturns = true;
        const std::vector<std::string_view> cells = Split(line, delimiter);
        std::string key(cells[0]);
        const std::string where = std::string(table) + " line " + std::to_string(n + 1);
        if (RepairUtf8(key))
            engine::core::LogWarning(where + ": invalid UTF-8 in the key, shown as U+FFFD: " +
                                     key);
        // Trimmed before the empty check, so a key of blanks only is skipped as well.
        if (kind == TableKind::COIN_OVERRIDES)
            key = std::string(Trimmed(key));
        if (key.empty())
            continue;
        // Every line should have the header's cells; a stray tab or a lost cell shifts
        // the columns of that line, so it is reported even when the chosen cell exists.
        if (cells.size() != headerCells)
            engine::core::LogWarning(where + " has " + std::to_string(cells.size()) +
                                     " cells where the header has " +
                                     std::to_string(headerCells) + ": " + key);
        // The key stays out of the column, so a later row with the same key can still supply it.
        if (static_cast<std::size_t>(chosen) >= cells.size())
            continue;
        // Trimming turns a blank cell into an empty one, meaning no override, and strips a
        // trailing carriage return; strings keep their spaces.
        std::string value(kind == TableKind::COIN_OVERRIDES ? Trimmed(cells[chosen])
                                                            : cells[chosen]);
        if (RepairUtf8(value))
            engine::core::LogWarning(where + ": invalid UTF-8 in the text, shown as U+FFFD: " +
                                     key);
        if (column.count(key) > 0) {
            engine::core::LogError(where + " repeats a key, the first row is kept: " + key);
            continue;
        }
        column.emplace(std::move(key), std::move(value));
    }
    // Coin overrides are trimmed, so this concerns the strings only.
    if (carriageReturns && kind == TableKind::STRINGS)
        engine::core::LogWarning(std::string(table) +
                                 " has carriage returns before its line feeds; they stay in "
                                 "the texts of its last column");
    return column;
}

}  // namespace game::localization
