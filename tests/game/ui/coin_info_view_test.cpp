// The coin card filled from a coin's entry: the subtitle line and the year moving up when
// there is none, joined and quoted subtitles, one-metal and bimetallic compositions, measures
// in the language's format (or the override's) with the unit after the number or, in Arabic,
// before it, the flag kept for a coin of the same country, and the coin's own counts.

#include "game/ui/menus/coin_info_view.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/coin_info.h"
#include "game/state/game_data.h"
#include "game/ui/widgets/button.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using state::GameData;

// Fills the coin card from a sample coin and checks its texts, visibility, sizes and colours.
// MakeCoin gives a coin with no subtitle and a single metal; a test changes a field or two and
// calls UpdateCoinTexts again on the same card, which also shows that nothing stays behind from
// the previous fill. Name and composition hold localization keys, and the expected words are
// mostly looked up through Loc instead of being typed out. Positions are compared only after a
// frame has run, since the layout follows the texts.
content::CoinInfo MakeCoin() {
    content::CoinInfo coin;
    coin.uniqueID = "test_coin";
    coin.name = "game.heads";
    coin.year = "1999";
    coin.yearRange = "1990 - 2005";
    coin.country = "jpn";
    coin.composition = "game.tails";
    coin.weight = 5.67f;
    coin.diameter = 26.5f;
    coin.thickness = 1.75f;
    return coin;
}

class CoinInfoViewTest : public test::MenuPageTest {
  protected:
    // Runs one frame after adding the component, so the card is set up before a test fills it.
    CoinInfoView* AddCard() {
        auto* card = interface->AddComponent<CoinInfoView>();
        Frame();
        return card;
    }
    // Looks the key up in the language current at the time of the call, so expectations follow the
    // card's language.
    std::string Loc(const std::string& key) {
        return localization::LocalizationManager::instance->GetLocalizedValue(key);
    }
};

TEST_F(CoinInfoViewTest, WithoutASubtitleTheYearTakesTheSubtitleLine) {
    CoinInfoView* card = AddCard();
    content::CoinInfo coin = MakeCoin();
    card->UpdateCoinTexts(coin);
    Frame();
    EXPECT_EQ(card->coinSubtitleText->Text(), "");
    EXPECT_EQ(card->coinYearText->Text(), "1999");
    EXPECT_FALSE(card->yearButton->IsVisible());
    // Y grows upwards, so equal max.y values mean the year's top edge sits where the subtitle's
    // does.
    EXPECT_NEAR(card->coinYearText->ScreenRect().max.y, card->coinSubtitleText->ScreenRect().max.y,
                0.5f);
    EXPECT_NEAR(card->subtitleButton->Size().x, card->coinYearText->PreferredSize().x, 0.5f)
        << "the subtitle button covers the year";

    // Keys parted by semicolons are translated one at a time and joined with a comma and a space.
    coin.subtitle = "game.heads; game.tails";
    card->UpdateCoinTexts(coin);
    Frame();
    EXPECT_EQ(card->coinSubtitleText->Text(), Loc("game.heads") + ", " + Loc("game.tails"));
    EXPECT_TRUE(card->yearButton->IsVisible());
    EXPECT_LT(card->coinYearText->ScreenRect().max.y,
              card->coinSubtitleText->ScreenRect().min.y + 1.0f)
        << "the year is back on its own line, below the subtitle";

    // A key the table lacks shows as itself; its stars become double quotes.
    coin.subtitle = "the *old* design\r";
    // The carriage return at the end of the subtitle must not reach the label either.
    card->UpdateCoinTexts(coin);
    EXPECT_EQ(card->coinSubtitleText->Text(), "the \"old\" design");
}

TEST_F(CoinInfoViewTest, ABimetallicCompositionShowsItsInnerAndOuterMetals) {
    CoinInfoView* card = AddCard();
    content::CoinInfo coin = MakeCoin();
    card->UpdateCoinTexts(coin);
    EXPECT_TRUE(card->compositionText->IsVisible());
    EXPECT_FALSE(card->compositionBimetallic->IsVisible());
    EXPECT_EQ(card->compositionText->Text(), Loc("game.tails"));

    // The order decides the place: the metal before the semicolon is the inner one, the metal
    // after it the outer.
    coin.composition = "game.heads; game.tails";
    card->UpdateCoinTexts(coin);
    EXPECT_FALSE(card->compositionText->IsVisible());
    EXPECT_TRUE(card->compositionBimetallic->IsVisible());
    EXPECT_EQ(card->compositionInnerText->Text(), Loc("game.heads"));
    EXPECT_EQ(card->compositionOuterText->Text(), Loc("game.tails"));
}

