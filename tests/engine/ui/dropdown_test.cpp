#include "engine/ui/dropdown.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/fake_text_layouter.h"

namespace engine::ui {
namespace {

// A 600 × 100 dropdown of three options centred on the reference screen (scale 1), over a
// button to its left that counts its clicks.
class DropdownTest : public ::testing::Test {
  protected:
    DropdownTest() {
        canvas.SetScreen({1080, 1920});
        beneath = &canvas.Root().Add<Element>("beneath");
        beneath->SetAnchor({0.0f, 0.0f});
        beneath->SetPosition({100.0f, 800.0f});
        beneath->SetSize({150.0f, 150.0f});
        beneath->SetRaycastTarget(true);
        beneath->On(PointerEventType::CLICK, [this](const PointerEvent&) { ++beneathClicks; });
        dropdown = &canvas.Root().Add<Dropdown>(text, "dropdown");
        dropdown->SetSize({600.0f, 100.0f});
        dropdown->SetOptions({"Low", "Medium", "High"});
        dropdown->valueChanged.Connect([this](int v) { changes.push_back(v); }).Release();
        canvas.Update();
    }
    void Tap(glm::vec2 at) {
        canvas.PointerDown(at);
        canvas.PointerUp(at);
    }
    void Press(KeyCode key) {
        KeyEvent event;
        event.key = key;
        canvas.KeyDown(event);
    }
    glm::vec2 OptionCentre(int index) {
        // Options stack down from the list's top, itemHeight each.
        const Rect list = dropdown->List()->ScreenRect();
        return {list.Center().x, list.max.y - (float(index) + 0.5f) * 96.0f};
    }

    std::shared_ptr<test::FakeTextLayouter> text = std::make_shared<test::FakeTextLayouter>();
    Canvas canvas;
    Element* beneath = nullptr;
    Dropdown* dropdown = nullptr;
    std::vector<int> changes;
    int beneathClicks = 0;
};

TEST_F(DropdownTest, TapOpensTheListOverEverythingAndAnOptionTapChoosesIt) {
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(dropdown->Caption().Text(), "Low");
    Tap(dropdown->ScreenRect().Center());
    ASSERT_TRUE(dropdown->IsOpen());
    EXPECT_FALSE(dropdown->OpensUpward());
    // Below the button, as wide as it, drawn after (over) every other element.
    const Rect list = dropdown->List()->ScreenRect();
    EXPECT_FLOAT_EQ(list.max.y, dropdown->ScreenRect().min.y);
    EXPECT_FLOAT_EQ(list.Width(), dropdown->ScreenRect().Width());
    EXPECT_FLOAT_EQ(list.Height(), 3 * 96.0f);
    // The ray cast sees the open list's layer anywhere on the screen.
    EXPECT_TRUE(canvas.Hit({1000.0f, 100.0f}));
    EXPECT_NE(canvas.Raycast(beneath->ScreenRect().Center()), beneath);

    Tap(OptionCentre(2));
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(dropdown->Caption().Text(), "High");
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_FALSE(canvas.Hit({1000.0f, 100.0f}));
}

TEST_F(DropdownTest, TapOutsideClosesWithoutReachingWhatIsBeneath) {
    Tap(dropdown->ScreenRect().Center());
    ASSERT_TRUE(dropdown->IsOpen());
    Tap(beneath->ScreenRect().Center());
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(beneathClicks, 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(canvas.KeyboardFocus(), nullptr);
    // Closed, the button beneath is reachable again.
    Tap(beneath->ScreenRect().Center());
    EXPECT_EQ(beneathClicks, 1);
}

TEST_F(DropdownTest, KeysMoveTheHighlightEnterChoosesEscapeCloses) {
    FocusNavigator focus(canvas);
    focus.SetFocus(dropdown);
    focus.Activate();
    ASSERT_TRUE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Highlighted(), 0);
    Press(KeyCode::DOWN);
    Press(KeyCode::DOWN);
    Press(KeyCode::DOWN);  // stays on the last
    EXPECT_EQ(dropdown->Highlighted(), 2);
    Press(KeyCode::UP);
    Press(KeyCode::RETURN);
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(changes, std::vector<int>{1});

    focus.Activate();
    EXPECT_EQ(dropdown->Highlighted(), 1);
    Press(KeyCode::DOWN);
    Press(KeyCode::ESCAPE);
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Value(), 1);
    EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(DropdownTest, OpensUpwardWithoutRoomBelowAndScrollsALongList) {
    dropdown->SetAnchor({0.5f, 0.0f});
    dropdown->SetPivot({0.5f, 0.0f});
    dropdown->SetPosition({0.0f, 150.0f});
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) many.push_back("Option " + std::to_string(i));
    dropdown->SetOptions(many);
    canvas.Update();
    Tap(dropdown->ScreenRect().Center());
    ASSERT_TRUE(dropdown->IsOpen());
    EXPECT_TRUE(dropdown->OpensUpward());
    const Rect list = dropdown->List()->ScreenRect();
    EXPECT_FLOAT_EQ(list.min.y, dropdown->ScreenRect().max.y);
    EXPECT_FLOAT_EQ(list.Height(), 6 * 96.0f);  // six shown, the rest scroll
    // The keyboard's highlight pulls the list along; the option under it is the one chosen.
    for (int i = 0; i < 12; ++i) Press(KeyCode::DOWN);
    canvas.Update();
    const Rect listNow = dropdown->List()->ScreenRect();
    Element* hit = canvas.Raycast({listNow.Center().x, listNow.min.y + 48.0f});
    ASSERT_NE(hit, nullptr);
    ASSERT_GT(hit->ChildCount(), 0u);
    EXPECT_EQ(static_cast<Label&>(hit->Child(0)).Text(), "Option 12");
    Tap({listNow.Center().x, listNow.min.y + 48.0f});
    EXPECT_EQ(dropdown->Value(), 12);
}

TEST_F(DropdownTest, DestroyingAnOpenDropdownTakesItsListAlong) {
    Tap(dropdown->ScreenRect().Center());
    ASSERT_TRUE(dropdown->IsOpen());
    const std::size_t withList = canvas.Root().ChildCount();
    canvas.Root().Destroy(*dropdown);
    EXPECT_EQ(canvas.Root().ChildCount(), withList - 2);
    EXPECT_FALSE(canvas.Hit({1000.0f, 100.0f}));
}

TEST(DropdownTeardownTest, CanvasGoesWithItsDropdownOpen) {
    auto text = std::make_shared<test::FakeTextLayouter>();
    auto canvas = std::make_unique<Canvas>();
    Dropdown& dropdown = canvas->Root().Add<Dropdown>(text);
    dropdown.SetOptions({"a", "b"});
    dropdown.Open();
    ASSERT_TRUE(dropdown.IsOpen());
    canvas.reset();
}

}  // namespace
}  // namespace engine::ui
