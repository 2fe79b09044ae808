// The coin list built from a small catalogue, without a canvas: headers per run of a country
// sorted by their shown names with the coins under them in catalogue order, the highlight,
// the plain stand-ins for a flag the atlas lacks and a coin without pictures, and the
// culture-aware order of country names.

#include "game/ui/menus/coin_list_panel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "engine/render/png_file.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/coin_catalogue.h"
#include "game/content/coin_picker.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "game/ui/menus/country_name_order.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/state/isolated_settings.h"

namespace game::ui::menus {
namespace {

using game::content::CoinInfo;
using game::localization::LocalizationManager;

// A catalogue coin moved to another country (its body stays its own).
CoinInfo CoinOf(std::size_t imported, const std::string& country) {
    CoinInfo coin = game::content::CoinCatalogue::Imported().at(imported);
    coin.country = country;
    return coin;
}

// A test first writes flag files if it needs them, then calls Build, then reads the panel's bars.
// Tests that compare coin pictures also call WaitForThumbnails in between, because the pictures
// arrive later than the bars.
class CoinListPanelTest : public game::state::test::IsolatedSettings,
                          public engine::test::EngineTest {
  protected:
    void SetUp() override {
        // The expected headers are English names such as "United Kingdom", so the locale is pinned
        // before the manager is created, whatever the machine's own language is.
        LocalizationManager::systemLocales = [] { return std::vector<std::string>{"en-US"}; };
        Make("Services")->AddComponent<LocalizationManager>();
        picker = Make("Catalogue")->AddComponent<game::content::CoinPicker>();
        // An empty atlas folder unless a test writes one.
        CoinListPanel::flagFolder = flagDir.path();
    }
    void TearDown() override {
        // Both hooks are static and outlive the fixture; left set, they would pass this test's
        // locale and folder on to the next test in the process.
        LocalizationManager::systemLocales = nullptr;
        CoinListPanel::flagFolder.clear();
    }

    // The coins go into the picker before the panel exists, so the panel is built from them and
    // not from the full catalogue. A bar's index is therefore a place in this short list.
    CoinListPanel* Build(std::vector<CoinInfo> coins) {
        picker->coinInfos = std::move(coins);
        panel = Make("Interface")->AddComponent<CoinListPanel>();
        app.runFrames(1);
        panel->Initialize();
        return panel;
    }

    // The list as shown, one line a bar: "# Country" for a header, the coin's id for a coin.
    std::vector<std::string> Shown() const {
        // Walks the content's children in their order, so the result shows the sorting and the
        // grouping at once. Children that are neither kind of bar are passed over.
        std::vector<std::string> lines;
        const engine::ui::Element& content = *panel->Content();
        for (std::size_t i = 0; i < content.ChildCount(); ++i) {
            const engine::ui::Element* child = &content.Child(i);
            if (const auto* header = dynamic_cast<const CountryBar*>(child))
                lines.push_back("# " + header->countryName);
            else if (const auto* bar = dynamic_cast<const CoinBar*>(child))
                lines.push_back(bar->coinID);
        }
        return lines;
    }

    // The pictures are made on a worker in real time, whatever the game clock does.
    bool WaitForThumbnails() {
        // The deadline uses the steady clock, so a worker that never finishes gives false after a
        // minute instead of hanging the run. Each pass runs a frame and then sleeps briefly, which
        // leaves the worker time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!panel->Thumbnails()->IsDone() && std::chrono::steady_clock::now() < end) {
            app.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return panel->Thumbnails()->IsDone();
    }

    void WriteFlags(const std::string& index, int width, int height) {
        engine::render::PngFile::Save(flagDir.path() + "/flags.png",
                                      engine::render::Image::Filled(width, height, 4, 200));
        // The index is written as given, so a test can put malformed lines in it. The temporary
        // stream closes at the end of the statement, and the file is complete before a panel is
        // built.
        std::ofstream(flagDir.path() + "/flags.txt") << index;
    }

    engine::test::TempFolder flagDir;
    game::content::CoinPicker* picker = nullptr;
    CoinListPanel* panel = nullptr;
};

TEST_F(CoinListPanelTest, HeadersPerRunSortByShownNameWithTheirCoinsInCatalogueOrder) {
    // No two neighbours share a country, so five coins make five runs, and the list holds five
    // headers and five coins.
    const std::vector<CoinInfo> coins = {CoinOf(0, "usa"), CoinOf(1, "jpn"), CoinOf(2, "usa"),
                                         CoinOf(3, "gbr"), CoinOf(4, "usa")};
    Build(coins);
    ASSERT_TRUE(panel->initialized);
    // coinButtons keeps catalogue order although the shown list is sorted by country, so an index
    // into coins also finds that coin's bar.
    ASSERT_EQ(panel->coinButtons.size(), coins.size());
    for (std::size_t i = 0; i < coins.size(); ++i)
        EXPECT_EQ(panel->coinButtons[i]->coinID, coins[i].uniqueID) << "bar " << i;
    // The second and third runs of the United States have their own headers, next to the
    // first's; each header keeps its own coins.
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "# Japan", coins[1].uniqueID, "# United Kingdom", coins[3].uniqueID,
                           "# United States", coins[0].uniqueID, "# United States",
                           coins[2].uniqueID, "# United States", coins[4].uniqueID}));

    // Another language re-labels and re-sorts: in German "Japan" < "Vereinigtes Königreich"
    // < "Vereinigte Staaten" (the space sorts before the letter).
    LocalizationManager::instance->SwitchLang("de");
    const std::vector<std::string> german = Shown();
    // Each run is one header and one coin, so the headers stand at even places: Japan at 0, the
    // three runs of the United States at 2, 4 and 6, the United Kingdom at 8.
    ASSERT_EQ(german.size(), 10u);
    EXPECT_EQ(german[0], "# Japan");
    EXPECT_EQ(german[2], "# Vereinigte Staaten");
    EXPECT_EQ(german[8], "# Vereinigtes Königreich");
    // Re-sorting moves the bars on screen, yet coinButtons[1] must still be the bar of coins[1],
    // with its title looked up again in German.
    EXPECT_EQ(panel->coinButtons[1]->titleText->Text(),
              LocalizationManager::instance->GetLocalizedValue(coins[1].name));
}

