/*
 * Runs a table of byte strings through DecodeUtf8, comparing the code points and the returned
 * number of replacements, then sends code points through AppendUtf8 and back.
 */
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
    int replacements;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class DecodeUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8Test, DecodesOrReplaces) {
    const Utf8Case& c = GetParam();
    std::vector<char32_t> out;
    EXPECT_EQ(DecodeUtf8(c.bytes, out), c.replacements);
    EXPECT_EQ(out, c.expected);
}

constexpr char32_t R = REPLACEMENT_CHARACTER;

// Replacements are counted per malformed sequence, not per byte: E0 80 AF gives one, while C0 AF
// gives two, since C0 cannot lead and AF is then stray. Literals are split before b and c because
// a hex escape would swallow those letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Test,
    ::testing::Values(
        Utf8Case{"ascii", "Hi", {'H', 'i'}, 0},
        Utf8Case{"two_three_four_bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {0xE9, 0x4E2D, 0x1F600}, 0},
        Utf8Case{"stray_continuation", "a\x80" "b", {'a', R, 'b'}, 1},
        Utf8Case{"invalid_lead", "\xFF\xFE", {R, R}, 2},
        Utf8Case{"truncated_at_end", "ab\xE4\xB8", {'a', 'b', R}, 1},
        Utf8Case{"truncated_mid", "\xE4\xB8" "c", {R, 'c'}, 1},
        Utf8Case{"overlong_slash", "\xC0\xAF", {R, R}, 2},
        Utf8Case{"overlong_three", "\xE0\x80\xAF", {R}, 1},
        Utf8Case{"surrogate", "\xED\xA0\x80", {R}, 1},
        Utf8Case{"above_max", "\xF4\x90\x80\x80", {R}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppendUtf8, RoundTripsAndReplacesInvalid) {
    std::string s;
    for (char32_t cp : {char32_t('A'), char32_t(0xE9), char32_t(0x4E2D), char32_t(0x1F600)}) AppendUtf8(cp, s);
    std::vector<char32_t> back;
    EXPECT_EQ(DecodeUtf8(s, back), 0);
    EXPECT_EQ(back, (std::vector<char32_t>{'A', 0xE9, 0x4E2D, 0x1F600}));
    std::string bad;
    // A surrogate has no UTF-8 form, so the three bytes of U+FFFD are appended in its place.
    AppendUtf8(0xD800, bad);
    EXPECT_EQ(bad, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine::text
