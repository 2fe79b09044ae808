// The title's reflection: its angles advance at rotSpeed degrees per second, and the matrix
// applies them z first, then x, then y.

#include "game/ui/menus/tossmere_title.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using TossmereTitleTest = test::MenuPageTest;

TEST_F(TossmereTitleTest, TheReflectionTurnsAtItsSpeedsInZxyOrder) {
    // z first takes x to y, then x takes y to z; the other order would leave x to z as y.
    const glm::vec4 turned = TossmereTitle::EnvMatrix({90.0f, 0.0f, 90.0f}) *
                             glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 1.0f, 1e-5f);
    EXPECT_EQ(TossmereTitle::EnvMatrix({10.0f, 20.0f, 30.0f})[3], glm::vec4(0, 0, 0, 1))
        << "no translation";

    auto* title = interface->AddComponent<TossmereTitle>();
    Frame();
    const glm::vec4 start = title->curRot;
    Wait(1.0f);
    const glm::vec4 advanced = title->curRot - start;
    EXPECT_NEAR(advanced.x, 10.0f, 0.5f);
    EXPECT_NEAR(advanced.y, 5.5f, 0.3f);
    EXPECT_NEAR(advanced.z, -8.0f, 0.4f);
    const glm::mat4 expected = TossmereTitle::EnvMatrix(glm::vec3(title->curRot));
    EXPECT_EQ(title->envMatrix, expected);
}

}  // namespace
}  // namespace game::ui::menus
