// The statistics page, the coin card, the language page and the maker's page drawn by the
// flip view's real renderer on a 1080 x 1920 screen in English, Arabic and Japanese: each
// page shows as a light card with text on it, and the statistics numbers (a billion flips)
// draw inside their boxes. With TOSSMERE_SHOT_DIR set, each frame is written there as
// <page>_<language>.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_file.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/coin_catalogue.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/state/game_data.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "game/ui/menus/coin_info_view.h"
#include "game/ui/menus/feedback_panel.h"
#include "game/ui/menus/halvane_panel.h"
#include "game/ui/menus/language_panel.h"
#include "game/ui/menus/popup_text.h"
#include "game/ui/menus/stats_panel.h"
#include "game/ui/widgets/popup_view.h"
#include "game/ui/widgets/simple_popup.h"
#include "game/ui/widgets/ui_panel.h"
#include "tests/game/graphics/headless_gl.h"
#include "tests/game/ui/menu_page_fixture.h"

namespace game::ui::menus {
namespace {

using engine::render::Image;

constexpr glm::ivec2 VIEWPORT{1080, 1920};

struct Ink {
    int light = 0;
    int dark = 0;
    int count = 0;
};

// Over rect (pixels, origin bottom left): card-coloured pixels and dark (text) pixels.
Ink Measure(const Image& image, const engine::ui::Rect& rect) {
    Ink ink;
    for (int y = std::max(0, int(rect.min.y)); y < std::min(image.height, int(rect.max.y)); ++y) {
        for (int x = std::max(0, int(rect.min.x)); x < std::min(image.width, int(rect.max.x));
             ++x) {
            const std::uint8_t* p = image.At(x, image.height - 1 - y);
            const float luma = 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
            ink.light += luma > 200.0f;
            ink.dark += luma < 90.0f;
            ++ink.count;
        }
    }
    return ink;
}

class MenuPagesDrawn : public test::MenuPageTest,
                       public ::testing::WithParamInterface<const char*> {
  protected:
    static void SetUpTestSuite() {
        game::test::OpenHeadlessFlipView(VIEWPORT, window, renderer, view);
    }
    static void TearDownTestSuite() { game::test::CloseHeadlessFlipView(window, renderer, view); }

    std::optional<Image> Draw() {
        canvas->Canvas().Update();
        view->Render(*renderer, VIEWPORT);
        return renderer->ReadPixels();
    }

    // Draws with only page open, checks that its card shows with text, keeps the picture.
    void Shoot(widgets::UIPanel* page, const engine::ui::Element* card, const std::string& name) {
        ASSERT_NE(page, nullptr);
        page->OpenInstant();
        Wait(0.1f);
        const std::optional<Image> image = Draw();
        ASSERT_TRUE(image.has_value());
        const Ink ink = Measure(*image, card->ScreenRect());
        EXPECT_GT(ink.light, ink.count / 2) << name << ": the card is not drawn";
        EXPECT_GT(ink.dark, ink.count / 200) << name << ": no text on the card";
        if (const char* dir = std::getenv("TOSSMERE_SHOT_DIR"))
            engine::render::PngFile::Save(std::string(dir) + "/" + name + "_" + GetParam() + ".png",
                                          *image);
        page->CloseInstant();
        Frame();
    }

    static inline std::unique_ptr<engine::platform::Window> window;
    static inline std::unique_ptr<engine::render::GlRenderer> renderer;
    static inline std::unique_ptr<graphics::FlipViewRenderer> view;
};

TEST_P(MenuPagesDrawn, EveryPageDrawsItsCardAndText) {
    if (!renderer)
        GTEST_SKIP() << "no GL on this machine";
    // A billion flips, slightly more heads than a fair coin gives, and a record on every coin.
    state::SaveData& data = *state::GameData::saveData;
    data.totalFlips = 1'000'000'000;
    data.totalHeads = 500'123'456;
    data.totalTails = 499'876'544;
    data.mostHeadsInARow = 31;
    data.mostTailsInARow = 29;
    const auto& coins = content::CoinCatalogue::Imported();
    for (std::size_t i = 0; i < coins.size(); ++i)
        data.individualCoinData[coins[i].uniqueID] = {int(16'000'000 + i * 7919),
                                                      int(15'990'000 + i * 104'729), {}};
    data.individualCoinData["coin_from_a_later_version"] = {3, 4, {}};

    interface->AddComponent<PopupText>();
    auto* stats = interface->AddComponent<StatsPanel>();
    auto* card = interface->AddComponent<CoinInfoView>();
    auto* language = interface->AddComponent<LanguagePanel>();
    auto* maker = interface->AddComponent<HalvanePanel>();
    maker->links = {{"maker.website", "https://halvane.example"},
                    {"maker.social", "https://halvane.example/social"}};
    state::GameData::SetShowIndividualCoinStats(true);
    Frame();
    SwitchLanguage(GetParam());

    stats->UpdateStats();
    Shoot(stats->PageFrame().page, stats->PageFrame().card, "stats");
    for (engine::ui::Label* number : {stats->totalFlipsNum, stats->totalHeadsNum,
                                      stats->totalTailsNum, stats->coinsOwned}) {
        const float box = number->ScreenRect().Size().x / canvas->Canvas().ScaleFactor();
        EXPECT_LE(number->PreferredSize().x, box + 1.0f) << number->Name();
    }

    // The coin card over the coin: a bimetallic coin with a subtitle when there is one.
    const content::CoinInfo* shown = &coins[0];
    for (const content::CoinInfo& coin : coins)
        if (coin.composition.find(';') != std::string::npos) {
            shown = &coin;
            break;
        }
    card->ShowIndividualCoinStats(true);
    card->UpdateCoinTexts(*shown);
    Wait(0.3f);
    Shoot(card->PageFrame().page, card->PageFrame().card, "coin_info");

    Shoot(language->PageFrame().page, language->PageFrame().card, "language");
    Shoot(maker->PageFrame().page, maker->PageFrame().card, "maker");
}

TEST_P(MenuPagesDrawn, TheClearingCountdownAndTheClearedMessageShow) {
    if (!renderer)
        GTEST_SKIP() << "no GL on this machine";
    state::SaveData& data = *state::GameData::saveData;
    data.totalFlips = 100;
    data.totalHeads = 61;
    data.totalTails = 39;
    interface->AddComponent<PopupText>();
    auto* stats = interface->AddComponent<StatsPanel>();
    Frame();
    SwitchLanguage(GetParam());
    stats->Open();
    Wait(0.3f);
    stats->OpenClearStatsPopup();
    Wait(0.3f);
    popup->YesPressed();
    Wait(1.3f);
    std::optional<Image> image = Draw();
    ASSERT_TRUE(image.has_value());
    ASSERT_NE(popupView->panel, nullptr);
    const Ink ink = Measure(*image, popupView->panel->ScreenRect());
    EXPECT_GT(ink.dark, ink.count / 200) << "the countdown's text";
    const char* dir = std::getenv("TOSSMERE_SHOT_DIR");
    if (dir)
        engine::render::PngFile::Save(std::string(dir) + "/stats_clearing_" + GetParam() + ".png",
                                      *image);
    Wait(4.0f);
    image = Draw();
    ASSERT_TRUE(image.has_value());
    ASSERT_TRUE(PopupText::instance->IsShowing());
    // The message shows over the page: a dark plate with light text.
    const Ink bubble = Measure(*image, PopupText::instance->bg->ScreenRect());
    EXPECT_GT(bubble.dark, bubble.count / 3) << "the message is hidden behind the page";
    if (dir)
        engine::render::PngFile::Save(std::string(dir) + "/stats_cleared_" + GetParam() + ".png",
                                      *image);
}

TEST_P(MenuPagesDrawn, TheFeedbackPageDrawsItsFieldsAndItsSendingOverlay) {
    if (!renderer)
        GTEST_SKIP() << "no GL on this machine";
    state::GameData::SaveName("Ann");
    auto* feedback = interface->AddComponent<FeedbackPanel>();
    feedback->settingsGiven = true;
    Frame();
    SwitchLanguage(GetParam());
    // Translation help names the language in its own words in the title.
    feedback->subjectDropdown->SetValue(3);
    const std::string language = GetParam();
    feedback->mainField->SetText(language == "ar"   ? "العملة تدور طويلاً قبل أن تستقر."
                                 : language == "ja" ? "コインが止まるまでの時間が長すぎます。"
                                                    : "The coin spins too long before it settles.");
    Wait(0.4f);
    Shoot(feedback->PageFrame().page, feedback->PageFrame().card, "feedback");

    // While a post runs the overlay covers the card with the spinner.
    feedback->PageFrame().page->OpenInstant();
    feedback->submitting = true;
    Wait(0.2f);
    ASSERT_TRUE(feedback->loadingOverlay->IsVisible());
    std::optional<Image> image = Draw();
    ASSERT_TRUE(image.has_value());
    const Ink covered = Measure(*image, feedback->PageFrame().card->ScreenRect());
    EXPECT_LT(covered.light, covered.count / 2) << "the overlay does not dim the card";
    if (const char* dir = std::getenv("TOSSMERE_SHOT_DIR"))
        engine::render::PngFile::Save(std::string(dir) + "/feedback_sending_" + language + ".png",
                                      *image);
    feedback->submitting = false;

    // The subject list open over the page.
    feedback->subjectDropdown->Open();
    Wait(0.2f);
    image = Draw();
    ASSERT_TRUE(image.has_value());
    ASSERT_NE(feedback->subjectDropdown->List(), nullptr);
    const Ink list = Measure(*image, feedback->subjectDropdown->List()->ScreenRect());
    EXPECT_GT(list.dark, list.count / 200) << "no option texts in the open list";
    if (const char* dir = std::getenv("TOSSMERE_SHOT_DIR"))
        engine::render::PngFile::Save(std::string(dir) + "/feedback_subjects_" + language + ".png",
                                      *image);
    feedback->subjectDropdown->Close();
}

// The two offers the desktop game has no trigger for (an update needs the remote live
// version, the low-frame-rate offer a slow phone): each draws its window with both buttons,
// the offer's blue on the yes.
TEST_P(MenuPagesDrawn, TheUpdateAndLowFrameRateOffersDrawBothButtons) {
    if (!renderer)
        GTEST_SKIP() << "no GL on this machine";
    Frame();
    SwitchLanguage(GetParam());
    struct Offer {
        const char* name;
        const char* title;
        const char* desc;
        const char* no;
        const char* yes;
        bool important;
    };
    for (const Offer& offer :
         {Offer{"update", "menu.update_available", "menu.would_you_like_to_update",
                "menu.maybe_later", "menu.update", false},
          Offer{"low_frame_rate", "menu.low_frame_rate_detected", "menu.lower_graphics",
                "menu.no_polite", "menu.ok", true}}) {
        popup->InitializeTwoButton(offer.title, offer.desc, offer.no, offer.yes, nullptr, nullptr,
                                   widgets::SimplePopup::OFFER_YES_COLOR);
        // The low-frame-rate offer must be answered: no close cross.
        if (offer.important)
            popup->SetImportant();
        popup->Open();
        Wait(0.4f);
        EXPECT_EQ(popupView->closeButton == nullptr, offer.important) << offer.name;
        const std::optional<Image> image = Draw();
        ASSERT_TRUE(image.has_value());
        ASSERT_NE(popupView->yesButton, nullptr);
        ASSERT_NE(popupView->noButton, nullptr);
        // The yes button is the offer's blue: more blue than red in its middle.
        const engine::ui::Rect yes = popupView->yesButton->ScreenRect();
        const std::uint8_t* p =
            image->At(int(yes.Center().x), image->height - 1 - int(yes.min.y + 6.0f));
        EXPECT_GT(int(p[2]), int(p[0]) + 60) << offer.name << ": the yes is not blue";
        const Ink ink = Measure(*image, popupView->panel->ScreenRect());
        EXPECT_GT(ink.dark, ink.count / 200) << offer.name << ": no text in the window";
        if (const char* dir = std::getenv("TOSSMERE_SHOT_DIR"))
            engine::render::PngFile::Save(
                std::string(dir) + "/" + offer.name + "_" + GetParam() + ".png", *image);
        popup->Close();
        Wait(0.4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuPagesDrawn, ::testing::Values("en", "ar", "ja"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace game::ui::menus
