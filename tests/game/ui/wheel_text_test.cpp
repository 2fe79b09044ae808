// The rolling line: UpdateKey puts the previous key on the outgoing line and the new one on
// the incoming line, and the roll's direction follows the step.

#include "game/ui/menus/wheel_text.h"

#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using WheelTextTest = test::MenuPageTest;

TEST_F(WheelTextTest, TheNewKeyRollsInFromTheSideOfTheStep) {
    auto& wheel = canvas->Canvas().Root().Add<WheelText>("Wheel");
    wheel.SetSize({600.0f, 80.0f});
    wheel.UpdateKey("floor.wood");
    wheel.UpdateKey("floor.ice");
    EXPECT_EQ(wheel.curKey, "floor.ice");
    const auto* localization = localization::LocalizationManager::instance;
    EXPECT_EQ(wheel.text->Text(), localization->GetLocalizedValue("floor.wood"));
    EXPECT_EQ(wheel.altText->Text(), localization->GetLocalizedValue("floor.ice"));

    wheel.NextText();
    Frame();
    Frame();
    // Forwards: the new line starts below the old one and moves up into its place.
    EXPECT_LT(wheel.altText->ScreenRect().max.y, wheel.text->ScreenRect().max.y);
    Wait(WheelText::ROLL_SECONDS + 0.05f);
    EXPECT_FLOAT_EQ(wheel.Progress(), 1.0f);
    EXPECT_NEAR(wheel.altText->ScreenRect().min.y, wheel.ScreenRect().min.y, 0.5f);
    EXPECT_FLOAT_EQ(wheel.altText->Alpha(), 1.0f);

    wheel.PrevText();
    Frame();
    Frame();
    EXPECT_GT(wheel.altText->ScreenRect().min.y, wheel.text->ScreenRect().min.y)
        << "backwards, the new line comes from above";
}

}  // namespace
}  // namespace game::ui::menus
