// The statistics page on the interface canvas: its figures from a known save record, the
// per-coin list with a coin the catalogue lacks, the two switches, clearing through the
// confirmation and the countdown (written to the save file and kept after a restart),
// cancelling it, and a billion flips on sixty coins fitting their boxes in every language.

#include "game/ui/menus/stats_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/coin_catalogue.h"
#include "game/state/game_data.h"
#include "game/ui/menus/coin_info_view.h"
#include "game/ui/menus/fairness_view.h"
#include "game/ui/menus/fit_label.h"
#include "game/ui/menus/popup_text.h"
#include "game/ui/menus/temp_history.h"
#include "game/ui/widgets/toggle_switcher.h"
#include "game/ui/widgets/ui_panel.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using state::GameData;

// Serves as the record's key, as the name expected in the list and as the text looked for in the
// log.
constexpr const char* GHOST = "ghost_coin_from_a_later_version";

// Fixture for the statistics page. Tests that need figures put them into the live save record
// before opening the page, because the page takes its numbers when it opens.
class StatsPanelTest : public test::MenuPageTest {
  protected:
    // Three coins, one of them unknown to the catalogue; totals and runs as the flip scene
    // would have counted them.
    void FillRecord() {
        // A reference to the live record, not a copy: the page reads what is written here.
        state::SaveData& data = *GameData::saveData;
        const auto& coins = content::CoinCatalogue::Imported();
        // Must come before the indexing below, which takes the catalogue's first two coins.
        ASSERT_GE(coins.size(), 2u);
        first = coins[0].uniqueID;
        second = coins[1].uniqueID;
        data.totalFlips = 12;
        data.totalHeads = 7;
        data.totalTails = 5;
        data.mostHeadsInARow = 4;
        data.mostTailsInARow = 2;
        // Heads, tails, then the coin's own flips. The three coins add up to the totals above:
        // heads 2 + 4 + 1 = 7, tails 1 + 3 + 1 = 5. With 3, 7 and 2 flips they also have a clear
        // order, second, first, GHOST, which differs from the order they are added in.
        data.individualCoinData[first] = {2, 1, {true, false, true}};
        data.individualCoinData[second] = {4, 3, {}};
        data.individualCoinData[GHOST] = {1, 1, {}};
        data.flipHistory.assign(12, true);
        // Puts the twelve flips into the file as well. A clear that changed only memory would then
        // show up as 12 after a reload.
        state::SaveDataManager::SaveGameData();
    }
    StatsPanel* AddPanel() {
        // The clearing test reads PopupText::instance, so the component has to exist before the
        // page announces anything.
        interface->AddComponent<PopupText>();
        auto* panel = interface->AddComponent<StatsPanel>();
        Frame();
        return panel;
    }
    // A missing label gives a text that matches no expected figure, so the comparison fails with a
    // readable message instead of a null access.
    static std::string Shown(const engine::ui::Label* label) {
        return label ? label->Text() : "<no label>";
    }
    // Identifiers of the two catalogue coins, empty until FillRecord has run.
    std::string first, second;
};

TEST_F(StatsPanelTest, TheFiguresComeFromTheSaveRecordAndUnknownCoinsAreListedOnce) {
    FillRecord();
    StatsPanel* panel = AddPanel();
    panel->Open();
    Frame();
    EXPECT_EQ(Shown(panel->totalFlipsNum), "12");
    EXPECT_EQ(Shown(panel->totalHeadsNum), "7");
    EXPECT_EQ(Shown(panel->totalTailsNum), "5");
    EXPECT_EQ(Shown(panel->mostHeadsInARowNum), "4");
    EXPECT_EQ(Shown(panel->mostTailsInARowNum), "2");
    // The owned figure is the size of the catalogue, not the three coins in the record.
    EXPECT_EQ(Shown(panel->coinsOwned),
              std::to_string(content::CoinCatalogue::Imported().size()));

    // Most flipped first; the unknown coin under its identifier.
    const auto& rows = panel->CoinRows();
    // Stops the test before the rows are indexed if the list is short.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, second);
    EXPECT_EQ(rows[0].heads, 4);
    EXPECT_EQ(rows[0].tails, 3);
    EXPECT_TRUE(rows[0].known);
    EXPECT_NE(rows[0].name, second) << "a known coin shows its localized name";
    EXPECT_EQ(rows[1].id, first);
    EXPECT_EQ(rows[2].id, GHOST);
    EXPECT_FALSE(rows[2].known);
    EXPECT_EQ(rows[2].name, GHOST);

    // The chart tests the whole record: 7 of 12 is fair.
    ASSERT_NE(panel->fairness, nullptr);
    EXPECT_EQ(panel->fairness->Shown().heads, 7);
    EXPECT_EQ(panel->fairness->Shown().flips, 12);
    EXPECT_TRUE(panel->fairness->Shown().consistent);

    // Opening again (and a language change rebuilding the page) logs the missing coin no more.
    panel->Close();
    Wait(0.3f);
    panel->Open();
    SwitchLanguage("de");
    // The count covers the whole test, so the first opening must log the coin and the later
    // rebuilds must not.
    EXPECT_EQ(log.Count(std::string("DID NOT FIND: ") + GHOST), 1) << log.Text();
}

