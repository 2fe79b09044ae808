// The busy indicator turns clockwise at 280 degrees per second of real time, also while the
// game's clock is stopped.

#include "game/ui/menus/spinner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using SpinnerTest = test::MenuPageTest;

TEST_F(SpinnerTest, TurnsClockwiseOnRealTimeWhileTheGameIsPaused) {
    auto& spinner = canvas->Canvas().Root().Add<Spinner>("Spinner");
    engine::core::Time::SetTimeScale(0.0f);
    Frame();
    const float start = spinner.Angle();
    Wait(0.5f);
    engine::core::Time::SetTimeScale(1.0f);
    const float turned = std::remainder(spinner.Angle() - start, 360.0f);
    EXPECT_NEAR(turned, Spinner::DEGREES_PER_SECOND * 0.5f, 12.0f);
    EXPECT_LT(turned, 0.0f) << "clockwise";
}

}  // namespace
}  // namespace game::ui::menus
