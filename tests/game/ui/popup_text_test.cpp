// The message bubble: its plate takes the new text's width before the first frame of the
// animation, which fades it in, holds it and fades it away on real time.

#include "game/ui/menus/popup_text.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using PopupTextTest = test::MenuPageTest;

TEST_F(PopupTextTest, ALongerMessageWidensThePlateBeforeItShowsAndItGoesAwayAgain) {
    auto* bubble = interface->AddComponent<PopupText>();
    Frame();
    bubble->StartPopup("game.heads");
    const float shortWidth = bubble->bg->Size().x;
    EXPECT_NEAR(shortWidth, bubble->message->PreferredSize().x + bubble->padding, 0.5f);
    EXPECT_TRUE(log.Contains("detected width: "));
    Wait(0.5f);
    EXPECT_FLOAT_EQ(bubble->bg->Alpha(), 1.0f);

    bubble->StartPopup("menu.stats_clear_permanent_warning");
    EXPECT_GT(bubble->bg->Size().x, shortWidth + 100.0f);
    EXPECT_LT(bubble->bg->Alpha(), 0.01f) << "the animation starts over";
    Wait(PopupText::FADE_IN + PopupText::HOLD + PopupText::FADE_OUT + 0.1f);
    EXPECT_FALSE(bubble->IsShowing());
    EXPECT_FALSE(bubble->bg->IsVisible());
}

}  // namespace
}  // namespace game::ui::menus
