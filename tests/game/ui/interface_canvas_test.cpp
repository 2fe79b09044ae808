// The interface canvas's safe area: insets given for a notch and a home indicator keep the
// canvas's safe area (and what anchors to it) clear of those edges, in the canvas's
// bottom-left pixels; insets that do not fit still leave a usable area. The focus ring shows
// only after a key steers the focus and hides at the next touch, while Enter still taps the
// focused button either way; the mouse wheel scrolls the view under the pointer.

#include "game/ui/widgets/interface_canvas.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/programmatic_source.h"
#include "engine/ui/image.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/smooth_scroll_view.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/engine/test_fixture.h"

namespace game::ui::widgets {
namespace {

class InterfaceCanvasSafeAreaTest : public engine::test::EngineTest {
  protected:
    void TearDown() override { InterfaceCanvas::SetSafeAreaInsets(glm::vec4(0.0f)); }

    InterfaceCanvas& MakeCanvas() {
        auto* canvas = Make("Interface")->AddComponent<InterfaceCanvas>();
        app.StepFrame(1.0 / 60.0);
        return *canvas;
    }
};

TEST_F(InterfaceCanvasSafeAreaTest, InsetsKeepTheSafeAreaAndItsAnchorsClearOfTheEdges) {
    InterfaceCanvas& canvas = MakeCanvas();
    const glm::vec2 screen(engine::input::Input::screenSize());
    auto& bar = canvas.Canvas().Root().Add<engine::ui::Image>("Bar");
    bar.SetAnchorToSafeArea(true);
    bar.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    bar.SetPivot({0.5f, 0.0f});
    bar.SetSize({0.0f, 100.0f});
    app.StepFrame(1.0 / 60.0);
    canvas.Canvas().Update();
    EXPECT_FLOAT_EQ(canvas.Canvas().SafeArea().min.y, 0.0f) << "no insets: the whole screen";
    EXPECT_FLOAT_EQ(canvas.Canvas().SafeArea().max.y, screen.y);
    const float bottomWithout = bar.ScreenRect().min.y;

    InterfaceCanvas::SetSafeAreaInsets({10.0f, 141.0f, 20.0f, 102.0f});
    app.StepFrame(1.0 / 60.0);
    canvas.Canvas().Update();
    const engine::ui::Rect& safe = canvas.Canvas().SafeArea();
    EXPECT_FLOAT_EQ(safe.min.x, 10.0f);
    EXPECT_FLOAT_EQ(safe.max.x, screen.x - 20.0f);
    EXPECT_FLOAT_EQ(safe.min.y, 102.0f) << "the bottom inset is at the canvas's origin";
    EXPECT_FLOAT_EQ(safe.max.y, screen.y - 141.0f) << "the notch is at the top";
    EXPECT_FLOAT_EQ(bar.ScreenRect().min.y, bottomWithout + 102.0f)
        << "a bar anchored to the safe area's bottom rises above the home indicator";
}

TEST_F(InterfaceCanvasSafeAreaTest, InsetsLargerThanTheScreenLeaveAPixel) {
    InterfaceCanvas::SetSafeAreaInsets({5000.0f, 5000.0f, 5000.0f, -30.0f});
    InterfaceCanvas& canvas = MakeCanvas();
    canvas.Canvas().Update();
    const engine::ui::Rect& safe = canvas.Canvas().SafeArea();
    EXPECT_GE(safe.max.x - safe.min.x, 1.0f);
    EXPECT_GE(safe.max.y - safe.min.y, 1.0f);
    EXPECT_GE(safe.min.y, 0.0f) << "a negative inset counts as none";
}

class InterfaceCanvasInputTest : public engine::test::InputTest {
  protected:
    void SetUp() override {
        source->SetScreenSize(1080, 1920);
        canvas = Make("Interface")->AddComponent<InterfaceCanvas>();
        Frame();
        for (const char* name : {"Left", "Right"}) {
            auto& button = canvas->Canvas().Root().Add<StandardButton>(name);
            button.SetSize({300.0f, 120.0f});
            button.SetPosition({std::string(name) == "Left" ? -250.0f : 250.0f, 0.0f});
            button.AddClickListener([this, name] { clicked.push_back(name); });
            buttons.push_back(&button);
        }
        Frame();
    }
    // The focus ring's quads are the only ones drawn beyond the buttons' own.
    std::size_t Quads() {
        canvas->Canvas().BuildDrawList();
        return canvas->Canvas().GetDrawList().QuadCount();
    }
    void Click(glm::vec2 canvasPoint) {
        const glm::vec2 at = canvasPoint * canvas->Canvas().ScaleFactor();
        source->Press(at);
        Frame();
        source->Release(at);
        Frame();
    }

