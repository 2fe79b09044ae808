// The history bar's counters and list without drawing: when the shown number catches up
// with the count, what hiding and clearing do, and that switching the bar off stops showing
// and hiding but not counting.

#include "game/ui/menus/temp_history.h"

#include <gtest/gtest.h>

#include "tests/engine/test_fixture.h"

namespace game::ui::menus {
namespace {

class TempHistoryTest : public engine::test::EngineTest {
  protected:
    void SetUp() override {
        history = Make("Interface")->AddComponent<TempHistory>();
        Frame();
    }
    void Frame() { app.StepFrame(1.0 / 60.0); }
    void Wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Frame();
    }
    TempHistory* history = nullptr;
};

TEST_F(TempHistoryTest, TheShownNumberCatchesUpOnceAfterTheLastResultsDelay) {
    history->AddResult(true);
    Wait(0.5f);
    history->AddResult(true);
    EXPECT_EQ(history->headsResult.curCount, 2);
    EXPECT_EQ(history->headsResult.shownCount, 0);
    Wait(0.7f);  // the first result's delay is over, the second's is not
    EXPECT_EQ(history->headsResult.shownCount, 0);
    Wait(0.4f);
    EXPECT_EQ(history->headsResult.shownCount, 2);
    EXPECT_EQ(history->headsResult.ups, 1) << "one count-up to the newest number";
    EXPECT_EQ(history->tailsResult.shownCount, 0);
}

TEST_F(TempHistoryTest, HidingShowsTheNewNumberAtOnceAndClosesTheList) {
    history->ToggleEditMode();
    history->AddResult(false);
    history->Hide();
    EXPECT_EQ(history->tailsResult.shownCount, 1);
    EXPECT_EQ(history->tailsResult.ups, 0) << "no count-up after the number was shown";
    EXPECT_FALSE(history->editMode);
    EXPECT_FALSE(history->isShown);
    Wait(1.2f);
    EXPECT_EQ(history->tailsResult.ups, 0);
}

TEST_F(TempHistoryTest, ClearingResetsOnlyCountersThatHadCounted) {
    history->ToggleEditMode();
    history->ClearResults();
    EXPECT_EQ(history->headsResult.resets, 0);
    EXPECT_EQ(history->tailsResult.resets, 0);
    EXPECT_FALSE(history->editMode) << "reset leaves the opened list";

    history->AddResult(true);
    history->ToggleEditMode();
    history->ClearResults();  // before the count-up: it must not land afterwards
    Wait(1.2f);
    EXPECT_EQ(history->headsResult.resets, 1);
    EXPECT_EQ(history->tailsResult.resets, 0);
    EXPECT_EQ(history->headsResult.shownCount, 0);
    EXPECT_EQ(history->totalHeads, 0);
    EXPECT_TRUE(history->results.empty());
}

TEST_F(TempHistoryTest, SwitchedOffTheBarStaysAsItIsButKeepsCounting) {
    history->isEnabled = false;
    history->Hide();
    EXPECT_TRUE(history->isShown);
    history->AddResult(true);
    history->AddResult(false);
    EXPECT_EQ(history->results.size(), 2u);
    EXPECT_EQ(history->totalHeads + history->totalTails, 2);
    history->isEnabled = true;
    history->Hide();
    history->Show(true);
    EXPECT_TRUE(history->isShown);
    EXPECT_EQ(history->headsResult.shownCount, 1);
    EXPECT_EQ(history->tailsResult.shownCount, 1);
}

}  // namespace
}  // namespace game::ui::menus
