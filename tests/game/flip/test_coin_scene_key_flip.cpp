// Space (or the gamepad's A) flips the coin in the flip view as a medium swipe would; the
// interface keeps the key while a modal popup is open, and the popup's primary button has
// the focus so Enter or A accepts it.

#include <cmath>
#include <vector>

#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/simple_popup.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::flip::test {
namespace {

using engine::input::Key;

// Drives the flip scene through injected key presses and checks who receives them. With no popup
// open, Space or the pad's A launches the ready coin, and the launch shows up both in the
// controller's flip count and in the gestures recorded from the flipBegan event. With a popup
// open, the same keys must reach its focused button and leave the flip count alone. Each test
// calls StartReady before pressing anything, and the popup tests set the popup up again on every
// loop pass.
class KeyFlipTest : public CoinSceneTest {
  protected:
    void SetUp() override {
        CoinSceneTest::SetUp();
        began = FlipEvents().flipBegan.Connect(
            [this](const FlipGesture& gesture) { gestures.push_back(gesture); });
    }

    // Runs two frames after injecting the key, so callers can check the outcome straight away.
    void Press(Key key) {
        input->KeyPress(key);
        app.runFrames(2);
    }

    std::vector<FlipGesture> gestures;
    // Declared after gestures, so it is destroyed first, while the vector its callback writes to
    // still exists.
    engine::core::Connection began;
};

TEST_F(KeyFlipTest, SpaceFlipsOnceWhenReadyWithAMediumStrengthAndALittleAim) {
    StartReady();
    input->SetHasKeyboard(true);
    const CoinSceneManager& scene = *controller();
    const FlipTouchDispatch* touch = controller()->GetComponent<FlipTouchDispatch>();
    ASSERT_NE(touch, nullptr);
    Press(Key::SPACE);
    ASSERT_EQ(scene.flipsLaunched, 1) << "Space did not flip a ready coin";
    // Has to be an ASSERT, since the checks below read gestures[0].
    ASSERT_EQ(gestures.size(), 1u);
    EXPECT_GE(gestures[0].strength, touch->keyFlipMinStrength);
    EXPECT_LE(gestures[0].strength, touch->keyFlipMaxStrength);
    EXPECT_LE(std::abs(gestures[0].aim), touch->keyFlipAim);

    // The coin is still in flight here, so the count must stay at 1 instead of reaching 2.
    Press(Key::SPACE);
    EXPECT_EQ(scene.flipsLaunched, 1) << "Space flipped again while the coin was flying";
    ASSERT_TRUE(RunUntilRevealed());
    EXPECT_EQ(totalFlips(), 1);

    // The gamepad's A, with nothing focused, flips the same way.
    ASSERT_TRUE(app.runUntil([&] { return scene.isFlipReady; }, 15.0f));
    Press(Key::PAD_A);
    EXPECT_EQ(scene.flipsLaunched, 2) << "A did not flip a ready coin";
}

TEST_F(KeyFlipTest, AnOpenPopupKeepsTheFlipKeyAndEnterOrAAcceptsIt) {
    StartReady();
    input->SetHasKeyboard(true);
    ui::widgets::SimplePopup* popup = menu()->simplePopup.Get();
    ASSERT_NE(popup, nullptr);
    struct Case {
        const char* name;
        Key flipKey;
        Key acceptKey;
    };
    for (const Case& c :
         {Case{"keyboard", Key::SPACE, Key::RETURN}, Case{"gamepad", Key::PAD_A, Key::PAD_A}}) {
        int accepted = 0;
        popup->InitializeSingleButton("", "", "", [&] { ++accepted; });
        popup->Open();
        app.runFrames(2);
        ASSERT_TRUE(popup->isOpen) << c.name;
        auto* canvas = ui::widgets::InterfaceCanvas::instance;
        ASSERT_NE(canvas, nullptr);
        EXPECT_NE(canvas->Focus().Focused(), nullptr) << c.name << ": the popup took no focus";

        // On the gamepad pass both keys are PAD_A, so a press here would already accept the popup.
        // That pass relies on the flip count checked after the accept press.
        if (c.flipKey != c.acceptKey) {
            Press(c.flipKey);
            EXPECT_EQ(controller()->flipsLaunched, 0) << c.name << ": flipped under the popup";
            EXPECT_TRUE(popup->isOpen) << c.name;
        }
        const std::size_t hapticsBefore = haptics->Events().size();
        Press(c.acceptKey);
        // The tap a click gives: the button's light haptic (and its sound) came with it.
        EXPECT_GT(haptics->Events().size(), hapticsBefore) << c.name << ": no tap haptic";
        EXPECT_EQ(accepted, 1) << c.name << ": the primary button was not pressed once";
        EXPECT_FALSE(popup->isOpen) << c.name;
        // The count is never reset between passes, so zero here also covers the presses of the
        // earlier pass.
        EXPECT_EQ(controller()->flipsLaunched, 0)
            << c.name << ": the key that accepted the popup also flipped";
        EXPECT_EQ(canvas->Focus().Scope(), nullptr) << c.name << ": the modal scope stayed";
    }
}

TEST_F(KeyFlipTest, EscapeOrBOnAnOpenPopupDoesWhatTheBackKeyDoes) {
    StartReady();
    input->SetHasKeyboard(true);
    ui::widgets::SimplePopup* popup = menu()->simplePopup.Get();
    ASSERT_NE(popup, nullptr);
    // The button callbacks are empty because only the closing is checked, not which button ran.
    for (Key back : {Key::ESCAPE, Key::PAD_B}) {
        popup->InitializeTwoButton(
            "", "", "", "", [] {}, [] {});
        popup->Open();
        app.runFrames(2);
        ASSERT_TRUE(popup->isOpen);
        Press(back);
        EXPECT_FALSE(popup->isOpen) << engine::input::KeyName(back) << " left the popup open";
    }
}

TEST_F(KeyFlipTest, TabOrTheDPadMovesToTheOtherButtonAndEnterPressesIt) {
    StartReady();
    input->SetHasKeyboard(true);
    ui::widgets::SimplePopup* popup = menu()->simplePopup.Get();
    ASSERT_NE(popup, nullptr);
    for (Key move : {Key::TAB, Key::PAD_LEFT}) {
        int yes = 0;
        int no = 0;
        popup->InitializeTwoButton("", "", "No", "Yes", [&] { ++no; }, [&] { ++yes; });
        popup->Open();
        app.runFrames(2);
        ASSERT_TRUE(popup->isOpen);
        Press(move);
        // Focus starts on the primary button, Yes, so one move must land on No: Enter then gives
        // no 1 and yes 0. A move that did nothing would give no 0 and yes 1.
        Press(Key::RETURN);
        EXPECT_EQ(no, 1) << engine::input::KeyName(move) << " did not reach the other button";
        EXPECT_EQ(yes, 0) << engine::input::KeyName(move);
        EXPECT_FALSE(popup->isOpen);
    }
}

}  // namespace
}  // namespace game::flip::test
