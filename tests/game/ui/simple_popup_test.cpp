// The shared popup's layouts on the game clock: one button confirms, two buttons each run
// their own callback, a tap beside the window confirms or declines (never an important
// one), and the countdown shows 4 to 0 at its pace, then runs its finished callback and
// closes, unless it was cancelled first or its callback opened the next message.

#include "game/ui/widgets/simple_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/test_fixture.h"

namespace game::ui::widgets {
namespace {

// Gives each test a fresh popup and an empty call log. The tests drive the popup directly and move
// time on with Wait, so everything the popup does happens inside the frames a test runs.
class SimplePopupTest : public engine::test::EngineTest {
  protected:
    void SetUp() override {
        popup = Make("Interface")->AddComponent<SimplePopup>();
        app.runFrames(1);
    }
    /// Runs the game clock for seconds.
    void Wait(float seconds) { app.runFrames(int(seconds / app.frameTime() + 0.5f)); }

    SimplePopup* popup = nullptr;
    // Names pushed by the callbacks in the order they ran. Comparing the whole vector catches a
    // missing call, a repeated one and a wrong order together.
    std::vector<std::string> calls;
};

TEST_F(SimplePopupTest, EachButtonClosesTheWindowAndRunsItsOwnCallbackOnce) {
    popup->InitializeTwoButton("t", "d", "no", "yes", [&] { calls.push_back("no"); },
                               [&] { calls.push_back("yes"); });
    popup->Open();
    popup->YesPressed();
    EXPECT_FALSE(popup->isOpen);
    // The same popup is laid out again, so this call has to replace the texts and callbacks of the
    // two-button layout.
    popup->InitializeSingleButton("t", "d", "ok", [&] { calls.push_back("ok"); });
    popup->Open();
    popup->YesPressed();
    popup->YesPressed();  // a second press on a closed window
    EXPECT_EQ(calls, (std::vector<std::string>{"yes", "ok"}));
    EXPECT_TRUE(popup->noKey.empty()) << "the one-button layout kept the last no button";
    EXPECT_EQ(popup->yesColor, SimplePopup::DEFAULT_YES_COLOR);
}

TEST_F(SimplePopupTest, ATapBesideConfirmsOneButtonDeclinesTwoAndLeavesAnImportantOneOpen) {
    struct Case {
        const char* name;
        bool twoButtons;
        bool important;
        std::vector<std::string> expected;
        bool staysOpen;
    };
    // The one-button callback also pushes "yes", so that word in the first row means the single
    // button was taken as pressed. The important row runs last, so no other row depends on the
    // flag being reset.
    const Case cases[] = {
        {"one button", false, false, {"yes"}, false},
        {"two buttons", true, false, {"no"}, false},
        {"important", true, true, {}, true},
    };
    for (const Case& c : cases) {
        calls.clear();
        if (c.twoButtons)
            popup->InitializeTwoButton("t", "d", "no", "yes", [&] { calls.push_back("no"); },
                                       [&] { calls.push_back("yes"); });
        else
            popup->InitializeSingleButton("t", "d", "ok", [&] { calls.push_back("yes"); });
        if (c.important)
            popup->SetImportant();
        popup->Open();
        popup->UnderlayTapped();
        EXPECT_EQ(calls, c.expected) << c.name;
        EXPECT_EQ(popup->isOpen, c.staysOpen) << c.name;
        // Needed for the important row, whose window is still open here.
        popup->Close();
    }
}

TEST_F(SimplePopupTest, TheCountdownShowsFourToZeroThenFinishesAndCloses) {
    std::vector<int> shown;
    // Connected before the countdown starts, yet the expected list begins at 3: the opening 4
    // raises no textChanged, so it is checked directly below.
    auto watch = popup->textChanged.Connect([&] { shown.push_back(popup->countdownValue); });
    popup->InitializeWithCountdown("menu.clear_stats", "menu.clearing_countdown", "menu.cancel",
                                   [&] { calls.push_back("cancel"); },
                                   [&] { calls.push_back("finished"); });
    EXPECT_TRUE(popup->isOpen) << "the countdown opens itself";
    EXPECT_EQ(popup->countdownValue, 4);
    Wait(1.0f);
    EXPECT_EQ(popup->countdownValue, 4) << "the first number stays 1.1 s";
    Wait(0.2f);
    EXPECT_EQ(popup->countdownValue, 3);
    // 4.2 s have passed in all. The 0 is showing but nothing has been called, because the last
    // number gets its own time before the finish.
    Wait(3.0f);
    EXPECT_EQ(popup->countdownValue, 0);
    EXPECT_TRUE(calls.empty());
    Wait(1.2f);
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(calls, std::vector<std::string>{"finished"});
    EXPECT_FALSE(popup->isOpen);
}

TEST_F(SimplePopupTest, ACancelledCountdownNeverFinishes) {
    for (bool beside : {false, true}) {
        calls.clear();
        popup->InitializeWithCountdown("t", "d", "cancel", [&] { calls.push_back("cancel"); },
                                       [&] { calls.push_back("finished"); });
        // Stops partway through the countdown. The 6 s waited after the cancel are longer than a
        // whole countdown, so one still running would add "finished" to the calls.
        Wait(2.5f);
        if (beside)
            popup->UnderlayTapped();
        else
            popup->YesPressed();
        Wait(6.0f);
        EXPECT_EQ(calls, std::vector<std::string>{"cancel"}) << (beside ? "beside" : "button");
        EXPECT_FALSE(popup->isOpen);
    }
}

TEST_F(SimplePopupTest, AFinishedCallbackThatOpensTheNextMessageKeepsItOpen) {
    // The callback lays out and opens a new message on the popup whose countdown is just ending.
    // The countdown's own closing must not shut that message.
    popup->InitializeWithCountdown("t", "d", "cancel", nullptr, [&] {
        popup->InitializeSingleButton("menu.stats_cleared", "", "menu.ok", nullptr);
        popup->Open();
    });
    Wait(6.0f);
    EXPECT_TRUE(popup->isOpen);
    EXPECT_EQ(popup->titleKey, "menu.stats_cleared");
    EXPECT_FALSE(popup->isCountdown);
}

}  // namespace
}  // namespace game::ui::widgets
