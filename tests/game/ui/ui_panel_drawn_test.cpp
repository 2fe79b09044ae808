// A page and a button drawn by the flip view's real renderer over the scene: an opened
// page's background and a button on it land in their own pixels, and the closed page leaves
// the scene as it was.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/image.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/ui_panel.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/graphics/headless_gl.h"
#include "tests/game/state/isolated_settings.h"

namespace game::ui::widgets {
namespace {

using engine::render::Image;

constexpr glm::ivec2 VIEWPORT{540, 960};

// The mean colour over [rect.min, rect.max) in pixels, origin bottom left.
glm::vec3 Mean(const Image& image, const engine::ui::Rect& rect) {
    glm::dvec3 sum(0.0);
    int count = 0;
    for (int y = int(rect.min.y); y < int(rect.max.y); ++y) {
        for (int x = int(rect.min.x); x < int(rect.max.x); ++x) {
            const std::uint8_t* p = image.At(x, image.height - 1 - y);
            sum += glm::dvec3(p[0], p[1], p[2]);
            ++count;
        }
    }
    return count ? glm::vec3(sum / double(count)) : glm::vec3(0.0f);
}

// The middle half of rect (clear of rounded corners and soft edges).
engine::ui::Rect Inner(const engine::ui::Rect& rect) {
    const glm::vec2 quarter = rect.Size() * 0.25f;
    return {rect.min + quarter, rect.max - quarter};
}

class PanelDrawnTest : public game::state::test::IsolatedSettings,
                       public engine::test::EngineTest {
  protected:
    static void SetUpTestSuite() {
        game::test::OpenHeadlessFlipView(VIEWPORT, window, renderer, view);
    }
    static void TearDownTestSuite() { game::test::CloseHeadlessFlipView(window, renderer, view); }

    void SetUp() override {
        canvas = Make("Interface")->AddComponent<InterfaceCanvas>();
        app.StepFrame(1.0 / 60.0);
        panel = &canvas->Canvas().Root().Add<UIPanel>("Page");
        auto& sheet = panel->Add<engine::ui::Image>("Sheet");
        sheet.SetSize({800.0f, 1000.0f});
        sheet.SetColor({0.1f, 0.2f, 0.9f, 1.0f});  // blue
        button = &sheet.Add<StandardButton>("Ok", StandardButton::Kind::STANDARD,
                                            StandardButton::Preset::MAKER);
        button->SetSize({400.0f, 200.0f});
        button->SetPosition({0.0f, -300.0f});
        button->SetBackgroundColor({0.95f, 0.1f, 0.1f});  // red at 0.9
    }

    std::optional<Image> Draw() {
        canvas->Canvas().Update();
        view->Render(*renderer, VIEWPORT);
        return renderer->ReadPixels();
    }

    static inline std::unique_ptr<engine::platform::Window> window;
    static inline std::unique_ptr<engine::render::GlRenderer> renderer;
    static inline std::unique_ptr<graphics::FlipViewRenderer> view;
    InterfaceCanvas* canvas = nullptr;
    UIPanel* panel = nullptr;
    StandardButton* button = nullptr;
};

TEST_F(PanelDrawnTest, AnOpenPageAndItsButtonLandInTheirPixels) {
    if (!view)
        GTEST_SKIP() << "no GL context on this machine";
    const std::optional<Image> closed = Draw();
    ASSERT_TRUE(closed);

    panel->OpenUp();
    app.runFrames(20);  // past 0.27 s
    ASSERT_FLOAT_EQ(panel->Alpha(), 1.0f);
    const std::optional<Image> open = Draw();
    ASSERT_TRUE(open);

    const engine::ui::Rect buttonRect = Inner(button->ScreenRect());
    const engine::ui::Rect sheetRect = panel->Child(0).ScreenRect();
    // Between the button and the sheet's top edge: only the sheet.
    const engine::ui::Rect sheetOnly = Inner({{sheetRect.min.x, buttonRect.max.y + 40.0f},
                                              sheetRect.max});
    const glm::vec3 sheet = Mean(*open, sheetOnly);
    EXPECT_GT(sheet.b, 180.0f);
    EXPECT_LT(sheet.r, 60.0f) << "the page's blue sheet";
    const glm::vec3 red = Mean(*open, buttonRect);
    EXPECT_GT(red.r, 180.0f);
    EXPECT_LT(red.b, 100.0f) << "the button's red over the sheet";
    // Outside the sheet, the scene as before.
    const engine::ui::Rect outside{{0.0f, 0.0f}, {sheetRect.min.x - 2.0f, 100.0f}};
    EXPECT_LT(glm::length(Mean(*open, outside) - Mean(*closed, outside)), 3.0f);

    panel->CloseInstant();
    const std::optional<Image> after = Draw();
    ASSERT_TRUE(after);
    EXPECT_LT(glm::length(Mean(*after, sheetOnly) - Mean(*closed, sheetOnly)), 3.0f)
        << "a closed page draws nothing";
}

}  // namespace
}  // namespace game::ui::widgets