// One language and number format with the measures expected from MakeCoin's 26.5 and 5.67.
// useComma counts only when decimalOverride is set: the German case leaves both false and still
// expects a comma.
struct MeasureCase {
    const char* name;
    const char* language;
    bool decimalOverride;
    bool useComma;
    const char* diameter;
    const char* weight;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MeasureCase; without it a failure would print the struct as raw bytes.
void PrintTo(const MeasureCase& c, std::ostream* out) { *out << c.name; }

class CoinMeasures : public CoinInfoViewTest,
                     public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(CoinMeasures, FollowTheLanguageOrTheOverrideAndPlaceTheUnit) {
    const MeasureCase& c = GetParam();
    CoinInfoView* card = AddCard();
    SwitchLanguage(c.language);
    // The card is fetched again after the language switch, so the test does not lean on the
    // pointer from before it.
    card = CoinInfoView::instance;
    // The override is set before UpdateCoinTexts because the numbers are formatted during that
    // call.
    card->decimalOverride = c.decimalOverride;
    card->useComma = c.useComma;
    card->UpdateCoinTexts(MakeCoin());
    EXPECT_EQ(card->diameterText->Text(), c.diameter);
    EXPECT_EQ(card->weightText->Text(), c.weight);
}

// Each override case reverses its language's own separator: English turns 26.5 into 26,5 and
// German 26,5 into 26.5. The names become part of the test names, so they must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, CoinMeasures,
    ::testing::Values(
        MeasureCase{"English", "en", false, false, "26.5 mm", "5.67 g"},
        MeasureCase{"German", "de", false, false, "26,5 mm", "5,67 g"},
        MeasureCase{"ArabicUnitFirst", "ar", false, false, "\xd9\x85\xd9\x85 26.5",
                    "\xd8\xba 5.67"},
        MeasureCase{"OverrideCommaInEnglish", "en", true, true, "26,5 mm", "5,67 g"},
        MeasureCase{"OverridePointInGerman", "de", true, false, "26.5 mm", "5.67 g"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinInfoViewTest, ACoinOfTheSameCountryKeepsTheFlagAndTheCountryName) {
    CoinInfoView* card = AddCard();
    int flagLookups = 0;
    card->flagSource = [&](const std::string& key) {
        ++flagLookups;
        EXPECT_EQ(key, "country.jpn");
        return std::shared_ptr<engine::render::Texture>();
    };
    content::CoinInfo coin = MakeCoin();
    card->UpdateCoinTexts(coin);
    EXPECT_EQ(flagLookups, 1);
    EXPECT_EQ(card->countryNameText->Text(), Loc("country.jpn"));
    // The source returned a null texture, and the image then shows the placeholder.
    EXPECT_EQ(card->countryFlagImage->Name(), "FlagPlaceholder");
    // Only the id changes, so the second fill must not ask the flag source again and the count
    // stays at 1.
    coin.uniqueID = "another_test_coin";
    card->UpdateCoinTexts(coin);
    EXPECT_EQ(flagLookups, 1);
    coin.country = "usa";
    // The source is replaced because the first one insists on the Japanese key, which the new
    // country would fail.
    card->flagSource = [&](const std::string&) {
        ++flagLookups;
        return std::shared_ptr<engine::render::Texture>();
    };
    card->UpdateCoinTexts(coin);
    EXPECT_EQ(flagLookups, 2);
    EXPECT_EQ(card->countryNameText->Text(), Loc("country.usa"));
}

TEST_F(CoinInfoViewTest, TheCountsAreTheCoinsOwnAndThePlatesGrowToThemInAQuarterSecond) {
    CoinInfoView* card = AddCard();
    card->UpdateCoinTexts(MakeCoin());
    Wait(0.3f);
    // The save data has no entry for this coin yet, and the counts then read as 0.
    EXPECT_EQ(card->headsCount->Text(), Loc("game.heads") + " - 0");
    EXPECT_EQ(card->tailsCount->Text(), Loc("game.tails") + " - 0");
    const float narrow = card->headsCountBG->Size().x;

    // Heads come first in the entry, then tails.
    GameData::saveData->individualCoinData["test_coin"] = {123456, 7, {}};
    card->UpdateCurrentCoinStats("test_coin", true);
    EXPECT_EQ(card->headsCount->Text(), Loc("game.heads") + " - 123456");
    // The text changes at once but the width does not, so a size read before the wait is still the
    // old one.
    EXPECT_FLOAT_EQ(card->headsCountBG->Size().x, narrow) << "the animation starts from the old width";
    Wait(0.3f);
    const float wide = card->headsCountBG->Size().x;
    EXPECT_GT(wide, narrow + 20.0f);
    EXPECT_FLOAT_EQ(card->tailsCountBG->Size().x, wide) << "both plates take the wider width";
    // The plates stand one width plus 14 apart: at a width of 200 that is 2 * (100 + 7) = 214,
    // which leaves a gap of 14 between them.
    EXPECT_NEAR(card->tailsCountBG->Position().x - card->headsCountBG->Position().x,
                2.0f * (wide * 0.5f + 7.0f), 0.01f);

    card->ShowIndividualCoinStats(false);
    EXPECT_FALSE(card->individualCoinStats->IsVisible());
}

TEST_F(CoinInfoViewTest, TheChosenSideUpButtonStandsOut) {
    CoinInfoView* card = AddCard();
    card->UpdateDefaultSide(true);
    EXPECT_FLOAT_EQ(card->headsUpButtonImg->Color().a, 0.58f);
    EXPECT_FLOAT_EQ(card->tailsUpButtonImg->Color().a, 0.36f);
    card->UpdateDefaultSide(false);
    EXPECT_FLOAT_EQ(card->headsUpButtonImg->Color().a, 0.36f);
    EXPECT_FLOAT_EQ(card->tailsUpButtonImg->Color().a, 0.58f);
    // The two buttons share one colour, so alpha alone marks the chosen side.
    EXPECT_EQ(glm::vec3(card->headsUpButtonImg->Color()), glm::vec3(card->tailsUpButtonImg->Color()));

    // A tap goes to the flip controller's hook when one is installed.
    bool asked = false;
    // asked starts false, so the check passes only if the hook is called, and called with true for
    // heads.
    card->onSideUpPressed = [&](bool heads) { asked = heads; };
    card->headsUpButton->InvokeListeners();
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace game::ui::menus
