#include "engine/ui/text_editing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine::ui {
namespace {

// The character boundaries of a string, found by stepping forwards.
std::vector<std::size_t> ForwardBoundaries(const std::string& s) {
    std::vector<std::size_t> out{0};
    for (std::size_t at = 0; at < s.size();) out.push_back(at = NextGrapheme(s, at));
    return out;
}

std::vector<std::size_t> BackwardBoundaries(const std::string& s) {
    std::vector<std::size_t> out{s.size()};
    for (std::size_t at = s.size(); at > 0;) out.insert(out.begin(), at = PreviousGrapheme(s, at));
    return out;
}

struct ClusterCase {
    const char* name;
    std::string text;
    std::vector<std::size_t> boundaries;
};

void PrintTo(const ClusterCase& c, std::ostream* os) {
    *os << c.name;
}

class GraphemeTest : public ::testing::TestWithParam<ClusterCase> {};

// Both directions agree on where characters start, and none starts inside a UTF-8 sequence.
TEST_P(GraphemeTest, StepsByUserPerceivedCharacter) {
    const ClusterCase& c = GetParam();
    EXPECT_EQ(ForwardBoundaries(c.text), c.boundaries);
    EXPECT_EQ(BackwardBoundaries(c.text), c.boundaries);
    for (std::size_t at = 0; at <= c.text.size(); ++at) {
        const bool expected =
            std::find(c.boundaries.begin(), c.boundaries.end(), at) != c.boundaries.end();
        EXPECT_EQ(IsGraphemeBoundary(c.text, at), expected) << "at byte " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clusters, GraphemeTest,
    ::testing::Values(
        ClusterCase{"ascii", "ab", {0, 1, 2}},
        ClusterCase{"composedEAcute", "e\xC3\xA9x", {0, 1, 3, 4}},
        // e + COMBINING ACUTE ACCENT is one character of three bytes.
        ClusterCase{"decomposedEAcute", "e\xCC\x81x", {0, 3, 4}},
        // Arabic: each letter is one character of two bytes; a fatha (U+064E) stays with
        // the letter it sits on.
        ClusterCase{"arabicLetters", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", {0, 2, 4, 6, 8}},
        ClusterCase{"arabicHaraka", "\xD8\xB3\xD9\x8E\xD9\x84", {0, 4, 6}},
        // Hangul jamo L V T make one syllable.
        ClusterCase{"hangulJamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", {0, 9}},
        // A thumbs-up with a skin tone; two flags (four regional indicators).
        ClusterCase{"emojiModifier", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", {0, 8, 9}},
        ClusterCase{"twoFlags", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",
                    {0, 8, 16}},
        // Man ZWJ woman: one family character.
        ClusterCase{"zwjSequence", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", {0, 11}},
        ClusterCase{"crlf", "a\r\nb", {0, 1, 3, 4}},
        // Devanagari: KA + vowel sign I (a spacing mark) is one character.
        ClusterCase{"devanagariVowelSign", "\xE0\xA4\x95\xE0\xA4\xBF", {0, 6}}),
    [](const ::testing::TestParamInfo<ClusterCase>& info) { return info.param.name; });

TEST(TextEditingTest, CleanTextRepairsWhatTheKeyboardOrClipboardHandsIn) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"crlf and lone cr become lf", "a\r\nb\rc", "a\nb\nc"},
        {"controls dropped, tab kept", "a\x01\tb\x7F", "a\tb"},
        {"cut sequence becomes U+FFFD", "ok\xC3", "ok\xEF\xBF\xBD"},
        {"overlong slash becomes U+FFFD", "\xC0\xAF", "\xEF\xBF\xBD"},
        {"valid multibyte kept", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanText(c.in), c.out) << c.what;
}

TEST(TextEditingTest, ContentTypesKeepOnlyWhatFits) {
    struct Case {
        ContentType type;
        bool multiLine;
        std::string text;
        std::size_t begin, end;
        std::string insert;
        std::string accepted;
    };
    const Case cases[] = {
        {ContentType::STANDARD, false, "", 0, 0, "two\nlines", "two lines"},
        {ContentType::STANDARD, true, "", 0, 0, "two\nlines", "two\nlines"},
        {ContentType::INTEGER, false, "", 0, 0, "-12a3.5", "-1235"},
        {ContentType::INTEGER, false, "12", 2, 2, "-", ""},
        // A minus typed at the start of a number that has none yet.
        {ContentType::INTEGER, false, "12", 0, 0, "-", "-"},
        {ContentType::INTEGER, false, "-12", 0, 0, "-", ""},
        // Replacing the minus itself with another one is fine.
        {ContentType::INTEGER, false, "-12", 0, 1, "-", "-"},
        {ContentType::DECIMAL, false, "", 0, 0, "3.14.15", "3.1415"},
        {ContentType::DECIMAL, false, "3,5", 3, 3, ".2", "2"},
        {ContentType::DECIMAL, false, "3.5", 1, 3, ",7", ",7"},
        {ContentType::EMAIL, false, "", 0, 0, "a b@c@d.org", "ab@cd.org"},
        {ContentType::EMAIL, false, "me@x", 2, 2, "(@)", ""},
        {ContentType::EMAIL, false, "", 0, 0, "j\xC3\xBCrgen+tag@example.de",
         "j\xC3\xBCrgen+tag@example.de"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterInsert(c.type, c.multiLine, c.text, c.begin, c.end, c.insert), c.accepted)
            << ContentTypeName(c.type) << " inserting '" << c.insert << "' into '" << c.text
            << "' at [" << c.begin << ", " << c.end << ")";
    }
}

TEST(TextEditingTest, WordsForDoubleTapsAndControlArrows) {
    const std::string text = "say hello, world";
    struct Case {
        std::size_t at;
        std::size_t begin, end;
    };
    const Case cases[] = {
        {0, 0, 3}, {5, 4, 9}, {9, 9, 10}, {3, 3, 4}, {16, 11, 16},
    };
    for (const Case& c : cases) {
        const ByteRange word = WordAt(text, c.at);
        EXPECT_EQ(word.begin, c.begin) << "at " << c.at;
        EXPECT_EQ(word.end, c.end) << "at " << c.at;
    }
    EXPECT_EQ(NextWordStart(text, 0), 4u);
    EXPECT_EQ(NextWordStart(text, 4), 9u);
    EXPECT_EQ(PreviousWordStart(text, 16), 11u);
    EXPECT_EQ(PreviousWordStart(text, 11), 9u);
    EXPECT_EQ(PreviousWordStart(text, 4), 0u);
    // Each ideograph is a word of its own.
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";
    EXPECT_EQ(WordAt(japanese, 3).begin, 3u);
    EXPECT_EQ(WordAt(japanese, 3).end, 6u);
}

}  // namespace
}  // namespace engine::ui