TEST_F(CoinListPanelTest, SelectingHighlightsOneBarAndReselectingKeepsIt) {
    Build({CoinOf(0, "usa"), CoinOf(1, "usa"), CoinOf(2, "jpn")});
    // Collects every selected bar, so comparing with a list of one index catches a missing
    // highlight as well as an old one that was not cleared.
    auto highlighted = [&] {
        std::vector<int> on;
        for (const CoinBar* bar : panel->coinButtons)
            if (bar->IsSelected())
                on.push_back(bar->index);
        return on;
    };
    EXPECT_EQ(highlighted(), std::vector<int>{0}) << "the current coin is highlighted when built";
    panel->SelectCoin(2);
    EXPECT_EQ(highlighted(), std::vector<int>{2});
    panel->SelectCoin(2);
    EXPECT_EQ(highlighted(), std::vector<int>{2});
    EXPECT_EQ(panel->lastID, 2);
    // The conversion to vec3 drops alpha, so the comparison covers red, green and blue alone.
    const glm::vec3 shown = glm::vec3(panel->coinButtons[2]->Background().Color());
    EXPECT_EQ(shown, CoinBar::SELECTED_COLOR);
    EXPECT_EQ(glm::vec3(panel->coinButtons[0]->Background().Color()), CoinBar::ORIG_COLOR);
}

