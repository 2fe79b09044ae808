// A button in the game as it is built: a tap on it through the device's touch input runs its
// listener once and gives the menu's tap sound and the light haptic, and the touch belongs
// to the interface, so the coin behind it is neither tapped nor flipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::ui::widgets {
namespace {

using engine::platform::HapticEvent;
using engine::platform::HapticPreset;

class ButtonInSceneTest : public game::flip::test::CoinSceneTest {};

TEST_F(ButtonInSceneTest, ATapGivesTheMenuTapSoundAndHapticAndNeverReachesTheCoin) {
    StartReady();
    ASSERT_NE(InterfaceCanvas::instance, nullptr);
    engine::ui::Canvas& canvas = InterfaceCanvas::instance->Canvas();
    auto& button = canvas.Root().Add<StandardButton>("Test");
    button.SetSize({400.0f, 200.0f});
    int clicks = 0;
    button.AddClickListener([&] { ++clicks; });
    app.runFrames(1);
    canvas.Update();
    const std::vector<std::string> soundsBefore = menu()->menuAudioPlayed;
    haptics->ClearEvents();

    Touch(button.ScreenRect().Center(), 0.1f);
    app.runFrames(2);

    EXPECT_EQ(clicks, 1);
    std::vector<std::string> sounds(menu()->menuAudioPlayed.begin() + soundsBefore.size(),
                                    menu()->menuAudioPlayed.end());
    EXPECT_EQ(sounds, std::vector<std::string>{"buttonTap"}) << "one tap sound, no coin sounds";
    EXPECT_EQ(std::count_if(haptics->Events().begin(), haptics->Events().end(),
                            [](const HapticEvent& e) {
                                return e.kind == HapticEvent::Kind::PRESET &&
                                       e.preset == HapticPreset::SELECTION;
                            }),
              1);
    EXPECT_FALSE(controller()->isFlipping);
    EXPECT_FALSE(menu()->coinMenuOpen) << "the coin behind the button was not tapped";
}

}  // namespace
}  // namespace game::ui::widgets
