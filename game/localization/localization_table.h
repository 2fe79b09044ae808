#pragma once
// The two tab-separated text tables (strings; coin-side overrides): one header line whose
// cell 0 heads the key column and whose further cells are language codes, then one line per
// key. No quoting or escaping: a cell holds anything but a tab and a line feed.
//
// Loading picks one language's column and builds key -> value. Bad data never stops a load:
// each fault is one log line naming the table, the line and the key, and the table keeps
// what it can.
//   - a line with fewer cells than the header: reported; skipped when it lacks the chosen
//     column (its key then shows itself), used otherwise; extra cells are reported and ignored
//   - a duplicate key: the first row wins; the error line ends in ": " + key
//   - a code no header cell contains: column 1, silently (the debug panel's custom codes rely
//     on it; the manager checks its own languages against the header once at start)
//   - carriage returns: in the strings table a "\r" before the line feed stays in the last
//     cell (callers that join texts strip it), reported once per load; override values are
//     trimmed of white space, "\r" included
//   - invalid UTF-8 in a key or value: each bad sequence becomes U+FFFD, reported per line
//   - empty lines (a final line feed included) are rows with an empty key: skipped

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game::localization {

/// Which table a text is: the rules differ only in trimming and in the log's table name.
enum class TableKind { STRINGS, COIN_OVERRIDES };

/// The cell separator of both tables.
inline constexpr char delimiter = '\t';

/// One language's column of a table: key -> value, in the map the manager probes.
using TableColumn = std::unordered_map<std::string, std::string>;

/// The column of code in the header line: the leftmost cell containing code as a substring
/// (ordinal, case-sensitive), so "" selects 0, the key column; 1 when no cell contains it.
int ChooseColumn(std::string_view headerLine, std::string_view code);

/// The header's language codes (cells 1 onward, a trailing "\r" removed), in column order.
std::vector<std::string> HeaderCodes(std::string_view text);

/// Builds code's column of the table text, writing the log lines described above. When
/// verbose, a code found in the header logs "Language ID Found: " + code.
TableColumn LoadTable(std::string_view text, std::string_view code, TableKind kind,
                      bool verbose = false);

/// text with every invalid UTF-8 sequence (overlong, surrogate, beyond U+10FFFF, cut short)
/// replaced by U+FFFD; returns true when it changed anything.
bool RepairUtf8(std::string& text);

}  // namespace game::localization