TEST_F(CoinListPanelTest, AFlagTheAtlasLacksAndACoinWithoutPicturesShowPlainStandIns) {
    WriteFlags("# test atlas\nusa\t0\t0\t16\t12\nbad line\nfra\t0\t0\t999\t12\n", 32, 12);
    CoinInfo bodiless = CoinOf(2, "jpn");
    bodiless.coinAsset.clear();
    Build({CoinOf(0, "usa"), CoinOf(1, "jpn"), bodiless});
    ASSERT_TRUE(WaitForThumbnails());

    // The headers are in shown order, so Japan comes before the United States although the list
    // starts with a coin of the latter. The two Japanese coins are neighbours and share one
    // header.
    const CountryBar* usa = panel->countryBars[1];
    const CountryBar* japan = panel->countryBars[0];
    ASSERT_EQ(usa->country, "usa");
    EXPECT_FALSE(usa->plainFlag);
    EXPECT_EQ(usa->flag->Texture(), panel->Flags().Texture());
    EXPECT_EQ(usa->flag->Region(), (engine::ui::Rect{{0, 0}, {16, 12}}));
    EXPECT_TRUE(japan->plainFlag);
    EXPECT_EQ(japan->flag->Texture(), nullptr);
    EXPECT_EQ(panel->Flags().FlagCount(), 1u) << "the bad lines are left out";
    EXPECT_TRUE(log.Contains("flags.txt line 3")) << log.Text();
    EXPECT_TRUE(log.Contains("flags.txt line 4")) << log.Text();

    const CoinBar* pictured = panel->coinButtons[1];
    const CoinBar* plain = panel->coinButtons[2];
    EXPECT_EQ(pictured->headsThumbnail->Texture(), panel->Thumbnails()->Texture());
    EXPECT_EQ(pictured->headsThumbnail->Region(), panel->Thumbnails()->Region(1, true));
    EXPECT_EQ(pictured->tailsThumbnail->Region(), panel->Thumbnails()->Region(1, false));
    EXPECT_EQ(plain->headsThumbnail->Texture(), nullptr);
    EXPECT_GT(plain->headsThumbnail->CornerRadius(), 0.0f) << "a disc stands in";
    EXPECT_TRUE(log.Contains("no thumbnail for " + bodiless.uniqueID)) << log.Text();
    // The pictures are of the coin: opaque in the middle, clear in the corners.
    const auto& pixels = panel->Thumbnails()->Texture()->Pixels();
    const engine::ui::Rect cell = panel->Thumbnails()->Region(1, true);
    const int width = panel->Thumbnails()->Texture()->Width();
    auto alphaAt = [&](glm::vec2 texel) {
        // A pixel is four bytes with alpha last. In a texture 256 wide, texel (10, 2) has its
        // alpha at (2 * 256 + 10) * 4 + 3 = 2091.
        return pixels[(std::size_t(texel.y) * std::size_t(width) + std::size_t(texel.x)) * 4 + 3];
    };
    EXPECT_EQ(alphaAt(cell.Center()), 255);
    // One texel in from the corner is still inside the cell but outside the round coin.
    EXPECT_EQ(alphaAt(cell.min + glm::vec2(1.0f)), 0);
}

TEST_F(CoinListPanelTest, ACoinWithoutSubtitleShowsItsTitleLowerAndItsYearOnTheSecondLine) {
    CoinInfo bare = CoinOf(1, "usa");
    bare.subtitle.clear();
    Build({CoinOf(0, "usa"), bare});
    const CoinBar& with = *panel->coinButtons[0];
    const CoinBar& without = *panel->coinButtons[1];
    EXPECT_FALSE(with.subtitleText->Text().empty());
    EXPECT_TRUE(without.subtitleText->Text().empty());
    EXPECT_EQ(without.yearText->Text(), bare.year);
    // The smaller y is the lower place. Title and year drop by the same amount, and the year takes
    // the line the subtitle would have had.
    EXPECT_FLOAT_EQ(without.titleText->Position().y,
                    with.titleText->Position().y - CoinBar::NO_SUBTITLE_DROP);
    EXPECT_FLOAT_EQ(without.yearText->Position().y,
                    with.subtitleText->Position().y - CoinBar::NO_SUBTITLE_DROP);
}

