// The level control: a finger sliding across lights the notches up to the one under it and
// ticks once per notch entered; a level set from code lights them silently.

#include "game/ui/menus/level_setter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using LevelSetterTest = test::MenuPageTest;

glm::vec2 Centre(const LevelNotch& notch) {
    return (notch.ScreenRect().min + notch.ScreenRect().max) * 0.5f;
}

TEST_F(LevelSetterTest, SlidingAcrossLightsUpToTheFingerAndTicksOncePerNotch) {
    auto& setter = canvas->Canvas().Root().Add<LevelSetter>(5, "Setter");
    std::vector<int> reported;
    auto connection = setter.adjusted.Connect([&](int n) { reported.push_back(n); });
    Frame();
    const auto& notches = setter.levelNotches;
    ASSERT_EQ(notches.size(), 5u);

    engine::ui::Canvas& ui = canvas->Canvas();
    ui.PointerDown(Centre(*notches[0]));
    // Small steps: several moves inside one notch tick it once.
    const glm::vec2 from = Centre(*notches[0]), to = Centre(*notches[3]);
    for (int i = 1; i <= 30; ++i) ui.PointerMove(from + (to - from) * (float(i) / 30.0f));
    ui.PointerUp(to);
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(setter.Ticks(), 4);
    EXPECT_EQ(setter.Level(), 3);
    for (const LevelNotch* notch : notches)
        EXPECT_EQ(notch->Color(), notch->notchNum <= 3 ? notch->onColor : notch->offColor)
            << "notch " << notch->notchNum;

    reported.clear();
    setter.SetInitialLevel(1);
    EXPECT_EQ(reported, (std::vector<int>{1}));
    EXPECT_EQ(setter.Ticks(), 4) << "no tick for a level set from code";
    EXPECT_EQ(notches[2]->Color(), notches[2]->offColor);
}

}  // namespace
}  // namespace game::ui::menus
