#include "engine/ui/toggle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"

namespace engine::ui {
namespace {

// Three toggles in a row, each with a check-mark child as its graphic; every change of
// every toggle is written down as "name:on" or "name:off".
class ToggleTest : public ::testing::Test {
  protected:
    ToggleTest() {
        for (int i = 0; i < 3; ++i) {
            Toggle& t = canvas.Root().Add<Toggle>(std::string(1, char('a' + i)));
            t.SetAnchor({0.0f, 0.0f});
            t.SetPosition({200.0f + 300.0f * float(i), 900.0f});
            t.SetSize({120.0f, 120.0f});
            Element& check = t.Add<Image>("check");
            check.Stretch(10.0f);
            t.SetGraphic(&check);
            t.valueChanged.Connect([this, &t](bool on) {
                  log.push_back(t.Name() + (on ? ":on" : ":off"));
              }).Release();
            toggles.push_back(&t);
        }
        canvas.Update();
    }
    void Tap(Toggle& t) {
        canvas.PointerDown(t.ScreenRect().Center());
        canvas.PointerUp(t.ScreenRect().Center());
    }
    std::vector<bool> States() const {
        std::vector<bool> out;
        for (Toggle* t : toggles) out.push_back(t->IsOn());
        return out;
    }

    Canvas canvas;
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
};

TEST_F(ToggleTest, TapFlipsItAndShowsItsGraphicOnlyWhileOn) {
    Toggle& a = *toggles[0];
    EXPECT_FALSE(a.Child(0).IsVisible());
    Tap(a);
    EXPECT_TRUE(a.IsOn());
    EXPECT_TRUE(a.Child(0).IsVisible());
    Tap(a);
    EXPECT_FALSE(a.IsOn());
    EXPECT_FALSE(a.Child(0).IsVisible());
    a.SetOnWithoutNotify(true);
    a.SetInteractable(false);
    Tap(a);
    EXPECT_TRUE(a.IsOn());
    EXPECT_EQ(log, (std::vector<std::string>{"a:on", "a:off"}));
}

TEST_F(ToggleTest, GroupKeepsOneOnAndRefusesNoneUnlessAllowed) {
    ToggleGroup group;
    std::vector<std::string> active;
    auto connection = group.activeChanged.Connect(
        [&](Toggle* t) { active.push_back(t ? t->Name() : "none"); });
    for (Toggle* t : toggles) t->SetGroup(&group);
    Tap(*toggles[0]);
    Tap(*toggles[2]);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // The one that is on stays on: the group needs one.
    Tap(*toggles[2]);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(log, (std::vector<std::string>{"a:on", "a:off", "c:on"}));
    EXPECT_EQ(active, (std::vector<std::string>{"a", "c"}));

    group.SetAllowSwitchOff(true);
    Tap(*toggles[2]);
    EXPECT_EQ(group.ActiveToggle(), nullptr);
    EXPECT_EQ(active.back(), "none");

    // A toggle joining while on gives way to the one already on.
    group.SetAllowSwitchOff(false);
    Tap(*toggles[1]);
    Toggle& late = canvas.Root().Add<Toggle>("late");
    late.SetOnWithoutNotify(true);
    late.SetGroup(&group);
    EXPECT_FALSE(late.IsOn());
    EXPECT_EQ(group.ActiveToggle(), toggles[1]);
    group.SetAllTogglesOff();
    EXPECT_EQ(group.ActiveToggle(), nullptr);
}

TEST_F(ToggleTest, ToggleAndGroupMayGoInEitherOrder) {
    {
        ToggleGroup group;
        toggles[0]->SetGroup(&group);
        toggles[1]->SetGroup(&group);
        canvas.Root().Destroy(*toggles[0]);
        EXPECT_EQ(group.Toggles(), std::vector<Toggle*>{toggles[1]});
    }
    EXPECT_EQ(toggles[1]->Group(), nullptr);
    Tap(*toggles[1]);
    EXPECT_TRUE(toggles[1]->IsOn());
}

TEST_F(ToggleTest, FocusReachesTogglesAndEnterFlipsTheFocusedOne) {
    FocusNavigator focus(canvas);
    focus.Next();
    focus.Next();
    EXPECT_EQ(focus.Focused(), toggles[1]);
    focus.Activate();
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace engine::ui
