#include "engine/text/text_engine.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/text/utf8.h"
#include "tests/support/allocation_counter.h"

namespace engine::text {
namespace {

// One engine for the whole program: opening the CJK collections is the slow part.
TextEngine& Engine() {
    static TextEngine engine;
    return engine;
}

TextStyle Style(const char* language, float size = 32.0f) {
    TextStyle s;
    s.language = language;
    s.fontSize = size;
    return s;
}

// Quads of the code points [from, to), ordered by their left edge.
std::vector<GlyphQuad> QuadsOf(const TextLayout& layout, std::uint32_t from, std::uint32_t to) {
    std::vector<GlyphQuad> out;
    for (const GlyphQuad& q : layout.quads) {
        if (q.cluster >= from && q.cluster < to) out.push_back(q);
    }
    std::sort(out.begin(), out.end(), [](const GlyphQuad& a, const GlyphQuad& b) { return a.x0 < b.x0; });
    return out;
}

float MinX(const std::vector<GlyphQuad>& q) { return q.empty() ? NAN : q.front().x0; }
float MaxX(const std::vector<GlyphQuad>& q) {
    float x = -1e9f;
    for (const auto& g : q) x = std::max(x, g.x1);
    return q.empty() ? NAN : x;
}

std::string Utf8(const std::vector<char32_t>& cps, int from, int to) {
    std::string s;
    for (int i = from; i < to; ++i) AppendUtf8(cps[std::size_t(i)], s);
    return s;
}

// ----- Arabic shaping and bidi --------------------------------------------------------------

TEST(TextShaping, ArabicLettersTakeTheirJoinedFormsAndRunRightToLeft) {
    TextEngine& engine = Engine();
    const TextStyle style = Style("ar");
    // beh, yeh, teh: an initial, a medial and a final form when written as one word.
    const char* letters[] = {"\xD8\xA8", "\xD9\x8A", "\xD8\xAA"};
    std::vector<std::uint32_t> isolated;
    for (const char* letter : letters) {
        const auto aloneHeld = engine.Layout(letter, style);
        const TextLayout& alone = *aloneHeld;
        ASSERT_EQ(alone.quads.size(), 1u);
        isolated.push_back(alone.quads[0].glyph);
    }
    const auto wordHeld = engine.Layout("\xD8\xA8\xD9\x8A\xD8\xAA", style);
    const TextLayout& word = *wordHeld;
    ASSERT_EQ(word.quads.size(), 3u);
    EXPECT_TRUE(word.lines[0].rtl);
    for (const GlyphQuad& q : word.quads) {
        EXPECT_NE(q.glyph, isolated[q.cluster]) << "letter " << q.cluster << " kept its isolated form";
    }
    // Visual order: the first letter is rightmost.
    const auto sorted = QuadsOf(word, 0, 3);
    EXPECT_EQ(sorted[0].cluster, 2u);
    EXPECT_EQ(sorted[1].cluster, 1u);
    EXPECT_EQ(sorted[2].cluster, 0u);
    // Joined letters touch: no gap wider than a pixel between neighbours' ink.
    EXPECT_LE(sorted[1].x0 - sorted[0].x1, 1.0f);
    EXPECT_LE(sorted[2].x0 - sorted[1].x1, 1.0f);
}

struct BidiCase {
    const char* name;
    const char* language;
    const char* text;
    int firstWordEnd;   // code points [0, firstWordEnd) are the first (rightmost) word
    int numberStart, numberEnd;
    int lastWordStart;  // [lastWordStart, end) the last (leftmost) word
};

void PrintTo(const BidiCase& c, std::ostream* os) { *os << c.name; }

class BidiOrderTest : public ::testing::TestWithParam<BidiCase> {};

TEST_P(BidiOrderTest, RightToLeftWordsAroundALeftToRightNumber) {
    const BidiCase& c = GetParam();
    const auto layoutHeld = Engine().Layout(c.text, Style(c.language));
    const TextLayout& layout = *layoutHeld;
    const int n = int(layout.text.size());
    const auto first = QuadsOf(layout, 0, std::uint32_t(c.firstWordEnd));
    const auto number = QuadsOf(layout, std::uint32_t(c.numberStart), std::uint32_t(c.numberEnd));
    const auto last = QuadsOf(layout, std::uint32_t(c.lastWordStart), std::uint32_t(n));
    ASSERT_EQ(int(number.size()), c.numberEnd - c.numberStart);
    ASSERT_EQ(layout.lineCount, 1);
    EXPECT_TRUE(layout.lines[0].rtl);
    EXPECT_LT(MaxX(number), MinX(first) + 0.5f) << "the first word reads first, at the right";
    EXPECT_LT(MaxX(last), MinX(number) + 0.5f) << "the last word ends at the left";
    for (std::size_t i = 1; i < number.size(); ++i) {
        EXPECT_EQ(number[i].cluster, number[i - 1].cluster + 1) << "digits keep their left-to-right order";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, BidiOrderTest,
    ::testing::Values(
        // "shalom 123 olam"
        BidiCase{"hebrew", "he", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123 \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", 4, 5, 8, 9},
        // "al-adad 2024 fawz": Arabic with a four-digit number
        BidiCase{"arabic", "ar",
                 "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xAF\xD8\xAF 2024 \xD9\x81\xD9\x88\xD8\xB2", 5, 6, 10, 11}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextShaping, ClosingPunctuationOfAnArabicSentenceEndsAtItsLeft) {
    // "marhaban bik!": the exclamation mark is neutral and takes the paragraph's direction,
    // so it ends the sentence at the left, beyond the last word.
    const char* text = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83!";
    const auto layout = Engine().Layout(text, Style("ar"));
    const std::uint32_t n = std::uint32_t(layout->text.size());
    const auto mark = QuadsOf(*layout, n - 1, n);
    const auto words = QuadsOf(*layout, 0, n - 1);
    ASSERT_EQ(mark.size(), 1u);
    ASSERT_TRUE(layout->lines[0].rtl);
    EXPECT_LT(MaxX(mark), MinX(words) + 0.5f) << "the '!' is drawn right of the words";
}

TEST(TextShaping, ParagraphDirectionComesFromItsFirstStrongCharacter) {
    // A Latin word in an Arabic label reads left to right; a second, Arabic paragraph right to left.
    const auto layout = Engine().Layout("OK 12\n\xD8\xA8\xD9\x8A\xD8\xAA OK", Style("ar"));
    ASSERT_EQ(layout->lineCount, 2);
    EXPECT_FALSE(layout->lines[0].rtl);
    EXPECT_TRUE(layout->lines[1].rtl);
    TextStyle forced = Style("en");
    forced.direction = TextDirection::RTL;
    EXPECT_TRUE(Engine().Layout("OK", forced)->lines[0].rtl);
}

TEST(TextShaping, ForcedLeftToRightParagraphPutsArabicAfterLatin) {
    TextStyle style = Style("ar");
    style.direction = TextDirection::LTR;
    // "Coin: " then an Arabic word, in a left-to-right paragraph.
    const auto layoutHeld = Engine().Layout("Coin \xD8\xA8\xD9\x8A\xD8\xAA", style);
    const TextLayout& layout = *layoutHeld;
    EXPECT_FALSE(layout.lines[0].rtl);
    EXPECT_LT(MaxX(QuadsOf(layout, 0, 4)), MinX(QuadsOf(layout, 5, 8)) + 0.5f);
}

// ----- line breaking ------------------------------------------------------------------------

struct WrapCase {
    const char* name;
    const char* language;
    const char* text;
    float boxWidth;
    bool betweenCharacters;  // lines may end without a space
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, LinesFitTheBoxAndBreakWhereTheLanguageAllows) {
    const WrapCase& c = GetParam();
    TextStyle style = Style(c.language);
    style.boxWidth = c.boxWidth;
    const auto layoutHeld = Engine().Layout(c.text, style);
    const TextLayout& layout = *layoutHeld;
    ASSERT_GE(layout.lineCount, 3) << "a narrow box makes several lines";
    int expectedStart = 0;
    for (int i = 0; i < layout.lineCount; ++i) {
        const TextLine& line = layout.lines[std::size_t(i)];
        const std::string text = Utf8(layout.text, line.start, line.end);
        EXPECT_EQ(line.start, expectedStart) << "lines cover the text without gaps";
        expectedStart = line.end;
        EXPECT_LE(line.width, c.boxWidth + 0.5f) << "line " << i << ": " << text;
        const char32_t lastCp = layout.text[std::size_t(line.end - 1)];
        if (!c.betweenCharacters && i + 1 < layout.lineCount) {
            EXPECT_EQ(lastCp, U' ') << "line " << i << " ends inside a word: '" << text << "'";
        }
        // Closing punctuation and small kana never start a line.
        const char32_t firstCp = layout.text[std::size_t(line.start)];
        EXPECT_TRUE(firstCp != 0x3002 && firstCp != 0x3001 && firstCp != 0xFF0C) << "line " << i << ": " << text;
    }
    EXPECT_EQ(expectedStart, int(layout.text.size()));
    for (const GlyphQuad& q : layout.quads) EXPECT_LE(q.x1, c.boxWidth + 4.0f) << "ink beyond the box";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WrapTest,
    ::testing::Values(
        WrapCase{"latin_at_spaces", "en", "The quick brown fox jumps over the lazy dog and flips a coin", 260.0f, false},
        WrapCase{"devanagari_at_spaces", "hi",
                 "\xE0\xA4\xB8\xE0\xA4\xBF\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\x95\xE0\xA4\xBE "
                 "\xE0\xA4\x89\xE0\xA4\x9B\xE0\xA4\xBE\xE0\xA4\xB2\xE0\xA5\x87\xE0\xA4\x82 "
                 "\xE0\xA4\x94\xE0\xA4\xB0 \xE0\xA4\xA6\xE0\xA5\x87\xE0\xA4\x96\xE0\xA5\x87\xE0\xA4\x82 "
                 "\xE0\xA4\x95\xE0\xA4\xBF \xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xAF\xE0\xA4\xBE "
                 "\xE0\xA4\x86\xE0\xA4\xA4\xE0\xA4\xBE \xE0\xA4\xB9\xE0\xA5\x88",
                 200.0f, false},
        // Japanese without spaces, with an ideographic full stop that must stay on its line.
        WrapCase{"japanese_between_characters", "ja",
                 "\xE3\x82\xB3\xE3\x82\xA4\xE3\x83\xB3\xE3\x82\x92\xE6\x8C\x87\xE3\x81\xA7\xE5\xBC\xBE"
                 "\xE3\x81\x84\xE3\x81\xA6\xE3\x80\x81\xE8\xA1\xA8\xE3\x81\x8B\xE8\xA3\x8F\xE3\x81\x8B"
                 "\xE3\x82\x92\xE5\xBD\x93\xE3\x81\xA6\xE3\x81\xBE\xE3\x81\x97\xE3\x82\x87\xE3\x81\x86\xE3\x80\x82",
                 150.0f, true},
        // Korean is written with spaces and wraps at them, not between syllables.
        WrapCase{"korean_at_spaces", "ko", "동전을 던져서 앞면인지 뒷면인지 확인해 보세요", 200.0f, false},
        WrapCase{"traditional_chinese_between_characters", "zh-TW",
                 "\xE6\x93\xB2\xE7\xA1\xAC\xE5\xB9\xA3\xE7\x9C\x8B\xE7\x9C\x8B\xE6\x98\xAF\xE6\xAD\xA3"
                 "\xE9\x9D\xA2\xE9\x82\x84\xE6\x98\xAF\xE5\x8F\x8D\xE9\x9D\xA2\xEF\xBC\x8C\xE7\xA5\x9D"
                 "\xE4\xBD\xA0\xE5\xA5\xBD\xE9\x81\x8B\xE3\x80\x82",
                 130.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextWrap, AWordWiderThanTheBoxBreaksInsideIt) {
    TextStyle style = Style("en");
    style.boxWidth = 100.0f;
    const auto layoutHeld = Engine().Layout("Supercalifragilistic", style);
    const TextLayout& layout = *layoutHeld;
    EXPECT_GE(layout.lineCount, 2);
    EXPECT_LE(layout.width, 100.5f);
}

TEST(TextWrap, NewlinesStartParagraphsAndEmptyLinesKeepTheirHeight) {
    const auto layoutHeld = Engine().Layout("one\n\nthree\r\n", Style("en"));
    const TextLayout& layout = *layoutHeld;
    ASSERT_EQ(layout.lineCount, 4);
    EXPECT_EQ(Utf8(layout.text, layout.lines[2].start, layout.lines[2].end), "three\n")
        << "the carriage return is dropped";
    EXPECT_GT(layout.lines[1].height, 20.0f);
    EXPECT_NEAR(layout.height, 4 * layout.lines[0].height, 1.0f);
}

// ----- alignment ----------------------------------------------------------------------------

TEST(TextAlign, StartFollowsTheParagraphDirectionAndCenterSplitsTheRest) {
    TextStyle style = Style("en");
    style.boxWidth = 400.0f;
    const auto latinHeld = Engine().Layout("Heads", style);
    const TextLayout& latin = *latinHeld;
    EXPECT_FLOAT_EQ(latin.lines[0].left, 0.0f);
    style.language = "ar";
    const auto arabicHeld = Engine().Layout("\xD8\xA8\xD9\x8A\xD8\xAA", style);
    const TextLayout& arabic = *arabicHeld;
    EXPECT_NEAR(arabic.lines[0].left + arabic.lines[0].width, 400.0f, 0.01f);
    style.align = HorizontalAlign::CENTER;
    const auto centredHeld = Engine().Layout("Tails", style);
    const TextLayout& centred = *centredHeld;
    EXPECT_NEAR(centred.lines[0].left, (400.0f - centred.lines[0].width) / 2, 0.01f);
    style.boxHeight = 300.0f;
    const float topBaseline = Engine().Layout("Tails", style)->lines[0].baseline;
    style.verticalAlign = VerticalAlign::BOTTOM;
    const auto bottomHeld = Engine().Layout("Tails", style);
    const TextLayout& bottom = *bottomHeld;
    EXPECT_NEAR(bottom.lines[0].baseline - topBaseline, 300.0f - bottom.height, 0.01f);
    for (const GlyphQuad& q : bottom.quads) EXPECT_LE(q.y1, 300.0f + 1.0f);
}

// ----- carets -------------------------------------------------------------------------------

TEST(TextCaret, CaretsMoveWithTheWritingDirectionAndTapsFindThemAgain) {
    struct Case {
        const char* language;
        const char* text;
        bool rtl;
    } cases[] = {{"en", "Flip it", false},
                 {"ar", "\xD8\xA8\xD9\x8A\xD8\xAA \xD9\x84\xD8\xA7", true},  // includes lam-alef
                 {"ja", "\xE8\xA1\xA8\xE3\x81\x8B\xE8\xA3\x8F", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const auto layout = Engine().Layout(c.text, Style(c.language));
        const int n = int(layout->text.size());
        for (int i = 0; i < n; ++i) {
            const float a = CaretX(*layout, i), b = CaretX(*layout, i + 1);
            if (c.rtl) {
                EXPECT_GT(a, b) << "caret " << i << " then " << i + 1;
            } else {
                EXPECT_LT(a, b) << "caret " << i << " then " << i + 1;
            }
            EXPECT_EQ(HitTest(*layout, a + (c.rtl ? -0.4f : 0.4f), layout->lines[0].baseline), i);
        }
        EXPECT_EQ(HitTest(*layout, c.rtl ? -100.0f : 1e4f, 0.0f), n) << "past the end";
        EXPECT_EQ(HitTest(*layout, c.rtl ? 1e4f : -100.0f, 0.0f), 0) << "before the start";
    }
}

TEST(TextCaret, WrappedLinesAndNewlinesPutCaretsOnTheRightLine) {
    TextStyle style = Style("en");
    style.boxWidth = 120.0f;
    const auto layout = Engine().Layout("Heads Tails\nEdge", style);
    ASSERT_EQ(layout->lineCount, 3);
    EXPECT_EQ(CaretLine(*layout, 0), 0);
    EXPECT_EQ(CaretLine(*layout, 6), 1) << "'Tails' wrapped";
    EXPECT_EQ(CaretLine(*layout, 12), 2);
    EXPECT_EQ(HitTest(*layout, 0.0f, layout->lines[2].baseline), 12);
    EXPECT_FLOAT_EQ(CaretX(*layout, 12), 0.0f);
}

// ----- overflow -----------------------------------------------------------------------------

struct EllipsisCase {
    const char* name;
    const char* language;
    const char* text;
    float boxWidth, boxHeight;
    bool wrap;
    int lines;
};

void PrintTo(const EllipsisCase& c, std::ostream* os) { *os << c.name; }

class EllipsisTest : public ::testing::TestWithParam<EllipsisCase> {};

TEST_P(EllipsisTest, CutsTheLastLineThatFitsAndEndsItWithAnEllipsis) {
    const EllipsisCase& c = GetParam();
    TextStyle style = Style(c.language);
    style.boxWidth = c.boxWidth;
    style.boxHeight = c.boxHeight;
    style.wrap = c.wrap;
    style.overflow = TextOverflow::ELLIPSIS;
    const auto ellipsisAloneHeld = Engine().Layout("\xE2\x80\xA6", Style(c.language));
    const TextLayout& ellipsisAlone = *ellipsisAloneHeld;
    ASSERT_EQ(ellipsisAlone.quads.size(), 1u);
    const std::uint32_t ellipsisGlyph = ellipsisAlone.quads[0].glyph;
    const auto layoutHeld = Engine().Layout(c.text, style);
    const TextLayout& layout = *layoutHeld;
    EXPECT_TRUE(layout.truncated);
    EXPECT_FALSE(layout.overflows);
    EXPECT_EQ(layout.lineCount, c.lines);
    EXPECT_LE(layout.height, c.boxHeight + 0.5f);
    for (const TextLine& line : layout.lines) EXPECT_LE(line.width, c.boxWidth + 0.5f);
    // The ellipsis ends the last line: at its right in left-to-right text, its left in Arabic.
    const TextLine& last = layout.lines.back();
    std::vector<GlyphQuad> onLast;
    for (const GlyphQuad& q : layout.quads) {
        if (q.y0 < last.baseline && q.y1 > last.baseline - last.height * 0.5f) onLast.push_back(q);
    }
    ASSERT_FALSE(onLast.empty());
    std::sort(onLast.begin(), onLast.end(), [](const auto& a, const auto& b) { return a.x0 < b.x0; });
    const GlyphQuad& end = last.rtl ? onLast.front() : onLast.back();
    EXPECT_EQ(end.glyph, ellipsisGlyph);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EllipsisTest,
    ::testing::Values(
        EllipsisCase{"one_line_no_wrap", "en", "Flip the coin and see what fate decides", 240.0f, 60.0f, false, 1},
        EllipsisCase{"two_lines_of_four", "en", "Flip the coin and see what fate decides for you today", 240.0f,
                     90.0f, true, 2},
        EllipsisCase{"arabic_one_line", "ar",
                     "\xD8\xA7\xD9\x82\xD9\x84\xD8\xA8 \xD8\xA7\xD9\x84\xD8\xB9\xD9\x85\xD9\x84\xD8\xA9 "
                     "\xD9\x88\xD8\xA7\xD9\x86\xD8\xB8\xD8\xB1 \xD9\x85\xD8\xA7\xD8\xB0\xD8\xA7 "
                     "\xD9\x8A\xD9\x82\xD8\xB1\xD8\xB1 \xD8\xA7\xD9\x84\xD8\xAD\xD8\xB8",
                     200.0f, 70.0f, false, 1},
        EllipsisCase{"japanese_two_lines", "ja",
                     "\xE3\x82\xB3\xE3\x82\xA4\xE3\x83\xB3\xE3\x82\x92\xE6\x8C\x87\xE3\x81\xA7\xE5\xBC\xBE"
                     "\xE3\x81\x84\xE3\x81\xA6\xE8\xA1\xA8\xE3\x81\x8B\xE8\xA3\x8F\xE3\x81\x8B\xE3\x82\x92"
                     "\xE5\xBD\x93\xE3\x81\xA6\xE3\x81\xBE\xE3\x81\x97\xE3\x82\x87\xE3\x81\x86",
                     150.0f, 100.0f, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextOverflowRules, ShrinkFindsTheLargestSizeThatFitsAndLeavesFittingTextAlone) {
    TextStyle style = Style("en", 40.0f);
    style.boxWidth = 300.0f;
    style.boxHeight = 60.0f;
    style.wrap = false;
    style.overflow = TextOverflow::SHRINK;
    const auto fittingHeld = Engine().Layout("Heads", style);
    const TextLayout& fitting = *fittingHeld;
    EXPECT_FLOAT_EQ(fitting.fontSize, 40.0f);
    const auto shrunkHeld = Engine().Layout("Heads or tails, the coin decides", style);
    const TextLayout& shrunk = *shrunkHeld;
    EXPECT_LT(shrunk.fontSize, 40.0f);
    EXPECT_GE(shrunk.fontSize, style.minFontSize);
    EXPECT_FALSE(shrunk.overflows);
    EXPECT_LE(shrunk.width, 300.5f);
    const float size = shrunk.fontSize;
    // One pixel larger would not fit.
    style.fontSize = size + 1.0f;
    style.overflow = TextOverflow::VISIBLE;
    EXPECT_GT(Engine().Layout("Heads or tails, the coin decides", style)->width, 300.0f);
    // Wrapping text shrinks until its lines fit the height.
    style.fontSize = 40.0f;
    style.overflow = TextOverflow::SHRINK;
    style.wrap = true;
    style.boxHeight = 120.0f;
    const auto wrappedHeld = Engine().Layout("Heads or tails, the coin decides your evening plans", style);
    const TextLayout& wrapped = *wrappedHeld;
    EXPECT_LE(wrapped.height, 120.5f);
    EXPECT_GE(wrapped.lineCount, 2);
    EXPECT_FALSE(wrapped.overflows);
}

TEST(TextOverflowRules, ShrinkStopsAtTheMinimumAndSaysItStillOverflows) {
    TextStyle style = Style("en", 40.0f);
    style.boxWidth = 30.0f;
    style.boxHeight = 20.0f;
    style.wrap = false;
    style.minFontSize = 12.0f;
    style.overflow = TextOverflow::SHRINK;
    const auto layoutHeld = Engine().Layout("A sentence far too long for a tiny box", style);
    const TextLayout& layout = *layoutHeld;
    EXPECT_FLOAT_EQ(layout.fontSize, 12.0f);
    EXPECT_TRUE(layout.overflows);
}

// ----- rich text ----------------------------------------------------------------------------

TEST(RichText, ColourSizeAndBoldTagsApplyToTheirSpans) {
    TextStyle style = Style("en");
    style.richText = true;
    style.color = 0x101010FFu;
    const auto layoutHeld = Engine().Layout("<color=#FF0000>red</color><color=#00FF0080>g</color> <b>bold</b> <size=64>B</size>x", style);
    const TextLayout& layout = *layoutHeld;
    EXPECT_EQ(Utf8(layout.text, 0, int(layout.text.size())), "redg bold Bx");
    const auto red = QuadsOf(layout, 0, 3);
    ASSERT_EQ(red.size(), 3u);
    for (const auto& q : red) EXPECT_EQ(q.color, 0xFF0000FFu);
    EXPECT_EQ(QuadsOf(layout, 3, 4).at(0).color, 0x00FF0080u);
    const auto bold = QuadsOf(layout, 5, 9);
    const auto plain = QuadsOf(layout, 11, 12);
    EXPECT_NE(bold.at(0).face, plain.at(0).face) << "bold text uses the bold face";
    EXPECT_EQ(plain.at(0).color, 0x101010FFu);
    const auto big = QuadsOf(layout, 10, 11);
    const auto smallBHeld = Engine().Layout("B", Style("en"));
    const TextLayout& smallB = *smallBHeld;
    EXPECT_NEAR((big.at(0).y1 - big.at(0).y0) / (smallB.quads[0].y1 - smallB.quads[0].y0), 2.0f, 0.15f);
}

TEST(RichText, MalformedOrUnknownTagsStayText) {
    TextStyle style = Style("en");
    style.richText = true;
    const auto layoutHeld = Engine().Layout("<color=#GG>a</b><i>x<size=>", style);
    const TextLayout& layout = *layoutHeld;
    EXPECT_EQ(Utf8(layout.text, 0, int(layout.text.size())), "<color=#GG>a</b><i>x<size=>");
    style.richText = false;
    EXPECT_EQ(Engine().Layout("<b>x</b>", style)->text.size(), 8u) << "tags are text when rich text is off";
}

// ----- bad input ----------------------------------------------------------------------------

TEST(TextBadInput, InvalidUtf8IsReplacedAndDrawn) {
    const auto layoutHeld = Engine().Layout("ok\xFF\xC3(\xE4\xB8", Style("en"));
    const TextLayout& layout = *layoutHeld;
    ASSERT_EQ(layout.text.size(), 6u);
    EXPECT_EQ(layout.text[2], REPLACEMENT_CHARACTER);
    EXPECT_EQ(layout.text[3], REPLACEMENT_CHARACTER);
    EXPECT_EQ(layout.text[5], REPLACEMENT_CHARACTER);
    EXPECT_EQ(QuadsOf(layout, 2, 3).size(), 1u) << "the replacement character is visible";
}

TEST(TextBadInput, ControlCharactersDrawNoMissingGlyphBoxes) {
    const auto layout = Engine().Layout("a\tb\x01\x7F\xC2\x85" "c\r", Style("en"));
    EXPECT_EQ(Utf8(layout->text, 0, int(layout->text.size())), "a bc") << "a tab is a space; other controls go";
    EXPECT_EQ(layout->quads.size(), 3u);
}

TEST(TextBadInput, RandomBytesInEveryLanguageNeverCrashAndStayFinite) {
    core::Random::Seed(99);
    const char* languages[] = {"en", "ar", "ja", "hi", "zh-TW"};
    for (int i = 0; i < 150; ++i) {
        std::string bytes(std::size_t(core::Random::Range(0, 40)), '\0');
        for (char& b : bytes) b = char(core::Random::Range(0, 256));
        TextStyle style = Style(languages[i % 5], float(core::Random::Range(6, 60)));
        style.boxWidth = float(core::Random::Range(0, 300));
        style.boxHeight = float(core::Random::Range(0, 100));
        style.richText = i % 2 == 0;
        style.overflow = TextOverflow(i % 3);
        const auto layoutHeld = Engine().Layout(bytes, style);
        const TextLayout& layout = *layoutHeld;
        for (const GlyphQuad& q : layout.quads) {
            ASSERT_TRUE(std::isfinite(q.x0) && std::isfinite(q.y1) && q.u1 <= 1.0f && q.v1 <= 1.0f)
                << "case " << i;
        }
    }
}

// ----- caching and the atlas ----------------------------------------------------------------

TEST(TextCache, UnchangedTextIsNeitherShapedNorLaidOutAgain) {
    TextEngine engine;
    TextStyle style = Style("ja");
    const auto firstHeld = engine.Layout("\xE8\xA1\xA8\xE3\x81\x8B\xE8\xA3\x8F\xE3\x81\x8B", style);
    const std::uint64_t made = engine.LayoutsMade(), shaped = engine.ShapingsMade();
    const std::uint64_t revision = engine.Atlas().Revision();
    const auto againHeld = engine.Layout("\xE8\xA1\xA8\xE3\x81\x8B\xE8\xA3\x8F\xE3\x81\x8B", style);
    EXPECT_EQ(firstHeld, againHeld) << "the cached layout itself";
    EXPECT_EQ(engine.LayoutsMade(), made);
    EXPECT_EQ(engine.Atlas().Revision(), revision) << "no new glyphs, nothing to upload";
    style.boxWidth = 50.0f;
    engine.Layout("\xE8\xA1\xA8\xE3\x81\x8B\xE8\xA3\x8F\xE3\x81\x8B", style);
    EXPECT_EQ(engine.LayoutsMade(), made + 1);
    EXPECT_EQ(engine.ShapingsMade(), shaped) << "a new box reuses the shaping";
    style.fontSize = 80.0f;
    engine.Layout("\xE8\xA1\xA8\xE3\x81\x8B\xE8\xA3\x8F\xE3\x81\x8B", style);
    EXPECT_GT(engine.Atlas().Revision(), revision) << "a new pixel size rasterises new glyphs";
}

TEST(TextCache, LayingOutUnchangedTextAgainAllocatesNothing) {
    TextEngine engine;
    const char* strings[][2] = {{"en", "Heads: 1,234"},
                                {"ar", "\xD9\x88\xD8\xAC\xD9\x87: 1,234"},
                                {"ja", "\xE8\xA1\xA8\xEF\xBC\x9A" "1,234"},
                                {"hi", "\xE0\xA4\x9A\xE0\xA4\xBF\xE0\xA4\xA4"},
                                {"zh-TW", "\xE6\xAD\xA3\xE9\x9D\xA2"}};
    std::vector<TextStyle> styles;
    for (const auto& s : strings) {
        TextStyle style = Style(s[0]);
        style.boxWidth = 120.0f;
        style.boxHeight = 40.0f;
        style.overflow = TextOverflow::ELLIPSIS;
        styles.push_back(style);
        engine.Layout(s[1], style);
    }
    test::StartCountingAllocations();
    for (int frame = 0; frame < 3; ++frame) {
        for (std::size_t i = 0; i < styles.size(); ++i) engine.Layout(strings[i][1], styles[i]);
    }
    EXPECT_EQ(test::StopCountingAllocations(), 0);
}

TEST(TextCache, ManyStringsStayWithinTheCacheAndTheAtlasKeepsUvsValid) {
    TextEngine engine(64);
    for (int i = 0; i < 400; ++i) {
        TextStyle style = Style(i % 2 ? "ja" : "en", float(12 + i % 50));
        const auto layoutHeld = engine.Layout("Coin " + std::to_string(i) + " \xE8\xA1\xA8", style);
        const TextLayout& layout = *layoutHeld;
        ASSERT_EQ(layout.atlasGeneration, engine.Atlas().Generation());
        for (const GlyphQuad& q : layout.quads) {
            ASSERT_LT(q.page, engine.Atlas().Pages().size());
            ASSERT_LE(q.u1, 1.0f);
            ASSERT_LE(q.v1, 1.0f);
        }
    }
}

// The coverage under each quad of a layout, glyph by glyph, as a renderer would sample it.
std::vector<std::vector<std::uint8_t>> GlyphBitmaps(const TextLayout& layout, const GlyphAtlas& atlas) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const GlyphQuad& q : layout.quads) {
        const AtlasPage& page = atlas.Pages()[q.page];
        const int x0 = int(std::lround(q.u0 * float(page.width)));
        const int y0 = int(std::lround(q.v0 * float(page.height)));
        std::vector<std::uint8_t>& bitmap = out.emplace_back();
        for (int y = 0; y < int(q.y1 - q.y0); ++y)
            for (int x = 0; x < int(q.x1 - q.x0); ++x)
                bitmap.push_back(page.pixels[std::size_t(y0 + y) * std::size_t(page.width) + std::size_t(x0 + x)]);
    }
    return out;
}

// A small atlas fed new text every frame while one label stays on screen: the pages the label
// does not use are emptied for the new glyphs, and the label's glyphs stay drawn as they were.
TEST(TextAtlas, AFullAtlasEmptiesPagesNotInUseAndShownTextStaysRight) {
    TextEngine engine(256, AtlasSettings{64, 128, 3});
    const TextStyle shown = Style("en", 40.0f);
    const auto first = engine.Layout("HEADS", shown);
    const auto expected = GlyphBitmaps(*first, engine.Atlas());
    // Where each glyph sits in the atlas (page, column, row): growing pages keeps it.
    const auto places = [&engine](const TextLayout& layout) {
        std::vector<std::array<int, 3>> out;
        for (const GlyphQuad& q : layout.quads) {
            const AtlasPage& page = engine.Atlas().Pages()[q.page];
            out.push_back({int(q.page), int(std::lround(q.u0 * float(page.width))),
                           int(std::lround(q.v0 * float(page.height)))});
        }
        return out;
    };
    const auto firstPlaces = places(*first);
    for (int frame = 0; frame < 60; ++frame) {
        // Glyphs not in the atlas each frame: the alphabet at another size (the sizes come
        // round again after their glyphs were emptied out). One size fits in one page.
        engine.Layout("abcdefghijklmnopqrstuvwxyz", Style("en", float(12 + frame % 12)));
        const auto layout = engine.Layout("HEADS", shown);
        ASSERT_EQ(layout->atlasGeneration, engine.Atlas().Generation());
        ASSERT_EQ(GlyphBitmaps(*layout, engine.Atlas()), expected) << "frame " << frame;
        ASSERT_EQ(places(*layout), firstPlaces)
            << "frame " << frame << ": the shown glyphs' page is never the one emptied";
    }
    EXPECT_GE(engine.Atlas().EvictionCount(), 2u) << "the atlas filled up more than once";
    EXPECT_EQ(engine.Atlas().ClearCount(), 0u) << "one page at a time, never everything";
}

TEST(TextAtlas, GlyphsAreRasterisedAtThePixelSizeDrawnOneTexelPerPixel) {
    TextEngine engine;
    TextStyle style = Style("en", 20.0f);
    const auto small = engine.Layout("Heads", style);
    style.pixelsPerUnit = 3.0f;  // the same label on a denser screen
    const auto dense = engine.Layout("Heads", style);
    ASSERT_EQ(small->quads.size(), dense->quads.size());
    EXPECT_NEAR(dense->width / small->width, 3.0f, 0.05f);
    for (const auto* layout : {small.get(), dense.get()}) {
        for (const GlyphQuad& q : layout->quads) {
            const AtlasPage& page = engine.Atlas().Pages()[q.page];
            EXPECT_FLOAT_EQ((q.u1 - q.u0) * float(page.width), q.x1 - q.x0) << "stretched glyph";
            EXPECT_FLOAT_EQ((q.v1 - q.v0) * float(page.height), q.y1 - q.y0) << "stretched glyph";
            EXPECT_EQ(q.x0, std::floor(q.x0)) << "glyphs sit on whole pixels";
        }
    }
    EXPECT_NEAR((dense->quads[0].y1 - dense->quads[0].y0) / (small->quads[0].y1 - small->quads[0].y0), 3.0f, 0.3f);
}

// ----- drawing through the atlas ------------------------------------------------------------

// Composites a layout's quads into a coverage image the way a renderer would: nearest texel.
struct Canvas {
    int width, height;
    std::vector<std::uint8_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, 0) {}
    void Draw(const TextLayout& layout, const GlyphAtlas& atlas, float ox, float oy) {
        for (const GlyphQuad& q : layout.quads) {
            const AtlasPage& page = atlas.Pages()[q.page];
            for (int y = int(q.y0); y < int(q.y1); ++y) {
                for (int x = int(q.x0); x < int(q.x1); ++x) {
                    const int px = x + int(ox), py = y + int(oy);
                    if (px < 0 || py < 0 || px >= width || py >= height) continue;
                    const int tx = int(q.u0 * float(page.width)) + (x - int(q.x0));
                    const int ty = int(q.v0 * float(page.height)) + (y - int(q.y0));
                    auto& dst = pixels[std::size_t(py) * width + px];
                    dst = std::max(dst, page.pixels[std::size_t(ty) * page.width + tx]);
                }
            }
        }
    }
    // Inked columns in the rows [y0, y1): how much of the line's width has ink.
    int InkedColumns(int y0, int y1) const {
        int columns = 0;
        for (int x = 0; x < width; ++x) {
            for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
                if (pixels[std::size_t(y) * width + x] > 128) {
                    ++columns;
                    break;
                }
            }
        }
        return columns;
    }
};

TEST(TextDrawing, ArabicAndChineseLinesDrawInkThroughTheAtlas) {
    TextEngine engine;
    // "Heads" in Arabic, and "heads" in Traditional Chinese.
    const TextLayout arabic = *engine.Layout("\xD9\x88\xD8\xAC\xD9\x87 \xD8\xA7\xD9\x84\xD8\xB9\xD9\x85\xD9\x84\xD8\xA9",
                                            Style("ar", 40.0f));
    const TextLayout chinese = *engine.Layout("\xE6\xAD\xA3\xE9\x9D\xA2\xE6\x9C\x9D\xE4\xB8\x8A", Style("zh-TW", 40.0f));
    Canvas canvas(400, 140);
    canvas.Draw(arabic, engine.Atlas(), 10, 10);
    canvas.Draw(chinese, engine.Atlas(), 10, 80);
    const int arabicInk = canvas.InkedColumns(10, 70);
    const int chineseInk = canvas.InkedColumns(80, 140);
    // Joined Arabic is one connected stroke per word: most of its width has ink; each Chinese
    // character fills most of its em.
    EXPECT_GT(arabicInk, int(arabic.width * 0.7f)) << "of " << arabic.width;
    EXPECT_GT(chineseInk, int(chinese.width * 0.7f)) << "of " << chinese.width;
    EXPECT_LE(arabicInk, int(arabic.width) + 4);
}

}  // namespace
}  // namespace engine::text