TEST_F(StatsPanelTest, APageStaysAsItWasOpenedUntilItIsOpenedAgain) {
    FillRecord();
    StatsPanel* panel = AddPanel();
    panel->Open();
    Frame();
    GameData::saveData->totalFlips = 13;
    // Runs frames in which a page that followed the record live would have changed to 13.
    Wait(0.2f);
    EXPECT_EQ(Shown(panel->totalFlipsNum), "12");
    panel->Close();
    Wait(0.3f);
    panel->Open();
    // No frame runs between Open and this check, so Open itself has to refresh the figures.
    EXPECT_EQ(Shown(panel->totalFlipsNum), "13");
}

TEST_F(StatsPanelTest, TheSwitchesShowTheStoredLevelsAndStoreWhatIsTapped) {
    // The two levels are set to opposite values, so a switch that ignored its stored level and
    // showed a fixed default could not pass for both.
    GameData::SetShowRecentFlipHistory(true);
    GameData::SetShowIndividualCoinStats(false);
    // The history and the coin card are added before the switches are tapped, since a tap must
    // take effect on them at once as well as being stored.
    auto* history = interface->AddComponent<TempHistory>();
    auto* card = interface->AddComponent<CoinInfoView>();
    StatsPanel* panel = AddPanel();
    ASSERT_NE(panel->showRecentFlipHistory, nullptr);
    EXPECT_EQ(panel->showRecentFlipHistory->Level(), 1);
    EXPECT_EQ(panel->showIndividualCoinStats->Level(), 0);

    panel->showRecentFlipHistory->Toggle();
    EXPECT_EQ(GameData::showRecentFlipHistory, 0);
    EXPECT_FALSE(history->isEnabled);
    panel->showIndividualCoinStats->Toggle();
    EXPECT_EQ(GameData::showIndividualCoinStats, 1);
    EXPECT_TRUE(card->individualCoinStats->IsVisible()) << "the counts show at once";
    panel->showIndividualCoinStats->Toggle();
    EXPECT_FALSE(card->individualCoinStats->IsVisible());
}

TEST_F(StatsPanelTest, ClearingAsksCountsDownAndIsKeptAfterARestart) {
    FillRecord();
    StatsPanel* panel = AddPanel();
    int masterShown = 0, masterHidden = 0;
    // Counts the calls: one hide when the question opens, one show once the clearing is done.
    panel->showMasterButton = [&] { ++masterShown; };
    panel->hideMasterButton = [&] { ++masterHidden; };
    panel->Open();
    Wait(0.3f);

    panel->OpenClearStatsPopup();
    EXPECT_TRUE(popup->isOpen);
    EXPECT_EQ(popup->titleKey, "menu.clear_stats");
    EXPECT_EQ(popup->descKey, "menu.stats_clear_permanent_warning");
    EXPECT_EQ(popup->noKey, "menu.no");
    EXPECT_EQ(popup->yesKey, "menu.yes");
    EXPECT_EQ(masterHidden, 1);
    Wait(0.3f);
    EXPECT_FALSE(panel->IsOpen()) << "the page steps back behind the question";

    // Yes does not end the dialogue: the same popup comes back as the countdown, and its yes
    // button now cancels.
    popup->YesPressed();
    Frame();
    ASSERT_TRUE(popup->isOpen);
    EXPECT_EQ(popup->yesKey, "menu.cancel");
    ASSERT_TRUE(panel->CountdownRunning());
    auto* line = static_cast<engine::ui::Label*>(popupView->description);
    ASSERT_NE(line, nullptr);
    // The line is compared with the localized text plus the number, so the check does not depend
    // on the wording.
    const std::string prefix = localization::LocalizationManager::instance->GetLocalizedValue(
        "menu.clearing_countdown");
    EXPECT_EQ(line->Text(), prefix + " 4");
    Wait(1.0f);
    EXPECT_EQ(line->Text(), prefix + " 3");
    EXPECT_EQ(GameData::saveData->totalFlips, 12) << "nothing is cleared before the end";

    Wait(4.2f);
    EXPECT_FALSE(panel->CountdownRunning());
    EXPECT_FALSE(popup->isOpen);
    EXPECT_EQ(Shown(panel->totalFlipsNum), "0");
    EXPECT_EQ(Shown(panel->mostHeadsInARowNum), "0");
    EXPECT_TRUE(panel->CoinRows().empty());
    EXPECT_EQ(PopupText::instance->msgKey, "menu.stats_cleared");
    EXPECT_TRUE(PopupText::instance->IsShowing());
    EXPECT_EQ(masterShown, 1);
    Wait(0.3f);
    EXPECT_TRUE(panel->IsOpen()) << "the page comes back";

    // A restart reads the cleared record from the file.
    GameData::saveData.reset();
    // The record has been dropped and the manager's statics are reset before loading, so the zeros
    // below can come only from the file.
    state::SaveDataManager::ResetStatics();
    state::SaveDataManager::LoadGameData();
    ASSERT_NE(GameData::saveData, nullptr);
    EXPECT_EQ(GameData::saveData->totalFlips, 0);
    EXPECT_EQ(GameData::saveData->totalHeads, 0);
    EXPECT_EQ(GameData::saveData->mostTailsInARow, 0);
    EXPECT_EQ(GameData::saveData->individualCoinData.Count(), 0);
    EXPECT_TRUE(GameData::saveData->flipHistory.empty());
}

