#include "engine/text/font_library.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/text/text_engine.h"

namespace engine::text {
namespace {

struct ChainCase {
    const char* language;
    const char* family;   // expected first face's family
    char32_t sample;      // a character of the language the first face must have
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.language; }

class LanguageChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LanguageChainTest, StartsWithTheLanguagesFontAndCoversItsScript) {
    static FontLibrary fonts;
    const ChainCase& c = GetParam();
    const auto& chain = fonts.Chain(c.language, false);
    ASSERT_FALSE(chain.empty());
    EXPECT_NE(fonts.Describe(chain.front()).find(c.family), std::string::npos) << fonts.Describe(chain.front());
    EXPECT_TRUE(fonts.HasGlyph(fonts.FaceFor(c.sample, chain), c.sample));
    // Every chain ends with the common fallbacks: Latin and Arabic are always covered.
    EXPECT_TRUE(fonts.HasGlyph(fonts.FaceFor('A', chain), 'A'));
    EXPECT_TRUE(fonts.HasGlyph(fonts.FaceFor(0x0628, chain), 0x0628));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageChainTest,
                         ::testing::Values(ChainCase{"en", "Noto Sans", 'e'},
                                           ChainCase{"ja", "Noto Sans CJK JP", 0x3042},
                                           ChainCase{"zh-CN", "Noto Sans CJK SC", 0x4E2D},
                                           ChainCase{"zh-TW", "Noto Sans CJK TC", 0x7063},
                                           ChainCase{"ko", "Noto Sans CJK KR", 0xD55C},
                                           ChainCase{"ar", "Noto Sans Arabic", 0x0645},
                                           ChainCase{"hi", "Noto Sans Devanagari", 0x0928},
                                           ChainCase{"he", "Noto Sans Hebrew", 0x05D0}),
                         [](const auto& info) {
                             std::string n = info.param.language;
                             for (char& ch : n) if (ch == '-') ch = '_';
                             return n;
                         });

TEST(FontLibrary, MissingFamilyFallsBackWithOneErrorLineAndTextStillDraws) {
    core::LogCapture log;
    TextEngine engine;
    engine.Fonts().SetLanguageFamilies("xx", {"Tossmere No Such Family"});
    TextStyle style;
    style.language = "xx";
    const auto first = engine.Layout("Hello", style);
    EXPECT_EQ(first->quads.size(), 5u) << "text never disappears";
    style.fontSize = 20.0f;
    engine.Layout("Hello again", style);
    engine.Fonts().Chain("xx", true);
    EXPECT_EQ(log.Count("Tossmere No Such Family"), 2) << log.Text()
        << "\n(one line for the regular face and one for the bold face, never one per use)";
    EXPECT_EQ(log.Count("Tossmere No Such Family' is not installed"), 2);
}

TEST(FontLibrary, BoldFindsTheBoldStyleOrEmboldens) {
    FontLibrary fonts;
    const FaceId regular = fonts.FindFace("Noto Sans", false);
    const FaceId bold = fonts.FindFace("Noto Sans", true);
    EXPECT_NE(regular, bold);
    EXPECT_NE(fonts.Describe(bold).find("Bold"), std::string::npos) << fonts.Describe(bold);
    EXPECT_EQ(fonts.Describe(bold).find("emboldened"), std::string::npos) << fonts.Describe(bold);
}

TEST(FontLibrary, AFamilyWithoutABoldStyleIsEmboldenedAndItsLettersSpreadApart) {
    TextEngine engine;
    // Noto Sans Old North Arabian is installed in its regular style only.
    engine.Fonts().SetLanguageFamilies("xna", {"Noto Sans Old North Arabian"});
    const FaceId bold = engine.Fonts().FindFace("Noto Sans Old North Arabian", true);
    ASSERT_NE(engine.Fonts().Describe(bold).find("emboldened"), std::string::npos) << engine.Fonts().Describe(bold);
    TextStyle style;
    style.language = "xna";
    style.fontSize = 48.0f;
    style.direction = TextDirection::LTR;
    const char* text = "\xF0\x90\xAA\x80\xF0\x90\xAA\x81\xF0\x90\xAA\x82";  // U+10A80..82
    const auto regular = engine.Layout(text, style);
    style.bold = true;
    const auto emboldened = engine.Layout(text, style);
    ASSERT_EQ(regular->quads.size(), 3u);
    ASSERT_EQ(emboldened->quads.size(), 3u);
    EXPECT_EQ(emboldened->quads[0].face, bold);
    EXPECT_NEAR(emboldened->width - regular->width, 3 * 48.0f / 24.0f, 0.5f);
    const auto& r = regular->quads[0];
    const auto& b = emboldened->quads[0];
    EXPECT_GT(b.x1 - b.x0, r.x1 - r.x0) << "thicker strokes";
}

TEST(FontLibrary, AGlyphNoChainFontHasIsFoundAmongInstalledFaces) {
    FontLibrary fonts;
    fonts.SetLanguageFamilies("en", {"Noto Sans"});
    const auto& chain = fonts.Chain("en", false);
    // Georgian is in none of the chain's families, but an installed face (Noto Sans Georgian) has it.
    const char32_t georgian = 0x10D0;
    const FaceId face = fonts.FaceFor(georgian, chain);
    EXPECT_TRUE(fonts.HasGlyph(face, georgian)) << fonts.Describe(face);
}

}  // namespace
}  // namespace engine::text
