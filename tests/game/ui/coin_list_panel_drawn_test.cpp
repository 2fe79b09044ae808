// The coin list drawn by the real renderer at 1080 x 1920 in a left-to-right, a right-to-left
// and a CJK language: the first header's flag and the shown coins' face pictures reach the
// picture, on the leading side of the reading direction. With TOSSMERE_SHOTS_DIR set, each
// picture is written there as coin_list_<language>.png.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_file.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/coin_catalogue.h"
#include "game/content/coin_picker.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/localization/localization_manager.h"
#include "game/ui/menus/coin_list_panel.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/smooth_scroll_view.h"
#include "game/ui/widgets/ui_panel.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/graphics/headless_gl.h"
#include "tests/game/state/isolated_settings.h"

namespace game::ui::menus {
namespace {

using engine::render::Image;
using game::localization::LocalizationManager;

constexpr glm::ivec2 VIEWPORT{1080, 1920};

// Mean colour over rect (pixels, origin bottom left) of a picture read back top row first.
glm::vec3 Mean(const Image& image, const engine::ui::Rect& rect) {
    glm::dvec3 sum(0.0);
    int count = 0;
    for (int y = int(rect.min.y); y < int(rect.max.y); ++y)
        for (int x = int(rect.min.x); x < int(rect.max.x); ++x) {
            const std::uint8_t* p = image.At(x, image.height - 1 - y);
            sum += glm::dvec3(p[0], p[1], p[2]);
            ++count;
        }
    return count ? glm::vec3(sum / double(count)) : glm::vec3(0.0f);
}

class CoinListDrawnTest : public game::state::test::IsolatedSettings,
                          public engine::test::EngineTest,
                          public ::testing::WithParamInterface<const char*> {
  protected:
    static void SetUpTestSuite() {
        game::test::OpenHeadlessFlipView(VIEWPORT, window, renderer, view);
    }
    static void TearDownTestSuite() { game::test::CloseHeadlessFlipView(window, renderer, view); }

    void SetUp() override {
        const std::string language = GetParam();
        LocalizationManager::systemLocales = [language] {
            return std::vector<std::string>{language};
        };
        Make("Services")->AddComponent<LocalizationManager>();
        Make("Catalogue")->AddComponent<game::content::CoinPicker>()->coinInfos =
            game::content::CoinCatalogue::Imported();
        engine::scene::Object* interface = Make("Interface");
        canvas = interface->AddComponent<widgets::InterfaceCanvas>();
        panel = interface->AddComponent<CoinListPanel>();
        app.runFrames(1);
        panel->Initialize();
    }
    void TearDown() override { LocalizationManager::systemLocales = nullptr; }

    // Opens the list and waits (in real time: they are made on a worker) for the pictures
    // of the coins on screen.
    bool OpenAndWaitForShownPictures() {
        panel->Open();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            app.StepFrame(1.0 / 60.0);
            canvas->Canvas().Update();
            const std::vector<int> shown = panel->ShownCoins();
            bool ready = !shown.empty() && panel->Page()->Alpha() >= 1.0f;
            for (const int index : shown) ready = ready && panel->Thumbnails()->IsReady(index);
            if (ready)
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::optional<Image> Draw() {
        view->Render(*renderer, VIEWPORT);
        return renderer->ReadPixels();
    }

    static inline std::unique_ptr<engine::platform::Window> window;
    static inline std::unique_ptr<engine::render::GlRenderer> renderer;
    static inline std::unique_ptr<graphics::FlipViewRenderer> view;
    widgets::InterfaceCanvas* canvas = nullptr;
    CoinListPanel* panel = nullptr;
};

TEST_P(CoinListDrawnTest, FlagsAndFacePicturesReachThePictureOnTheLeadingSide) {
    if (!view)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(OpenAndWaitForShownPictures());
    const std::optional<Image> picture = Draw();
    ASSERT_TRUE(picture);
    if (const char* dir = std::getenv("TOSSMERE_SHOTS_DIR"))
        engine::render::PngFile::Save(std::string(dir) + "/coin_list_" + GetParam() + ".png",
                                      *picture);

    const bool rightToLeft = widgets::InterfaceCanvas::RightToLeft();
    EXPECT_EQ(rightToLeft, std::string(GetParam()) == "ar");
    const engine::ui::Rect screen{{0, 0}, glm::vec2(VIEWPORT)};
    const engine::ui::Rect shownArea = panel->ScrollRect()->ScreenRect();
    // A coin on screen: its face picture is lit metal, unlike its dark bar.
    const int shownCoin = panel->ShownCoins().at(panel->ShownCoins().size() / 2);
    const CoinBar& bar = *panel->coinButtons[std::size_t(shownCoin)];
    const engine::ui::Rect heads = bar.headsThumbnail->ScreenRect();
    EXPECT_GT(glm::length(Mean(*picture, heads) - Mean(*picture, bar.titleText->ScreenRect())),
              40.0f);
    EXPECT_EQ(heads.Center().x > screen.Center().x, rightToLeft) << "pictures lead the bar";
    // A header on screen shows its flag, as colourful as the artwork (the plain plate is grey).
    for (const CountryBar* header : panel->countryBars) {
        const engine::ui::Rect flag = header->flag->ScreenRect();
        if (!shownArea.Contains(flag.Center()))
            continue;
        EXPECT_EQ(flag.Center().x > screen.Center().x, rightToLeft) << header->country;
        if (header->plainFlag)
            continue;
        const glm::vec3 mean = Mean(*picture, flag);
        const float spread = std::max({mean.r, mean.g, mean.b}) - std::min({mean.r, mean.g, mean.b});
        EXPECT_GT(spread + glm::length(mean), 120.0f) << header->country << " flag looks empty";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CoinListDrawnTest, ::testing::Values("en", "ar", "ja"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace game::ui::menus
