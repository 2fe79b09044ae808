// The table format: which column a language code reads, and what a damaged table still
// gives (short rows, repeated keys, carriage returns, bad UTF-8, empty lines).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "game/localization/localization_table.h"

namespace game::localization {
namespace {

using engine::core::LogCapture;

// Runs the table reader on literal text, from choosing a column to repairing single bytes.
// ChooseColumn turns a language code into a column index, and LoadTable maps the keys to that
// column's cells and logs what is wrong with the rows. The damaged tables are data for one
// parameterised test, which compares both the rows kept and the log. HeaderCodes and RepairUtf8
// are also tested directly, without a load.
TEST(LocalizationTableTest, ACodeReadsTheLeftmostHeaderCellContainingIt) {
    const std::string header = "key\ten\tpt-BR\tpt\tzh-CN\tzh-TW";
    // The match is a plain substring search from the left, with the key cell as 0. So zh finds
    // zh-CN in column 4 before zh-TW in column 5, and pt never reaches its own column 3. Callers
    // must pass a code spelled as in the header.
    const std::pair<const char*, int> cases[] = {
        {"en", 1},    {"pt-BR", 2}, {"pt", 2},  // pt-BR lies left of pt and contains it
        {"zh-TW", 5}, {"zh", 4},    {"", 0},    // the empty code reads the key column
        {"xx", 1},    {"EN", 1},                // no match (case counts): column 1
    };
    for (const auto& [code, column] : cases)
        EXPECT_EQ(ChooseColumn(header, code), column) << "code '" << code << "'";
}

TEST(LocalizationTableTest, LoadsTheChosenColumnAndTheEmptyCodeGivesKeys) {
    const std::string text = "key\ten\tes\nmenu.ok\tOK\tAceptar\nmenu.no\tNo\tNo";
    LogCapture log;
    EXPECT_EQ(LoadTable(text, "es", TableKind::STRINGS),
              (TableColumn{{"menu.ok", "Aceptar"}, {"menu.no", "No"}}));
    EXPECT_EQ(LoadTable(text, "", TableKind::STRINGS),
              (TableColumn{{"menu.ok", "menu.ok"}, {"menu.no", "menu.no"}}));
    // The header has no fr, so column 1 is read; the empty log below shows that this fallback is
    // silent.
    EXPECT_EQ(LoadTable(text, "fr", TableKind::STRINGS).at("menu.ok"), "OK");
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
}

TEST(LocalizationTableTest, VerboseNamesAFoundLanguageOnly) {
    const std::string text = "key\ten\tja\nmenu.ok\tOK\tOK";
    LogCapture log;
    LoadTable(text, "ja", TableKind::STRINGS, true);
    LoadTable(text, "xx", TableKind::STRINGS, true);
    EXPECT_EQ(log.Count("Language ID Found: ja"), 1) << log.Text();
    // The shorter fragment would also match a line about xx, so a count of one proves the second
    // load wrote none.
    EXPECT_EQ(log.Count("Language ID Found"), 1) << log.Text();
}

// One damaged table per case: what the load keeps and the log line that names the fault.
struct BadTableCase {
    const char* name;
    const char* text;
    const char* code;
    // The kind decides the treatment of cells: strings keep their blanks and carriage returns,
    // coin overrides are trimmed.
    TableKind kind;
    TableColumn expected;
    const char* logged;  // a fragment of the one line the load writes; "" for none
};

// Gives failures a readable name; it must share the namespace of BadTableCase for GoogleTest to
// find it.
void PrintTo(const BadTableCase& c, std::ostream* os) {
    *os << c.name;
}

class BadTableTest : public ::testing::TestWithParam<BadTableCase> {};

TEST_P(BadTableTest, KeepsWhatItCanAndSaysWhatIsWrong) {
    const BadTableCase& c = GetParam();
    LogCapture log;
    const TableColumn column = LoadTable(c.text, c.code, c.kind);
    EXPECT_EQ(column, c.expected);
    // Tests the first character, so an empty string means that the load must log nothing. The
    // pointer itself must not be null.
    if (*c.logged) {
        // Exactly one line, so a table must not hold two faults that are reported separately.
        EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    } else {
        EXPECT_TRUE(log.Lines().empty()) << log.Text();
    }
}

// A short row is always reported, but dropped only if it ends before the chosen column: "b, B" has
// cells 0 and 1, so it is lost to es in column 2, while "a, A" still serves en in column 1.
// Carriage returns are reported once per table, however many rows have them, and even when the
// column read is not the last. In an override table they are trimmed away without a report. Blank
// lines and rows with an empty key are skipped silently, yet blank lines still count in the line
// numbers.
const BadTableCase badTables[] = {
    {"ShortRowWithoutTheColumnIsSkipped", "key\ten\tes\na\tA\tAa\nb\tB\nc\tC\tCc", "es",
     TableKind::STRINGS, {{"a", "Aa"}, {"c", "Cc"}},
     "strings table line 3 has 2 cells where the header has 3: b"},
    {"ShortRowWithTheColumnIsUsed", "key\ten\tes\na\tA", "en", TableKind::STRINGS, {{"a", "A"}},
     "line 2 has 2 cells where the header has 3: a"},
    {"LongRowIsReportedAndItsExtraCellIgnored", "key\ten\na\tA\tstray", "en", TableKind::STRINGS,
     {{"a", "A"}}, "line 2 has 3 cells where the header has 2: a"},
    {"KeyOnlyLine", "key\ten\nlonely", "en", TableKind::STRINGS, {},
     "line 2 has 1 cells where the header has 2: lonely"},
    {"DuplicateKeyKeepsTheFirstRow", "key\ten\nmenu.ok\tOK\nmenu.ok\tOkay", "en",
     TableKind::STRINGS, {{"menu.ok", "OK"}}, "repeats a key, the first row is kept: menu.ok"},
    {"CarriageReturnsStayInTheLastColumnOfStrings", "key\ten\tes\r\na\tA\tAa\r\nb\tB\tBb\r\n",
     "es", TableKind::STRINGS, {{"a", "Aa\r"}, {"b", "Bb\r"}}, "carriage returns"},
    {"CarriageReturnsLeaveOtherColumnsAlone", "key\ten\tes\r\na\tA\tAa\r\n", "en",
     TableKind::STRINGS, {{"a", "A"}}, "carriage returns"},
    {"OverrideCellsAreTrimmedCarriageReturnsToo", "key\ten\tja\r\ncoin_a\t\t  x \r\ncoin_b\t\t \r",
     "ja", TableKind::COIN_OVERRIDES, {{"coin_a", "x"}, {"coin_b", ""}}, ""},
    {"InvalidUtf8InAValueBecomesReplacementCharacters", "key\ten\na\tcaf\xC3\nb\t\xF0\x9F\x98\x80",
     "en", TableKind::STRINGS, {{"a", "caf\xEF\xBF\xBD"}, {"b", "\xF0\x9F\x98\x80"}},
     "line 2: invalid UTF-8 in the text"},
    {"InvalidUtf8InAKey", "key\ten\nk\xFF\tv", "en", TableKind::STRINGS,
     {{"k\xEF\xBF\xBD", "v"}}, "invalid UTF-8 in the key"},
    {"EmptyLinesAndEmptyKeysAreSkipped", "key\ten\n\na\tA\n\tB\n\n", "en", TableKind::STRINGS,
     {{"a", "A"}}, ""},
    {"MissingLanguageColumnReadsColumnOneSilently", "key\ten\tes\na\tA\tAa", "ja",
     TableKind::STRINGS, {{"a", "A"}}, ""},
    {"HeaderOnly", "key\ten", "en", TableKind::STRINGS, {}, ""},
    {"EmptyText", "", "en", TableKind::STRINGS, {}, ""},
};

// Test names are built from these, so two cases must not share a name.
INSTANTIATE_TEST_SUITE_P(Cases, BadTableTest, ::testing::ValuesIn(badTables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalizationTableTest, RepairsEveryKindOfInvalidSequence) {
    // Each invalid byte gets its own replacement character, not each broken sequence: the three
    // bytes of the surrogate become three marks, and the cut-off pair at the end becomes two.
    // Reading resumes at the next byte, so the x after the four bad bytes survives. The literal
    // "a\x80" is split from "b" because b is a hex digit and would be taken into the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9", "\xC3\xA9"},                       // é
        {"\xE2\x80\xAF", "\xE2\x80\xAF"},               // narrow no-break space
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a UTF-16 surrogate
        {"\xF4\x90\x80\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},  // > U+10FFFF
        {"a\x80" "b", "a\xEF\xBF\xBD" "b"},             // a lone continuation byte
        {"\xE3\x81", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // cut short at the end
    };
    for (const auto& [input, repaired] : cases) {
        // RepairUtf8 works in place, so it gets a copy and the input stays available for the
        // comparison.
        std::string text = input;
        // The return value says whether anything was changed, which is what lets a caller report
        // the fault.
        EXPECT_EQ(RepairUtf8(text), input != repaired) << ::testing::PrintToString(input);
        EXPECT_EQ(text, repaired) << ::testing::PrintToString(input);
    }
}

TEST(LocalizationTableTest, HeaderCodesDropTheKeyCellAndACarriageReturn) {
    // The codes come from the first line alone; the row below it adds nothing.
    EXPECT_EQ(HeaderCodes("key\ten\tzh-TW\r\na\tb\tc"),
              (std::vector<std::string>{"en", "zh-TW"}));
    // Empty text has no header, and the result is an empty list rather than one empty code.
    EXPECT_TRUE(HeaderCodes("").empty());
}

}  // namespace
}  // namespace game::localization