// Japanese shows this coin's sides the other way round (the override table); with the
// option on only that coin's pictures swap, and switching it off puts them back.
TEST_F(CoinListPanelTest, LocalizedSidesSwapOnlyTheCoinWithAnOverride) {
    const auto& imported = game::content::CoinCatalogue::Imported();
    // The list's size stands for "not found", so the assertion below stops the test before the
    // index is used out of range.
    std::size_t overridden = imported.size();
    for (std::size_t i = 0; i < imported.size(); ++i)
        if (imported[i].uniqueID == "jpn_100_yen_b")
            overridden = i;
    ASSERT_LT(overridden, imported.size());
    LocalizationManager::instance->SwitchLang("ja");
    ASSERT_TRUE(LocalizationManager::instance->GetCoinOverride("jpn_100_yen_b"));
    // Set before Build so that the bars get their swapped pictures from the start.
    game::state::GameData::localizedCoinSides = 1;
    Build({CoinOf(0, "usa"), imported[overridden]});
    ASSERT_TRUE(WaitForThumbnails());
    const CoinThumbnailAtlas& atlas = *panel->Thumbnails();
    const CoinBar& plain = *panel->coinButtons[0];
    const CoinBar& swapped = *panel->coinButtons[1];
    EXPECT_EQ(plain.headsThumbnail->Region(), atlas.Region(0, true));
    // The atlas keeps each side in its own cell; the swap lies in which cell the bar shows. The
    // cell index is 1, the coin's place in the built list, and not its place in the catalogue.
    EXPECT_EQ(swapped.headsThumbnail->Region(), atlas.Region(1, false));
    EXPECT_EQ(swapped.tailsThumbnail->Region(), atlas.Region(1, true));

    game::state::GameData::localizedCoinSides = 0;
    // The setting is a plain static value, so the bars are told to read it again. The references
    // above still name the same bars.
    panel->UpdateCoinBars();
    EXPECT_EQ(swapped.headsThumbnail->Region(), atlas.Region(1, true));
    EXPECT_EQ(swapped.tailsThumbnail->Region(), atlas.Region(1, false));
}

TEST_F(CoinListPanelTest, WithoutAnAtlasEveryFlagIsPlainAndTheLogSaysWhy) {
    Build({CoinOf(0, "usa"), CoinOf(1, "jpn")});
    for (const CountryBar* header : panel->countryBars)
        EXPECT_TRUE(header->plainFlag) << header->country;
    EXPECT_TRUE(log.Contains("Flags: no flag atlas in")) << log.Text();
}

// The name becomes part of the test's name, so it must be unique and use letters, digits and
// underscores.
struct NameOrderCase {
    const char* name;
    const char* before;
    const char* after;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// otherwise a failure would print raw bytes.
void PrintTo(const NameOrderCase& c, std::ostream* os) { *os << c.name; }

class CountryNameOrderTest : public ::testing::TestWithParam<NameOrderCase> {};

TEST_P(CountryNameOrderTest, SortsAsAReaderOfTheLanguageExpects) {
    const NameOrderCase& c = GetParam();
    // Both directions are checked because sorting needs a strict order: a comparison that is true
    // both ways, as "less or equal" is for ties, can break std::sort.
    EXPECT_TRUE(CountryNameLess(c.before, c.after)) << c.before << " < " << c.after;
    EXPECT_FALSE(CountryNameLess(c.after, c.before)) << c.after << " < " << c.before;
}

// Several pairs fail under a plain byte comparison: "a" (0x61) comes after "B" (0x42), and "Ö"
// starts with 0xC3, after "P" (0x50). The last pair ends in a lead byte without its continuation
// byte, which must still give an order and not a read past the end.
INSTANTIATE_TEST_SUITE_P(
    Names, CountryNameOrderTest,
    ::testing::Values(
        NameOrderCase{"case_does_not_lead", "argentina", "Brasil"},
        NameOrderCase{"umlaut_sorts_with_its_letter", "Österreich", "Polen"},
        NameOrderCase{"accent_after_the_plain_letter", "Ägypten", "Belgien"},
        NameOrderCase{"turkish_dotted_capital_i", "İsviçre", "Japonya"},
        NameOrderCase{"accent_decides_only_a_tie", "Peru", "Perú"},
        NameOrderCase{"space_before_letters", "Vereinigte Staaten", "Vereinigtes Königreich"},
        NameOrderCase{"cyrillic_yo_beside_ye", "Ёлка", "Жук"},
        NameOrderCase{"cyrillic_capital_and_small", "бразилия", "Греция"},
        NameOrderCase{"katakana_order", "アメリカ合衆国", "イギリス"},
        NameOrderCase{"arabic_order", "الأرجنتين", "الصين"},
        NameOrderCase{"broken_utf8_is_still_ordered", "a\xC3", "b"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::ui::menus
