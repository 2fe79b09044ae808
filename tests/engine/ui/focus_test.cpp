#include "engine/ui/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

// Buttons on the 1080 × 1920 reference screen at scale 1, placed by their centres:
//
//        top (540, 1500)
//   left (200, 900)   middle (540, 900)   right (880, 900)
//        offside (700, 400)   low (540, 300)
class FocusTest : public ::testing::Test {
  protected:
    FocusTest() : focus(canvas) {
        canvas.SetScreen({1080, 1920});
        top = &AddButton("top", {540, 1500});
        left = &AddButton("left", {200, 900});
        middle = &AddButton("middle", {540, 900});
        right = &AddButton("right", {880, 900});
        offside = &AddButton("offside", {700, 400});
        low = &AddButton("low", {540, 300});
        canvas.Update();
    }

    Element& AddButton(const std::string& name, glm::vec2 centre, Element* parent = nullptr) {
        Element& e = (parent ? *parent : canvas.Root()).Add<Element>(name);
        e.SetAnchor({0.0f, 0.0f});
        e.SetPosition(centre);
        e.SetSize({160.0f, 100.0f});
        e.SetRaycastTarget(true);
        e.On(PointerEventType::CLICK,
             [this, &e](const PointerEvent&) { clicks.push_back(e.Name()); });
        return e;
    }

    Canvas canvas;
    FocusNavigator focus;
    std::vector<std::string> clicks;
    Element* top = nullptr;
    Element* left = nullptr;
    Element* middle = nullptr;
    Element* right = nullptr;
    Element* offside = nullptr;
    Element* low = nullptr;
};

std::string NameOf(const Element* e) {
    return e ? e->Name() : "(none)";
}

TEST_F(FocusTest, ArrowsMoveToTheNearestElementInThatDirection) {
    struct Case {
        const char* from;
        FocusDirection direction;
        const char* to;  // "(none)" when nothing lies that way: the focus stays
    };
    const Case cases[] = {
        {"middle", FocusDirection::UP, "top"},
        {"middle", FocusDirection::LEFT, "left"},
        {"middle", FocusDirection::RIGHT, "right"},
        // Straight below (600 away) wins over the nearer one off to the side (500 down,
        // 160 across).
        {"middle", FocusDirection::DOWN, "low"},
        {"top", FocusDirection::DOWN, "middle"},
        {"left", FocusDirection::RIGHT, "middle"},
        {"right", FocusDirection::DOWN, "offside"},
        {"top", FocusDirection::UP, "(none)"},
        {"left", FocusDirection::LEFT, "(none)"},
        {"low", FocusDirection::DOWN, "(none)"},
    };
    for (const Case& c : cases) {
        Element* from = nullptr;
        for (Element* e : {top, left, middle, right, offside, low})
            if (e->Name() == c.from)
                from = e;
        focus.SetFocus(from);
        ASSERT_EQ(focus.Focused(), from) << c.from;
        const bool moved = focus.Move(c.direction);
        const std::string expected = std::string(c.to) == "(none)" ? c.from : c.to;
        EXPECT_EQ(NameOf(focus.Focused()), expected) << "from " << c.from;
        EXPECT_EQ(moved, std::string(c.to) != "(none)") << "from " << c.from;
    }
}

TEST_F(FocusTest, TabCyclesInTreeOrderAndWraps) {
    std::vector<std::string> order;
    for (int i = 0; i < 8; ++i) {
        focus.Next();
        order.push_back(NameOf(focus.Focused()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"top", "left", "middle", "right", "offside", "low",
                                               "top", "left"}));
    focus.Previous();
    focus.Previous();
    EXPECT_EQ(NameOf(focus.Focused()), "low");
}

