// The environment chooser's wheels in the scene: shown only in the chooser, the arrows step
// the catalogue's surroundings and floors forward and back (wrapping), the names follow,
// and right to left (also after a change of language) the "next" arrows lie on the left.

#include "game/ui/menus/env_view.h"
#include "game/ui/menus/wheel_text.h"

#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "game/content/environment_picker.h"
#include "game/localization/localization_manager.h"
#include "game/ui/widgets/button.h"
#include "tests/game/ui/menu_scene_fixture.h"

namespace game::ui::menus {
namespace {

class EnvViewTest : public test::MenuSceneTest {
  protected:
    EnvView* view() const { return EnvView::instance; }
    game::content::EnvironmentPicker* picker() const {
        return game::content::EnvironmentPicker::instance;
    }
    static std::string Name(const std::string& key) {
        return localization::LocalizationManager::instance->GetLocalizedValue(key);
    }
};

TEST_F(EnvViewTest, TheArrowsStepTheSurroundingsAndFloorsAndTheNamesFollow) {
    StartReady();
    ASSERT_NE(view(), nullptr);
    EXPECT_FALSE(view()->IsShown()) << "the wheels show outside the chooser";
    controller()->EnvSwiped();
    Settle();
    ASSERT_EQ(controller()->curState, GameState::ENV);
    EXPECT_TRUE(view()->IsShown());
    const int envs = int(picker()->environments.size());
    const int floors = int(picker()->floors.size());
    ASSERT_GT(envs, 1);
    ASSERT_GT(floors, 1);

    // Next lies in the reading direction, also after the language changes to one read
    // right to left.
    auto nextIsLeft = [&] {
        canvas().Update();
        return view()->nextEnvButton->ScreenRect().Center().x <
               view()->prevEnvButton->ScreenRect().Center().x;
    };
    EXPECT_FALSE(nextIsLeft());
    localization::LocalizationManager::instance->SwitchLang("ar");
    app.runFrames(2);
    EXPECT_TRUE(nextIsLeft());

    const int env = picker()->envIndex;
    Tap(view()->nextEnvButton);
    RunFor(1.0f);
    EXPECT_EQ(picker()->envIndex, (env + 1) % envs);
    EXPECT_EQ(view()->envText->Text(), Name(picker()->CurrentEnvironment().name));
    EXPECT_EQ(view()->envText->Text(), "الغرفة ليلاً") << "in the new language";
    // The new name rolled in from the side of the step and came to rest.
    EXPECT_EQ(view()->envWheel->Direction(), 1);
    EXPECT_FLOAT_EQ(view()->envWheel->Progress(), 1.0f);

    const int floor = picker()->floorIndex;
    Tap(view()->prevFloorButton);
    RunFor(1.0f);
    EXPECT_EQ(picker()->floorIndex, (floor + floors - 1) % floors) << "back from the first wraps";
    EXPECT_EQ(view()->floorText->Text(), Name(picker()->CurrentFloor().name));
    EXPECT_EQ(view()->floorWheel->Direction(), -1) << "a step back rolls the other way";

    Back();
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    EXPECT_FALSE(view()->IsShown());
}

}  // namespace
}  // namespace game::ui::menus
