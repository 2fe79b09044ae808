// The button family pressed through a real canvas: a click runs its listeners once and
// gives the tap feedback (the light haptic, or what the menu controller installs), a press
// shrinks the background and a release brings it back, and a disabled button ignores the
// finger.

#include "game/ui/widgets/button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/haptics.h"
#include "engine/platform/recording_haptics_backend.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/flip/haptics_manager.h"
#include "game/state/game_data.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/state/isolated_settings.h"

namespace game::ui::widgets {
namespace {

using engine::platform::HapticEvent;
using engine::platform::HapticPreset;
using engine::platform::Haptics;
using engine::platform::RecordingHapticsBackend;

// Drives a StandardButton with pointer events on a canvas and checks what follows: listener
// counts, recorded haptics, background scale and alpha. The fixture installs a recording haptics
// backend, turns haptics on and adds one button whose listener raises clicks. A test sends pointer
// events at the button's rectangle, runs frames when it needs an animation to finish, then reads
// the results. Rectangles are read after canvas.Update, so a test that adds elements must call it
// again before aiming at them.
class ButtonTest : public game::state::test::IsolatedSettings, public engine::test::EngineTest {
  protected:
    ButtonTest() : device(Haptics::Install<RecordingHapticsBackend>()) {
        // The shared state outlives a single test, so it is reset here and again in the
        // destructor, to keep one test's haptics manager from carrying over into the next.
        game::flip::HapticsManager::ResetSharedState();
        state::GameData::hapticsEnabled = 1;
        game::flip::AddHapticsManager(*Make("Haptics"), {});
        canvas.SetScreen({1080, 1920});
        button = &canvas.Root().Add<StandardButton>("Ok");
        button->SetSize({400.0f, 160.0f});
        button->AddClickListener([this] { ++clicks; });
        app.runFrames(1);
        // Drops whatever the setup frame recorded, so TapHaptics counts only what the test's own
        // clicks cause.
        device.ClearEvents();
        canvas.Update();
    }
    ~ButtonTest() override {
        game::flip::HapticsManager::ResetSharedState();
        // The device reference must not be used after this, as the backend it was bound to is no
        // longer the installed one.
        Haptics::SetBackend(nullptr);
    }

    glm::vec2 Centre() const { return button->ScreenRect().Center(); }
    void Click(glm::vec2 at) {
        canvas.PointerDown(at);
        canvas.PointerUp(at);
    }
    // Counts only SELECTION presets, so zero means no tap haptic, not that the device recorded
    // nothing.
    int TapHaptics() const {
        return int(std::count_if(device.Events().begin(), device.Events().end(),
                                 [](const HapticEvent& e) {
                                     return e.kind == HapticEvent::Kind::PRESET &&
                                            e.preset == HapticPreset::SELECTION;
                                 }));
    }

