// The shared popup as a first-time player meets it: drawn over the flip view by the real
// renderer (the title's text and the accept button reach the picture) and pressed through
// the canvas (accept runs the popup's yes, the policy button opens the address and leaves
// the window open, and touches on the window belong to the interface, not to the coin).

#include "game/ui/widgets/popup_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/open_url.h"
#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "game/flip/flip_touch_dispatch.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/localization/localization_manager.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/simple_popup.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/graphics/headless_gl.h"
#include "tests/game/state/isolated_settings.h"

namespace game::ui::widgets {
namespace {

using engine::render::Image;
using game::localization::LocalizationManager;

constexpr glm::ivec2 VIEWPORT{540, 960};

struct RegionStats {
    glm::vec3 mean{0.0f};
    int dark = 0;    // luminance below 90: dark text on the light panel
    int bright = 0;  // every channel above 225: white text on the green button
    int greenish = 0;
    int count = 0;
};

// Over [rect.min, rect.max) in pixels, origin bottom left.
RegionStats Stats(const Image& image, const engine::ui::Rect& rect) {
    RegionStats stats;
    glm::dvec3 sum(0.0);
    for (int y = int(rect.min.y); y < int(rect.max.y); ++y) {
        for (int x = int(rect.min.x); x < int(rect.max.x); ++x) {
            const std::uint8_t* p = image.At(x, image.height - 1 - y);
            const glm::vec3 c(p[0], p[1], p[2]);
            sum += glm::dvec3(c);
            stats.dark += (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) < 90.0f;
            stats.bright += c.r > 225 && c.g > 225 && c.b > 225;
            stats.greenish += c.g > 150 && c.g > c.r + 60 && c.g > c.b + 60;
            ++stats.count;
        }
    }
    if (stats.count)
        stats.mean = glm::vec3(sum / double(stats.count));
    return stats;
}

class PopupViewTest : public game::state::test::IsolatedSettings,
                      public engine::test::EngineTest {
  protected:
    static void SetUpTestSuite() {
        game::test::OpenHeadlessFlipView(VIEWPORT, window, renderer, view);
    }
    static void TearDownTestSuite() { game::test::CloseHeadlessFlipView(window, renderer, view); }

    void SetUp() override {
        LocalizationManager::systemLocales = [] { return std::vector<std::string>{"en-US"}; };
        engine::scene::Object* services = Make("Services");
        services->AddComponent<LocalizationManager>();
        engine::scene::Object* interface = Make("Interface");
        canvas = interface->AddComponent<InterfaceCanvas>();
        popup = interface->AddComponent<SimplePopup>();
        popupView = interface->AddComponent<PopupView>();
        popupView->privacyPolicyUrl = "https://example.test/privacy";
        Frame();
    }
    void TearDown() override {
        LocalizationManager::systemLocales = nullptr;
        engine::platform::SetUrlOpener(nullptr);
    }

    void Frame() { app.StepFrame(1.0 / 60.0); }

    void OpenPolicy() {
        popup->InitializePrivacyPolicy([this] { ++accepted; });
        popup->Open();
        Frame();
        canvas->Canvas().Update();
    }

    // Presses and lifts the finger at point on the canvas (pixels, origin bottom left).
    void Click(glm::vec2 point) {
        canvas->Canvas().PointerDown(point);
        canvas->Canvas().PointerUp(point);
    }

    std::optional<Image> Draw() {
        view->Render(*renderer, VIEWPORT);
        return renderer->ReadPixels();
    }

    static inline std::unique_ptr<engine::platform::Window> window;
    static inline std::unique_ptr<engine::render::GlRenderer> renderer;
    static inline std::unique_ptr<graphics::FlipViewRenderer> view;
    InterfaceCanvas* canvas = nullptr;
    SimplePopup* popup = nullptr;
    PopupView* popupView = nullptr;
    int accepted = 0;
};

TEST_F(PopupViewTest, PrivacyPolicyWindowDrawsItsTitleTextAndAcceptButton) {
    if (!view)
        GTEST_SKIP() << "no GL context on this machine";
    const std::optional<Image> before = Draw();
    ASSERT_TRUE(before);
    OpenPolicy();
    ASSERT_NE(popupView->title, nullptr);
    const std::optional<Image> after = Draw();
    ASSERT_TRUE(after);

    const engine::ui::Rect titleRect = popupView->title->ScreenRect();
    const engine::ui::Rect buttonRect = popupView->yesButton->ScreenRect();
    const RegionStats titleBefore = Stats(*before, titleRect);
    const RegionStats title = Stats(*after, titleRect);
    const RegionStats buttonBefore = Stats(*before, buttonRect);
    const RegionStats button = Stats(*after, buttonRect);

    // The light panel replaced the table, and dark glyphs stand on it: the title's text.
    EXPECT_GT(glm::length(title.mean - titleBefore.mean), 40.0f);
    EXPECT_GT(title.dark, title.count / 100) << "no title text in its rect";
    EXPECT_GT(title.dark, titleBefore.dark);
    // The green button with its white label.
    EXPECT_GT(glm::length(button.mean - buttonBefore.mean), 40.0f);
    EXPECT_GT(button.greenish, button.count / 2);
    EXPECT_GT(button.bright, button.count / 200) << "no label on the accept button";
    EXPECT_EQ(buttonBefore.greenish, 0);

    // Closed, the picture is the scene alone again.
    popup->Close();
    const std::optional<Image> closed = Draw();
    ASSERT_TRUE(closed);
    EXPECT_LT(glm::length(Stats(*closed, titleRect).mean - titleBefore.mean), 3.0f);
}

TEST_F(PopupViewTest, AcceptClickRunsYesAndThePolicyButtonOpensTheAddress) {
    std::vector<std::string> opened;
    engine::platform::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    OpenPolicy();
    ASSERT_NE(popupView->yesButton, nullptr);
    ASSERT_NE(popupView->noButton, nullptr);
    ASSERT_TRUE(flip::FlipTouchDispatch::uiRaycast);
    const glm::vec2 yes = popupView->yesButton->ScreenRect().Center();
    const glm::vec2 policy = popupView->noButton->ScreenRect().Center();
    // Anywhere on the window (the underlay covers the screen) belongs to the interface.
    EXPECT_TRUE(flip::FlipTouchDispatch::uiRaycast(yes));
    EXPECT_TRUE(flip::FlipTouchDispatch::uiRaycast({5.0f, 5.0f}));

    Click(policy);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/privacy"});
    EXPECT_TRUE(popup->isOpen) << "the policy button must leave the window open";
    EXPECT_EQ(accepted, 0);
    // Beside the window: an important window stays.
    Click({5.0f, 5.0f});
    EXPECT_TRUE(popup->isOpen);

    Click(yes);
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(popup->isOpen);
    EXPECT_EQ(popupView->root, nullptr);
    Frame();
    Frame();
    EXPECT_FALSE(flip::FlipTouchDispatch::uiRaycast(yes)) << "nothing is left to hit";
}

TEST_F(PopupViewTest, LeavingTheSceneUninstallsTheHooks) {
    ASSERT_TRUE(flip::FlipTouchDispatch::uiRaycast);
    ASSERT_TRUE(graphics::FlipViewRenderer::drawInterface);
    engine::scene::Destroy(&canvas->gameObject());
    Frame();
    EXPECT_FALSE(flip::FlipTouchDispatch::uiRaycast);
    EXPECT_FALSE(graphics::FlipViewRenderer::drawInterface);
}

}  // namespace
}  // namespace game::ui::widgets
