#include "engine/text/internal/line_breaks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/utf8.h"

namespace engine::text::internal {
namespace {

// Break marks under the text, one per code point: '|' may end a line after it, '!' must,
// '.' may not.
std::string Marks(const std::u32string& text, const char* language, bool byRules) {
    std::vector<std::uint8_t> breaks;
    if (byRules)
        FindLineBreaksByRules(text.data(), int(text.size()), language, breaks);
    else
        FindLineBreaks(text.data(), int(text.size()), language, breaks);
    std::string marks;
    for (std::uint8_t b : breaks) marks += b == 2 ? '!' : b == 1 ? '|' : '.';
    return marks;
}

struct BreakCase {
    const char* name;
    const char32_t* text;
    const char* language;
    const char* marks;
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class LineBreakRulesTest : public testing::TestWithParam<BreakCase> {};

// The platform's breaker (libunibreak where it is built) and the rules alike.
TEST_P(LineBreakRulesTest, BreakWhereTheLanguageAllows) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(Marks(c.text, c.language, true), c.marks) << "rules";
    EXPECT_EQ(Marks(c.text, c.language, false), c.marks) << "platform";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakRulesTest,
    testing::Values(
        BreakCase{"after_spaces_not_before", U"ab  cd", "en", "...|.!"},
        BreakCase{"newline_must_break", U"a\nb", "en", ".!!"},
        BreakCase{"crlf_is_one_break", U"a\r\nb", "en", "..!!"},
        BreakCase{"no_break_before_punctuation", U"Hi, you!", "en", "...|...!"},
        BreakCase{"hyphen_between_letters", U"well-known", "en", "....|....!"},
        BreakCase{"minus_before_a_number_holds", U"a -5", "en", ".|.!"},
        BreakCase{"no_break_space_holds", U"10\u00A0km", "en", "....!"},
        BreakCase{"opening_bracket_stays_with_its_word", U"a (b)", "en", ".|..!"},
        BreakCase{"chinese_between_characters", U"正面朝上", "zh-CN", "|||!"},
        BreakCase{"japanese_small_kana_may_start_a_line", U"ちょっと。", "ja", "|||.!"},
        BreakCase{"cjk_brackets", U"「表」です", "ja", "..||!"},
        BreakCase{"korean_only_at_spaces", U"앞면 뒷면", "ko", "..|.!"},
        BreakCase{"arabic_words", U"صورة كتابة", "ar", "....|....!"},
        BreakCase{"zero_width_space", U"ab\u200Bcd", "en", "..|.!"}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    return cells;
}

#if !TOSSMERE_NO_UNIBREAK
// Where libunibreak is not built the rules decide alone, so on every text the game shows they
// must wrap where libunibreak would.
TEST(LineBreaks, RulesAgreeWithTheUnicodeAlgorithmOnEveryGameString) {
    std::ifstream in(TOSSMERE_STRINGS_TABLE);
    ASSERT_TRUE(in) << TOSSMERE_STRINGS_TABLE;
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> languages = Split(line);
    int checked = 0;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = Split(line);
        for (std::size_t i = 1; i < cells.size() && i < languages.size(); ++i) {
            std::vector<char32_t> cps;
            DecodeUtf8(cells[i], cps);
            const std::u32string text(cps.begin(), cps.end());
            if (text.empty()) continue;
            EXPECT_EQ(Marks(text, languages[i].c_str(), true), Marks(text, languages[i].c_str(), false))
                << cells[0] << " in " << languages[i] << ": " << cells[i];
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}
#endif

}  // namespace
}  // namespace engine::text::internal
