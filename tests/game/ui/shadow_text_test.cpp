// The shadowed label: its plate is the rendered text plus 70 by 37 canvas units, and follows
// the text into another language.

#include "game/ui/menus/shadow_text.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using ShadowTextTest = test::MenuPageTest;

TEST_F(ShadowTextTest, ThePlateFitsTheTextInEveryLanguage) {
    auto& shadow = canvas->Canvas().Root().Add<ShadowText>("menu.stats_cleared", "Shadow");
    shadow.SetSize({900.0f, 120.0f});
    shadow.UpdateText();
    const glm::vec2 english = shadow.baseText->PreferredSize();
    EXPECT_NEAR(shadow.shadow->Size().x, english.x + ShadowText::EXTRA_WIDTH, 0.01f);
    EXPECT_NEAR(shadow.shadow->Size().y, english.y + ShadowText::EXTRA_HEIGHT, 0.01f);

    SwitchLanguage("de");
    const glm::vec2 german = shadow.baseText->PreferredSize();
    EXPECT_NE(german.x, english.x);
    EXPECT_NEAR(shadow.shadow->Size().x, german.x + ShadowText::EXTRA_WIDTH, 0.01f);
}

}  // namespace
}  // namespace game::ui::menus