TEST_F(StatsPanelTest, CancellingTheCountdownLeavesEveryFigure) {
    FillRecord();
    StatsPanel* panel = AddPanel();
    panel->Open();
    panel->OpenClearStatsPopup();
    popup->YesPressed();
    Wait(2.0f);
    popup->YesPressed();  // the countdown's one button is its cancel
    // Together with the 2 s before the cancel this is longer than the whole countdown, so a clear
    // that was still pending would have happened by now.
    Wait(5.0f);
    EXPECT_FALSE(panel->CountdownRunning());
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(GameData::saveData->totalFlips, 12);
    EXPECT_EQ(GameData::saveData->individualCoinData.Count(), 3);
    EXPECT_EQ(Shown(panel->totalFlipsNum), "12");
    // Saying no at the question is the same.
    panel->OpenClearStatsPopup();
    popup->NoPressed();
    Wait(6.0f);
    EXPECT_EQ(GameData::saveData->totalFlips, 12);
}

TEST_F(StatsPanelTest, ABillionFlipsOnSixtyCoinsFitTheirBoxesInEveryLanguage) {
    state::SaveData& data = *GameData::saveData;
    // Heads and tails add up to exactly this total. The runs are longer than the total allows
    // because only their width matters: ten digits, still below the 32-bit limit of 2,147,483,647.
    data.totalFlips = 1'000'000'000;
    data.totalHeads = 500'012'345;
    data.totalTails = 499'987'655;
    data.mostHeadsInARow = 2'000'000'000;
    data.mostTailsInARow = 1'999'999'999;
    for (const content::CoinInfo& coin : content::CoinCatalogue::Imported())
        data.individualCoinData[coin.uniqueID] = {999'999'999, 888'888'888, {}};
    StatsPanel* panel = AddPanel();
    for (const auto& language : localization::LocalizationManager::instance->bindings) {
        SwitchLanguage(language.lang);
        // The page is never closed between languages, so from the second pass on the switch meets
        // a page that is already open.
        panel->Open();
        Frame();
        // Built anew in each pass, after the switch and the opening, so the label pointers belong
        // to the page as it now stands.
        const std::pair<engine::ui::Label*, std::string> numbers[] = {
            {panel->totalFlipsNum, "1000000000"},   {panel->totalHeadsNum, "500012345"},
            {panel->totalTailsNum, "499987655"},    {panel->mostHeadsInARowNum, "2000000000"},
            {panel->mostTailsInARowNum, "1999999999"},
            {panel->coinsOwned, std::to_string(content::CoinCatalogue::Imported().size())}};
        for (const auto& [label, digits] : numbers) {
            ASSERT_NE(label, nullptr);
            // Shrunk to fit, never cut or grouped: every digit is there.
            EXPECT_EQ(label->Text(), digits) << language.lang << ": " << label->Name();
            EXPECT_LE(label->PreferredSize().x, StatsPanel::NUMBER_WIDTH + 1.0f)
                << language.lang << ": " << label->Name() << " '" << label->Text() << "'";
        }
        EXPECT_EQ(panel->CoinRows().size(), content::CoinCatalogue::Imported().size());
        // Every label of the page fits its own box.
        std::vector<const engine::ui::Element*> stack{panel->PageFrame().card};
        // Walks the card's whole element tree with an explicit stack. The order of visits does not
        // matter, since each label is checked by itself.
        while (!stack.empty()) {
            const engine::ui::Element* element = stack.back();
            stack.pop_back();
            for (std::size_t i = 0; i < element->ChildCount(); ++i)
                stack.push_back(&element->Child(i));
            // Only single-line fitting labels with text are measured. The cast gives null for
            // other elements, whose children have already been pushed by then.
            const auto* label = dynamic_cast<const FitLabel*>(element);
            if (!label || !label->SingleLine() || label->Text().empty())
                continue;
            // ScreenRect is in pixels and PreferredSize in canvas units, so the box is divided by
            // the scale: at a factor of 0.5, 100 pixels are 200 units. One unit is allowed for
            // rounding.
            const float box = label->ScreenRect().Size().x / canvas->Canvas().ScaleFactor();
            EXPECT_LE(label->PreferredSize().x, box + 1.0f)
                << language.lang << ": " << label->Name() << " '" << label->Text() << "'";
        }
    }
}

}  // namespace
}  // namespace game::ui::menus
