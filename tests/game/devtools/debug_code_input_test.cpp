/*
 * Plays taps and drag ends into the code entry of a running flip scene and checks what the
 * developer mode does in answer. Inputs gather in passwordInput; the full code switches the mode
 * on, which fires the signal the fixture counts, logs a line, plays a sound and shows the debug
 * objects.
 */
#include "game/devtools/debug_code_input.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/devtools/debug_panel.h"
#include "game/ui/menus/menu_controller.h"
#include "tests/game/devtools/devtools_fixture.h"

namespace game::devtools {
namespace {

class DebugCodeInputTest : public test::DevToolsTest {
  protected:
    void SetUp() override {
        StartScene();
        code = engine::scene::World::Current()->FindObjectOfType<DebugCodeInput>();
        ASSERT_NE(code, nullptr);
        activated = mode->DebugModeActivated.Connect([this] { ++activations; });
    }
    void Enter(std::span<const DebugInput> inputs) {
        for (const DebugInput input : inputs) {
            if (input == DebugInput::SWIPEDOWN)
                code->ScrollRectDragEnd({0.0f, 1.0f});
            else
                code->Tap();
        }
    }
    // A missing panel counts as a hidden entry, so only a true result proves that the panel
    // exists.
    static bool EntryShown() { return DebugPanel::instance && DebugPanel::instance->EntryShown(); }

    DebugCodeInput* code = nullptr;
    engine::core::Connection activated;
    // Counts signals, not inputs: 1 after a failed and then a full entry shows that the failed one
    // fired nothing.
    int activations = 0;
};

TEST_F(DebugCodeInputTest, TheWholeCodeSwitchesTheModeOnWithItsSoundAndShowsTheDebugObjects) {
    EXPECT_FALSE(mode->DebugModeEnabled) << "off at every start";
    EXPECT_FALSE(EntryShown());
    Enter(DebugCodeInput::accessCode);
    EXPECT_TRUE(mode->DebugModeEnabled);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(log.Contains("Set Debug Mode: True"));
    EXPECT_TRUE(EntryShown()) << "the page's entry shows at once";
    const auto& played = ui::menus::MenuController::instance->menuAudioPlayed;
    // Two members differ only in case: DebugModeEnabled is the flag, debugModeEnabled the sound
    // looked for among those played.
    EXPECT_NE(std::find(played.begin(), played.end(), mode->debugModeEnabled), played.end());
    EXPECT_TRUE(code->passwordInput.empty());

    mode->DisableDebugmode();
    EXPECT_FALSE(EntryShown());
    EXPECT_TRUE(log.Contains("Set Debug Mode: False"));
}

TEST_F(DebugCodeInputTest, AWrongInputStartsTheEntryOverAndTheCodeStillWorksAfter) {
    const auto& c = DebugCodeInput::accessCode;
    // Needs a code of at least five inputs: four right ones are kept, then the opposite of c[4] is
    // sent, which is wrong whatever the code holds.
    Enter(std::span(c.begin(), 4));
    EXPECT_EQ(code->passwordInput.size(), 4u);
    // The fifth input wrong: the list empties, and the wrong input is not its new start.
    code->AddInput(c[4] == DebugInput::TAP ? DebugInput::SWIPEDOWN : DebugInput::TAP);
    EXPECT_TRUE(code->passwordInput.empty());
    EXPECT_FALSE(mode->DebugModeEnabled);
    Enter(c);
    EXPECT_TRUE(mode->DebugModeEnabled);
    EXPECT_EQ(activations, 1);
}

TEST_F(DebugCodeInputTest, OnlyADragEndingAtOrPastTheTopIsASwipeDown) {
    // A lone swipe stays in the list only if the code begins with one; otherwise it would be a
    // wrong input and the size of 1 below could not hold.
    ASSERT_EQ(DebugCodeInput::accessCode[0], DebugInput::SWIPEDOWN);
    code->ScrollRectDragEnd({0.0f, 0.99f});
    EXPECT_TRUE(code->passwordInput.empty()) << "below the top adds nothing";
    EXPECT_TRUE(log.Contains(" drag end: "));
    code->ScrollRectDragEnd({0.0f, 1.03f});
    EXPECT_EQ(code->passwordInput.size(), 1u);
}

TEST_F(DebugCodeInputTest, ADebugObjectMadeWhileTheModeIsOnShowsWhenItStarts) {
    mode->EnableDebugMode();
    engine::scene::Object* made = engine::scene::CreateObject("LateDebugObject");
    made->AddComponent<DebugModeObject>();
    app.runFrames(1);
    EXPECT_TRUE(made->activeInHierarchy());
    engine::scene::Object* hidden = engine::scene::CreateObject("Hidden");
    mode->DisableDebugmode();
    // Added after the switch-off, so this object has to read the mode when it starts; it gets no
    // later change to react to.
    hidden->AddComponent<DebugModeObject>();
    app.runFrames(1);
    EXPECT_FALSE(hidden->activeInHierarchy());
    EXPECT_FALSE(made->activeInHierarchy());
}

}  // namespace
}  // namespace game::devtools
