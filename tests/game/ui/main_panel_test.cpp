// The main menu's and the options page's switches in the scene as the game builds it: a tap
// on a switch stores the option in the preference store (SQLite, in the test's data folder)
// and changes what the game does at once, and after a restart from that data folder the
// game starts with the option and the switch shows it. A device without haptics or without
// an accelerometer has no row for them, and the tilt options are then stored as off.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/recording_haptics_backend.h"
#include "game/flip/coin_audio.h"
#include "game/graphics/graphics_detect.h"
#include "game/ui/menus/main_panel.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/master_button.h"
#include "game/ui/widgets/toggle_switcher.h"
#include "game/ui/widgets/ui_panel.h"
#include "tests/game/ui/menu_scene_fixture.h"

namespace game::ui::menus {
namespace {

using game::flip::GameState;
using game::state::GameData;
using widgets::ToggleSwitcher;

using OptionsTest = test::MenuSceneTest;

struct OptionCase {
    const char* name;
    ToggleSwitcher* MainPanel::*toggle;
    bool onOptionsPage;
    /// The stored setting.
    std::function<int()> stored;
    /// What the game does now, as the switch's level.
    std::function<int(const OptionsTest&)> inEffect;
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class OptionSwitchTest : public OptionsTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionSwitchTest, ATapStoresTheOptionAppliesItAtOnceAndAfterARestart) {
    const OptionCase& c = GetParam();
    StartInCoinView();
    const int before = c.stored();
    ASSERT_EQ(c.inEffect(*this), before) << "the stored option is not in effect at start";
    Tap(panel()->masterButton);
    if (c.onOptionsPage)
        Tap(panel()->FindByKey("menu.options"));
    ToggleSwitcher* toggle = panel()->*c.toggle;
    ASSERT_EQ(toggle->Level(), before) << "the switch does not show the stored option";

    Tap(toggle);
    const int after = 1 - before;
    EXPECT_EQ(toggle->Level(), after);
    EXPECT_EQ(c.stored(), after);
    EXPECT_EQ(c.inEffect(*this), after) << "the option waits for something to apply it";

    Restart();
    EXPECT_EQ(c.stored(), after) << "the store did not keep the option";
    EXPECT_EQ(c.inEffect(*this), after) << "the game did not start with the stored option";
    EXPECT_EQ((panel()->*c.toggle)->Level(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, OptionSwitchTest,
    ::testing::Values(
        OptionCase{"Sound", &MainPanel::audioToggle, false, [] { return GameData::audioEnabled; },
                   [](const OptionsTest& t) { return t.MasterDb() == 0.0f ? 1 : 0; }},
        OptionCase{"Haptics", &MainPanel::hapticsToggle, false,
                   [] { return GameData::hapticsEnabled; },
                   [](const OptionsTest&) {
                       return engine::platform::Haptics::IsActive() ? 1 : 0;
                   }},
        OptionCase{"TiltToFlip", &MainPanel::accelerometerToggle, false,
                   [] { return GameData::accelerometerEnabled; },
                   [](const OptionsTest&) { return GameData::accelerometerEnabled; }},
        OptionCase{"TiltView", &MainPanel::tiltViewToggle, false,
                   [] { return GameData::tiltViewEnabled; },
                   [](const OptionsTest&) { return GameData::tiltViewEnabled; }},
        OptionCase{"ShowResult", &MainPanel::showResultToggle, true,
                   [] { return GameData::showResult; },
                   [](const OptionsTest&) {
                       return game::flip::CoinSceneManager::instance->showResult ? 1 : 0;
                   }},
        OptionCase{"FastForward", &MainPanel::fastForwardToggle, true,
                   [] { return GameData::fastForwardEnabled; },
                   [](const OptionsTest&) {
                       return game::flip::CoinSceneManager::instance
                                      ->GetComponent<game::flip::FastForward>()
                                      ->fastForwardEnabled
                                  ? 1
                                  : 0;
                   }},
        OptionCase{"ExtraStrength", &MainPanel::extraStrengthToggle, true,
                   [] { return GameData::extraStrengthEnabled; },
                   [](const OptionsTest&) {
                       // The strongest launch doubles (3.1 to 6.2) with extra strength.
                       return game::flip::SwipeManager::instance->maxStrength > 4.0f ? 1 : 0;
                   }},
        OptionCase{"Graphics", &MainPanel::graphicsLevelToggle, true,
                   [] { return GameData::lastGraphicsLevel; },
                   [](const OptionsTest&) {
                       return game::graphics::GraphicsDetect::instance->curGraphicsLevel;
                   }}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

TEST_F(OptionsTest, ADeviceWithoutHapticsOrAccelerometerShowsNoRowsForThemAndStoresTiltOff) {
    engine::platform::Haptics::Install<engine::platform::RecordingHapticsBackend>(
        engine::platform::HapticsCapabilities{false, false, false, 0});
    StoreReturningPlayer();
    GameData::accelerometerEnabled = 1;
    GameData::tiltViewEnabled = 1;
    GameData::SaveAccelerometerSettings();
    GameData::SaveTiltViewSettings();
    input->SetHasAccelerometer(false);
    StartReady();

    EXPECT_FALSE(panel()->hapticsToggle->Parent()->IsVisible());
    EXPECT_FALSE(panel()->accelerometerToggle->Parent()->IsVisible());
    EXPECT_FALSE(panel()->tiltViewToggle->Parent()->IsVisible());
    EXPECT_TRUE(panel()->audioToggle->Parent()->IsVisible());
    Restart();
    EXPECT_EQ(GameData::accelerometerEnabled, 0);
    EXPECT_EQ(GameData::tiltViewEnabled, 0);
}

}  // namespace
}  // namespace game::ui::menus