TEST_F(FocusTest, HiddenTransparentAndDecorativeElementsAreSkipped) {
    left->SetVisible(false);
    middle->SetAlpha(0.0f);
    right->SetRaycastTarget(false);
    Element& decoration = canvas.Root().Add<Element>("decoration");
    decoration.SetRaycastTarget(true);  // catches fingers, but takes no click
    canvas.Update();
    std::vector<std::string> names;
    for (Element* e : focus.Focusable()) names.push_back(e->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"top", "offside", "low"}));

    // A focused element that becomes hidden loses the focus.
    focus.SetFocus(top);
    top->SetVisible(false);
    EXPECT_EQ(focus.Focused(), nullptr);
}

TEST_F(FocusTest, ABackdropAroundButtonsIsSkippedButAnEmptyOneIsNot) {
    Element& underlay = AddButton("underlay", {540, 960});
    AddButton("inside", {540, 960}, &underlay);
    Element& emptyBackdrop = AddButton("empty", {540, 1700});
    canvas.Update();
    focus.SetScope(&underlay);
    std::vector<std::string> names;
    for (Element* e : focus.Focusable()) names.push_back(e->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"inside"}));
    focus.SetScope(nullptr);
    focus.SetFocus(&emptyBackdrop);
    EXPECT_EQ(focus.Focused(), &emptyBackdrop);
}

TEST_F(FocusTest, ActivateClicksTheFocusedElementOnce) {
    EXPECT_FALSE(focus.Activate()) << "nothing focused yet";
    std::vector<std::string> events;
    right->On(PointerEventType::DOWN, [&](const PointerEvent&) { events.push_back("down"); });
    right->On(PointerEventType::UP, [&](const PointerEvent&) { events.push_back("up"); });
    focus.SetFocus(right);
    EXPECT_TRUE(focus.Activate());
    EXPECT_EQ(clicks, (std::vector<std::string>{"right"}));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(canvas.Pressed(), nullptr) << "the keyboard tap leaves no press behind";
}

TEST_F(FocusTest, ActivatingAButtonThatDestroysItselfIsSafe) {
    Element& closer = AddButton("closer", {540, 1800});
    closer.On(PointerEventType::CLICK,
              [this, &closer](const PointerEvent&) { canvas.Root().Destroy(closer); });
    canvas.Update();
    focus.SetFocus(&closer);
    EXPECT_TRUE(focus.Activate());
    EXPECT_EQ(clicks, (std::vector<std::string>{"closer"}));
    EXPECT_EQ(focus.Focused(), nullptr);
    canvas.BuildDrawList();  // the ring must not touch the destroyed element
}

TEST_F(FocusTest, ScopeKeepsFocusInsideAModal) {
    Element& popup = canvas.Root().Add<Element>("popup");
    popup.Stretch();
    Element& ok = AddButton("ok", {400, 1000}, &popup);
    AddButton("cancel", {680, 1000}, &popup);
    canvas.Update();
    focus.SetFocus(top);
    focus.SetScope(&popup);
    EXPECT_EQ(focus.Focused(), nullptr) << "a focus outside the modal is dropped";
    focus.SetFocus(top);
    EXPECT_EQ(focus.Focused(), nullptr) << "nothing outside the modal can be focused";
    focus.SetFocus(&ok);
    focus.Move(FocusDirection::UP);
    EXPECT_EQ(NameOf(focus.Focused()), "ok") << "top is outside the scope";
    focus.Next();
    EXPECT_EQ(NameOf(focus.Focused()), "cancel");
    focus.Next();
    EXPECT_EQ(NameOf(focus.Focused()), "ok");
    focus.SetScope(nullptr);
    focus.SetFocus(top);
    EXPECT_EQ(focus.Focused(), top);
}

TEST_F(FocusTest, TheRingIsDrawnOverTheTreeOnlyWhileSomethingIsFocused) {
    canvas.BuildDrawList();
    const std::size_t without = canvas.GetDrawList().QuadCount();
    focus.SetFocus(middle);
    canvas.BuildDrawList();
    EXPECT_EQ(canvas.GetDrawList().QuadCount(), without + 4);
    focus.SetRingVisible(false);
    canvas.BuildDrawList();
    EXPECT_EQ(canvas.GetDrawList().QuadCount(), without);
}

}  // namespace
}  // namespace engine::ui
