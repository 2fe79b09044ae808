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
#include "game/ui/widgets/ui_panel.h"
#include "game/ui/widgets/button.h"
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

    // Runs frames for about seconds of real (and game) time.
    void Wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Frame();
        canvas->Canvas().Update();
    }

    // Opens the policy window and waits for its opening transition to end.
    void OpenPolicy() {
        popup->InitializePrivacyPolicy([this] { ++accepted; });
        popup->Open();
        Wait(UIPanel::DurationOf(UIPanel::Transition::OPEN_UP) + 0.05f);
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
    Wait(UIPanel::DurationOf(UIPanel::Transition::CLOSE_DOWN) + 0.05f);
    EXPECT_EQ(popupView->root, nullptr);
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
    Wait(UIPanel::DurationOf(UIPanel::Transition::CLOSE_DOWN) + 0.05f);
    EXPECT_EQ(popupView->root, nullptr);
    EXPECT_FALSE(flip::FlipTouchDispatch::uiRaycast(yes)) << "nothing is left to hit";
}

// The popup is a page: it fades in growing from behind, and while it fades out it takes no
// touch (a second tap on accept, or one beside it, reaches nothing of the popup); then its
// elements go and the focus is back where it was.
TEST_F(PopupViewTest, OpensAndClosesThroughItsPageTransitionsTakingNoTouchesWhileClosing) {
    auto& before = canvas->Canvas().Root().Add<StandardButton>("Behind");
    before.SetSize({200.0f, 100.0f});
    before.SetPosition({0.0f, -700.0f});
    int behindClicks = 0;
    before.AddClickListener([&] { ++behindClicks; });
    canvas->Canvas().Update();
    canvas->Focus().SetFocus(&before);
    ASSERT_EQ(canvas->Focus().Focused(), &before);

    popup->InitializePrivacyPolicy([this] { ++accepted; });
    popup->Open();
    Frame();
    ASSERT_NE(popupView->page, nullptr);
    EXPECT_GT(popupView->page->Alpha(), 0.0f);
    EXPECT_LT(popupView->page->Alpha(), 1.0f) << "opened without a fade";
    EXPECT_LT(popupView->page->Scale(), 1.0f) << "an opening page grows from behind";
    Wait(UIPanel::DurationOf(UIPanel::Transition::OPEN_UP));
    EXPECT_FLOAT_EQ(popupView->page->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(popupView->page->Scale(), 1.0f);
    EXPECT_EQ(canvas->Focus().Focused(), popupView->yesButton) << "Enter would not accept";

    const glm::vec2 yes = popupView->yesButton->ScreenRect().Center();
    const glm::vec2 behind = before.ScreenRect().Center();
    Click(behind);
    EXPECT_EQ(behindClicks, 0) << "the open popup's underlay covers the screen";
    Click(yes);
    ASSERT_EQ(accepted, 1);
    Frame();
    ASSERT_NE(popupView->page, nullptr) << "closed without a transition";
    EXPECT_LT(popupView->page->Alpha(), 1.0f);
    EXPECT_FALSE(popupView->page->IsInteractive());
    // Mid-fade nothing of the popup is hit: the tap goes through to what is behind it.
    EXPECT_EQ(canvas->Canvas().Raycast(yes), nullptr);
    Click(yes);
    EXPECT_EQ(accepted, 1) << "a closing popup took a second accept";
    Click(behind);
    EXPECT_EQ(behindClicks, 1);
    EXPECT_EQ(canvas->Focus().Scope(), nullptr);
    EXPECT_EQ(canvas->Focus().Focused(), &before) << "the focus did not come back";

    Wait(UIPanel::DurationOf(UIPanel::Transition::CLOSE_DOWN) + 0.05f);
    EXPECT_EQ(popupView->page, nullptr);
    EXPECT_EQ(popupView->root, nullptr);
}

// Buttons side by side read in the language's direction: the accept button is on the right
// in English and on the left in Arabic, and both stay on the panel.
TEST_F(PopupViewTest, ArabicMirrorsTheButtonRow) {
    struct Case {
        const char* language;
        bool acceptOnTheLeft;
    };
    for (const Case& c : {Case{"en", false}, Case{"ar", true}, Case{"ja", false}}) {
        SCOPED_TRACE(c.language);
        LocalizationManager::instance->SwitchLang(c.language);
        OpenPolicy();
        ASSERT_NE(popupView->noButton, nullptr);
        const engine::ui::Rect yes = popupView->yesButton->ScreenRect();
        const engine::ui::Rect no = popupView->noButton->ScreenRect();
        if (c.acceptOnTheLeft)
            EXPECT_LT(yes.max.x, no.min.x);
        else
            EXPECT_LT(no.max.x, yes.min.x);
        const engine::ui::Rect panel = popupView->panel->ScreenRect();
        EXPECT_GE(std::min(yes.min.x, no.min.x), panel.min.x);
        EXPECT_LE(std::max(yes.max.x, no.max.x), panel.max.x);
        // Mirrored about the panel's centre.
        EXPECT_NEAR((yes.Center().x + no.Center().x) * 0.5f, panel.Center().x, 1.0f);
        popup->Close();
        Wait(UIPanel::DurationOf(UIPanel::Transition::CLOSE_DOWN) + 0.05f);
    }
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