    InterfaceCanvas* canvas = nullptr;
    std::vector<StandardButton*> buttons;
    std::vector<std::string> clicked;
};

TEST_F(InterfaceCanvasInputTest, TheRingShowsAfterKeysAndHidesAtTheNextClick) {
    const std::size_t plain = Quads();
    canvas->Focus().SetFocus(buttons[0]);
    Frame();
    EXPECT_FALSE(canvas->FocusRingShown()) << "a focus set by code (a popup) shows no ring";
    EXPECT_EQ(Quads(), plain);

    // Enter taps the focused button without bringing the ring up.
    source->KeyPress(engine::input::Key::RETURN);
    Frame();
    Frame();
    EXPECT_EQ(clicked, std::vector<std::string>{"Left"});
    EXPECT_FALSE(canvas->FocusRingShown());

    // An arrow steers: the ring appears around the newly focused button.
    source->KeyPress(engine::input::Key::RIGHT);
    Frame();
    EXPECT_TRUE(canvas->FocusRingShown());
    EXPECT_EQ(canvas->Focus().Focused(), buttons[1]);
    EXPECT_GT(Quads(), plain);

    // A click hides it again; the focus stays, so Enter still works.
    Click({540.0f, 300.0f});
    EXPECT_FALSE(canvas->FocusRingShown());
    EXPECT_EQ(Quads(), plain);
    source->KeyPress(engine::input::Key::RETURN);
    Frame();
    Frame();
    EXPECT_EQ(clicked, (std::vector<std::string>{"Left", "Right"}));
    EXPECT_FALSE(canvas->FocusRingShown());

    // Tab steers too.
    source->KeyPress(engine::input::Key::TAB);
    Frame();
    EXPECT_TRUE(canvas->FocusRingShown());
}

TEST_F(InterfaceCanvasInputTest, TheWheelGlidesTheScrollViewUnderThePointer) {
    auto& view = canvas->Canvas().Root().Add<SmoothScrollView>("List");
    view.SetSize({400.0f, 300.0f});
    view.SetPosition({0.0f, 500.0f});
    view.Content().SetSize({0.0f, 2000.0f});
    Frame();
    engine::input::InputEvent wheel;
    wheel.type = engine::input::InputEventType::SCROLL;
    wheel.position = view.ScreenRect().Center();
    wheel.delta = {0.0f, -2.0f};
    source->Push(wheel);
    Frame();
    const float to = 2.0f * view.Settings().wheelStep;
    EXPECT_TRUE(view.IsWheelGliding());
    EXPECT_FLOAT_EQ(view.WheelTarget(), to);
    for (int i = 0; i < 30; ++i) {
        view.Tick(1.0f / 60.0f);
        Frame();
    }
    EXPECT_FLOAT_EQ(view.ScrollOffset().y, to);
    // A wheel beside the view scrolls nothing.
    wheel.position = {10.0f, 10.0f};
    source->Push(wheel);
    Frame();
    EXPECT_FALSE(view.IsWheelGliding());
}

}  // namespace
}  // namespace game::ui::widgets