    RecordingHapticsBackend& device;
    engine::ui::Canvas canvas;
    StandardButton* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, AClickRunsTheListenersOnceWithOneLightHaptic) {
    Click(Centre());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(TapHaptics(), 1);
    // The max corner plus 20 on both axes lies outside the rectangle, so both counts must stay at
    // 1.
    Click(button->ScreenRect().max + glm::vec2(20.0f));
    EXPECT_EQ(clicks, 1) << "a click beside the button is not on it";
    EXPECT_EQ(TapHaptics(), 1);
}

TEST_F(ButtonTest, InstalledTapFeedbackReplacesTheBareHapticUntilItsOwnerLeaves) {
    std::vector<std::string> played;
    // Only the address of this local matters: it identifies the owner, and its value is never
    // read.
    int owner = 0;
    // The callback holds played by reference, so it has to be uninstalled before this test
    // returns.
    InstallTapFeedback(&owner, [&] { played.push_back("buttonTap"); });
    Click(Centre());
    EXPECT_EQ(played, std::vector<std::string>{"buttonTap"});
    EXPECT_EQ(TapHaptics(), 0) << "the installed feedback plays its own haptic";
    int stranger = 0;
    UninstallTapFeedback(&stranger);
    Click(Centre());
    EXPECT_EQ(played.size(), 2u) << "only the owner uninstalls it";
    UninstallTapFeedback(&owner);
    Click(Centre());
    EXPECT_EQ(played.size(), 2u);
    // Of the three clicks, the first two went to the installed feedback; only the third falls back
    // to the bare haptic.
    EXPECT_EQ(TapHaptics(), 1);
}

TEST_F(ButtonTest, PressShrinksAndDarkensTheBackgroundAndReleaseRestoresIt) {
    EXPECT_FLOAT_EQ(button->Background().Color().a, 0.25f);
    canvas.PointerDown(Centre());
    app.runFrames(10);  // past the 0.08 s press
    EXPECT_FLOAT_EQ(button->BackgroundScale(), StandardButton::PRESSED_SCALE);
    EXPECT_FLOAT_EQ(button->Background().Color().a, 0.42f);
    canvas.Update();
    // The scale reaches the background's rectangle on the canvas update, while the button's own
    // rectangle, the one being pressed, stays wider.
    EXPECT_LT(button->Background().ScreenRect().Width(), button->ScreenRect().Width());
    canvas.PointerUp(Centre());
    app.runFrames(20);  // past the 0.3 s release
    EXPECT_FLOAT_EQ(button->BackgroundScale(), 1.0f);
    EXPECT_FLOAT_EQ(button->Background().Color().a, 0.25f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, APressThatSlidesOffAndLiftsOutsideNeverClicksAndComesBack) {
    canvas.PointerDown(Centre());
    app.runFrames(10);
    EXPECT_FLOAT_EQ(button->BackgroundScale(), StandardButton::PRESSED_SCALE);
    const glm::vec2 outside = button->ScreenRect().max + glm::vec2(100.0f);
    // The move comes before the release, so the button sees the finger leave while it is still
    // down.
    canvas.PointerMove(outside);
    canvas.PointerUp(outside);
    app.runFrames(20);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(TapHaptics(), 0);
    EXPECT_FALSE(button->PointerIsDown());
    EXPECT_FLOAT_EQ(button->BackgroundScale(), 1.0f);
}

// The release arrives while the button is disabled, so it neither clicks nor starts the way back,
// and twenty frames later the scale is still the pressed one. It takes a whole new click after
// enabling to restore it, and that click is the only one counted.
TEST_F(ButtonTest, DisablingMidPressKeepsThePressLookUntilEnabledAndReleased) {
    canvas.PointerDown(Centre());
    app.runFrames(10);
    button->SetDisabled(true);
    canvas.PointerUp(Centre());
    app.runFrames(20);
    EXPECT_FLOAT_EQ(button->BackgroundScale(), StandardButton::PRESSED_SCALE);
    EXPECT_EQ(clicks, 0);
    button->SetDisabled(false);
    Click(Centre());
    app.runFrames(20);
    EXPECT_FLOAT_EQ(button->BackgroundScale(), 1.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ADisabledButtonShowsAtHalfAlphaAndIgnoresTheFinger) {
    button->SetDisabled(true);
    EXPECT_FLOAT_EQ(button->Alpha(), 0.5f);
    canvas.PointerDown(Centre());
    app.runFrames(10);
    EXPECT_FLOAT_EQ(button->BackgroundScale(), 1.0f) << "no press feedback";
    canvas.PointerUp(Centre());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(TapHaptics(), 0);
    button->SetDisabled(false);
    EXPECT_FLOAT_EQ(button->Alpha(), 1.0f);
    Click(Centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, KindsFollowTheirOwnClickRules) {
    auto& arrow = canvas.Root().Add<StandardButton>("Arrow", StandardButton::Kind::ARROW);
    arrow.SetSize({100.0f, 100.0f});
    // At 600 and -600 with a height of 100, the arrow and the master cannot overlap, so each click
    // reaches just the one it is aimed at.
    arrow.SetPosition({0.0f, 600.0f});
    int arrowClicks = 0, tapped = 0;
    arrow.AddClickListener([&] { ++arrowClicks; });
    arrow.onArrowTapped = [&] { ++tapped; };
    auto& master = canvas.Root().Add<StandardButton>("Master", StandardButton::Kind::MASTER);
    master.SetSize({100.0f, 100.0f});
    master.SetPosition({0.0f, -600.0f});
    int masterClicks = 0;
    master.AddClickListener([&] { ++masterClicks; });
    // Gives the two new buttons their screen rectangles before the clicks below aim at their
    // centres.
    canvas.Update();

    arrow.SetDisabled(true);
    Click(arrow.ScreenRect().Center());
    EXPECT_EQ(arrowClicks, 0);
    EXPECT_EQ(tapped, 1) << "a disabled arrow still plays its tapped animation";

    master.SetDisabled(true);
    Click(master.ScreenRect().Center());
    EXPECT_EQ(masterClicks, 1) << "the master button's click has no disabled check";
    // This covers both clicks above: neither the disabled arrow nor the master gave the tap
    // haptic.
    EXPECT_EQ(TapHaptics(), 0) << "the master's feedback comes from its own Pressed";
}

TEST_F(ButtonTest, AlphaPresetsSetTheRestAndPressedAlphas) {
    struct Case {
        StandardButton::Preset preset;
        float rest, pressed;
    };
    for (const Case& c : {Case{StandardButton::Preset::DEFAULT, 0.25f, 0.42f},
                          Case{StandardButton::Preset::MAKER, 0.9f, 1.0f},
                          Case{StandardButton::Preset::MORE_OPAQUE, 0.4f, 0.57f},
                          Case{StandardButton::Preset::COIN, 0.6f, 0.72f},
                          Case{StandardButton::Preset::UNDERLAY, 0.48f, 0.56f}}) {
        // Built without a canvas and with no frame run, so the rest alpha must already be on the
        // background when the constructor returns.
        StandardButton b("B", StandardButton::Kind::STANDARD, c.preset);
        EXPECT_FLOAT_EQ(b.UnpressedAlpha(), c.rest);
        EXPECT_FLOAT_EQ(b.PressedAlpha(), c.pressed);
        EXPECT_FLOAT_EQ(b.Background().Color().a, c.rest);
    }
}

}  // namespace
}  // namespace game::ui::widgets
