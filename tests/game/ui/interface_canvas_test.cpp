// The interface canvas's safe area: insets given for a notch and a home indicator keep the
// canvas's safe area (and what anchors to it) clear of those edges, in the canvas's
// bottom-left pixels; insets that do not fit still leave a usable area.

#include "game/ui/widgets/interface_canvas.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/image.h"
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

}  // namespace
}  // namespace game::ui::widgets
