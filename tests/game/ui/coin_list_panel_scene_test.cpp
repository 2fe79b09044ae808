// The coin list in the game as it is built, with the whole catalogue: it shows on the frame
// after it is asked for, a tap on a coin of another country closes it and makes that coin
// current (highlighted once its body is in), and the wheel and the keyboard focus scroll it to
// its last coin.

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "game/content/coin_picker.h"
#include "game/ui/menus/coin_list_panel.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/smooth_scroll_view.h"
#include "game/ui/widgets/ui_panel.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::ui::menus {
namespace {

using game::content::CoinPicker;
using game::ui::widgets::InterfaceCanvas;
using game::ui::widgets::UIPanel;

class CoinListInSceneTest : public game::flip::test::CoinSceneTest {
  protected:
    CoinListPanel* OpenList() {
        StartReady();
        CoinListPanel* panel = CoinListPanel::instance;
        EXPECT_NE(panel, nullptr);
        menu()->OpenCoinList(false);
        app.runFrames(1);
        // The opening transition's first frame is the next one: the page is shown and has
        // begun to settle from in front of the scene (its fade follows a beat later).
        EXPECT_TRUE(panel->Page()->IsVisible());
        EXPECT_LT(panel->Page()->Scale(), 1.04f);
        EXPECT_GT(panel->Page()->Scale(), 1.0f);
        app.runUntil([&] { return panel->Page()->Alpha() >= 1.0f; }, 2.0f);
        Canvas().Update();
        return panel;
    }
    engine::ui::Canvas& Canvas() { return InterfaceCanvas::instance->Canvas(); }

    // Scrolls the list so element's middle is in the middle of the view.
    void Centre(CoinListPanel& panel, const engine::ui::Element& element) {
        auto& view = *panel.ScrollRect();
        const float shift =
            (view.ScreenRect().Center().y - element.ScreenRect().Center().y) / Canvas().ScaleFactor();
        view.SetScrollOffset(view.ScrollOffset() + glm::vec2(0.0f, shift));
        Canvas().Update();
    }
};

TEST_F(CoinListInSceneTest, TappingACoinOfAnotherCountryClosesTheListAndMakesItCurrent) {
    CoinListPanel* panel = OpenList();
    ASSERT_NE(panel, nullptr);
    const auto& coins = CoinPicker::instance->coinInfos;
    ASSERT_EQ(panel->coinButtons.size(), coins.size());
    const std::string startCountry = coins[std::size_t(CoinPicker::instance->curCoinIndex)].country;
    const CountryBar* other = nullptr;
    for (const CountryBar* header : panel->countryBars)
        if (header->country != startCountry && header->country == "jpn")
            other = header;
    ASSERT_NE(other, nullptr);
    const CoinBar* chosen = other->coinBars.back();
    Centre(*panel, *chosen);
    ASSERT_TRUE(panel->ScrollRect()->ScreenRect().Contains(chosen->ScreenRect().Center()));

    Touch(chosen->ScreenRect().Center(), 0.1f);

    EXPECT_EQ(menu()->menuState, game::ui::menus::MenuState::MAIN);
    EXPECT_FALSE(panel->IsOpen());
    ASSERT_TRUE(app.runUntil([&] { return CoinPicker::instance->curCoinIndex == chosen->index &&
                                          panel->lastID == chosen->index; },
                             10.0f))
        << "current " << CoinPicker::instance->curCoinIndex << ", highlighted " << panel->lastID;
    EXPECT_TRUE(chosen->IsSelected());
    int highlighted = 0;
    for (const CoinBar* bar : panel->coinButtons) highlighted += bar->IsSelected();
    EXPECT_EQ(highlighted, 1);
    EXPECT_FALSE(controller()->isFlipping) << "the tap belonged to the list, not the coin";
}

TEST_F(CoinListInSceneTest, TheWheelScrollsTheWholeCatalogueToItsLastCoin) {
    CoinListPanel* panel = OpenList();
    ASSERT_NE(panel, nullptr);
    auto& view = *panel->ScrollRect();
    const engine::ui::Element& content = *panel->Content();
    const engine::ui::Element& last = content.Child(content.ChildCount() - 1);
    ASSERT_NE(dynamic_cast<const CoinBar*>(&last), nullptr) << "a country's coins end the list";
    EXPECT_FALSE(view.ScreenRect().Overlaps(last.ScreenRect()));

    // Quick wheel steps, a frame apart, as a mouse gives them; then the glide settles.
    for (int i = 0; i < 400 && view.ScrollOffset().y < view.MaxScroll().y - 0.5f; ++i) {
        Canvas().Scroll(view.ScreenRect().Center(), {0.0f, -3.0f});
        app.runFrames(1);
    }
    app.runFrames(60);
    Canvas().Update();

    EXPECT_NEAR(view.ScrollOffset().y, view.MaxScroll().y, 0.5f);
    EXPECT_GT(view.MaxScroll().y, 10000.0f) << "sixty coins and their headers";
    const engine::ui::Rect shown = view.ScreenRect();
    EXPECT_GE(last.ScreenRect().min.y, shown.min.y - 0.5f);
    EXPECT_LE(last.ScreenRect().max.y, shown.max.y + 0.5f);
}

TEST_F(CoinListInSceneTest, TheKeyboardFocusMovingDownBringsEachBarIntoView) {
    CoinListPanel* panel = OpenList();
    ASSERT_NE(panel, nullptr);
    auto& focus = InterfaceCanvas::instance->Focus();
    const auto& view = *panel->ScrollRect();
    focus.SetFocus(panel->coinButtons[std::size_t(CoinPicker::instance->curCoinIndex)]);
    // Down through the rest of the list, one key press a few frames apart.
    const engine::ui::Element* previous = nullptr;
    int moves = 0;
    for (; moves < 80 && focus.Move(engine::ui::FocusDirection::DOWN); ++moves) {
        app.runFrames(3);
        Canvas().Update();
        const engine::ui::Element* focused = focus.Focused();
        ASSERT_NE(focused, nullptr);
        ASSERT_NE(focused, previous);
        EXPECT_GE(focused->ScreenRect().min.y, view.ScreenRect().min.y - 0.5f) << moves;
        EXPECT_LE(focused->ScreenRect().max.y, view.ScreenRect().max.y + 0.5f) << moves;
        previous = focused;
    }
    EXPECT_GT(moves, 5) << "the focus went down the list";
    const engine::ui::Element& last = panel->Content()->Child(panel->Content()->ChildCount() - 1);
    EXPECT_EQ(focus.Focused(), &last) << "it reached the last coin";
}

}  // namespace
}  // namespace game::ui::menus
