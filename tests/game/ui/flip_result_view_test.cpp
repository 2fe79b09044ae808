// The flip result label and the recent-flip bar as the player sees them over the flip view,
// drawn by the real renderer: after a reveal the word stands in its plate and the counter
// goes up; the list opens newest first; the label is gone again at the next launch.
// With TOSSMERE_SHOT_DIR set, a frame after a flip (bar opened) is written there as PPM, in
// the language TOSSMERE_SHOT_LANG names (English without it).

#include "game/ui/menus/flip_result_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/flip/flip_events.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/localization/localization_manager.h"
#include "game/tuning/tuning.h"
#include "game/ui/menus/flip_result.h"
#include "game/ui/menus/temp_history.h"
#include "game/ui/menus/temp_history_view.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/smooth_scroll_view.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/graphics/headless_gl.h"
#include "tests/game/state/isolated_settings.h"

namespace game::ui::menus {
namespace {

using engine::render::Image;
using game::localization::LocalizationManager;

constexpr glm::ivec2 VIEWPORT{1080, 1920};

// Pixels over [rect.min, rect.max) (origin bottom left) that read as white text on the dark
// plate, and the mean colour.
struct RegionStats {
    glm::vec3 mean{0.0f};
    int bright = 0;
    int count = 0;
};

RegionStats Stats(const Image& image, const engine::ui::Rect& rect) {
    RegionStats stats;
    glm::dvec3 sum(0.0);
    for (int y = std::max(0, int(rect.min.y)); y < std::min(image.height, int(rect.max.y)); ++y) {
        for (int x = std::max(0, int(rect.min.x)); x < std::min(image.width, int(rect.max.x));
             ++x) {
            const std::uint8_t* p = image.At(x, image.height - 1 - y);
            const glm::vec3 c(p[0], p[1], p[2]);
            sum += glm::dvec3(c);
            stats.bright += c.r > 215 && c.g > 215 && c.b > 215;
            ++stats.count;
        }
    }
    if (stats.count)
        stats.mean = glm::vec3(sum / double(stats.count));
    return stats;
}

void WritePpm(const Image& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.write(reinterpret_cast<const char*>(image.At(x, y)), 3);
}

class FlipResultViewTest : public game::state::test::IsolatedSettings,
                           public engine::test::EngineTest {
  protected:
    static void SetUpTestSuite() {
        game::test::OpenHeadlessFlipView(VIEWPORT, window, renderer, view);
    }
    static void TearDownTestSuite() { game::test::CloseHeadlessFlipView(window, renderer, view); }

    void SetUp() override {
        LocalizationManager::systemLocales = [] { return std::vector<std::string>{"en-US"}; };
        Make("Services")->AddComponent<LocalizationManager>();
        engine::scene::Object* interface = Make("Interface");
        canvas = interface->AddComponent<widgets::InterfaceCanvas>();
        history = interface->AddComponent<TempHistory>();
        result = interface->AddComponent<FlipResult>();
        resultView = interface->AddComponent<FlipResultView>();
        if (auto controller = PlateController())
            resultView->SetController(std::move(controller));
        historyView = interface->AddComponent<TempHistoryView>();
        Frame();
    }
    void TearDown() override { LocalizationManager::systemLocales = nullptr; }
    // The reveal's controller; null plays the packaged one.
    virtual std::shared_ptr<const engine::anim::AnimatorController> PlateController() {
        return nullptr;
    }

    void Frame() { app.StepFrame(1.0 / 60.0); }
    void Wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Frame();
        canvas->Canvas().Update();
    }
    // One flip as the flip core announces it: launch, landed side, result shown half a
    // second later.
    void FlipLands(bool heads) {
        auto& events = flip::FlipEvents();
        events.launched.Emit();
        history->Hide();
        Wait(0.3f);
        events.revealed.Emit(heads, false);
        Wait(0.5f);
        events.resultShown.Emit(heads);
        history->Show(true);
        Frame();
    }

    std::optional<Image> Draw() {
        canvas->Canvas().Update();
        view->Render(*renderer, VIEWPORT);
        return renderer->ReadPixels();
    }

    static inline std::unique_ptr<engine::platform::Window> window;
    static inline std::unique_ptr<engine::render::GlRenderer> renderer;
    static inline std::unique_ptr<graphics::FlipViewRenderer> view;
    widgets::InterfaceCanvas* canvas = nullptr;
    TempHistory* history = nullptr;
    FlipResult* result = nullptr;
    FlipResultView* resultView = nullptr;
    TempHistoryView* historyView = nullptr;
};

TEST_F(FlipResultViewTest, AFlipDrawsTheWordOnItsPlateAndCountsItThenHidesAtTheNextLaunch) {
    if (!view)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_NE(resultView->text, nullptr);
    EXPECT_FALSE(resultView->root->IsVisible()) << "nothing to show before the first flip";
    const std::optional<Image> before = Draw();
    ASSERT_TRUE(before);

    FlipLands(false);
    EXPECT_EQ(resultView->text->Text(), "Tails");
    EXPECT_EQ(historyView->tailsNumber->Text(), "0") << "the number goes up a moment later";
    Wait(1.0f);
    EXPECT_EQ(historyView->tailsNumber->Text(), "1");
    EXPECT_EQ(historyView->headsNumber->Text(), "0");
    // The plate widened to the word plus its padding.
    EXPECT_NEAR(resultView->plate->Size().x, resultView->textWidth + resultView->padding, 0.5f);
    EXPECT_GT(resultView->textWidth, 100.0f);

    const std::optional<Image> after = Draw();
    ASSERT_TRUE(after);
    const engine::ui::Rect wordRect = resultView->plate->ScreenRect();
    const RegionStats word = Stats(*after, wordRect);
    const RegionStats wordBefore = Stats(*before, wordRect);
    EXPECT_GT(word.bright, word.count / 50) << "no white glyphs on the result plate";
    EXPECT_GT(word.bright, wordBefore.bright + word.count / 50);
    const RegionStats number = Stats(*after, historyView->tailsPlate->ScreenRect());
    EXPECT_GT(number.bright, number.count / 50) << "no text on the tails plate";

    // The next launch takes the label away (after its fade).
    flip::FlipEvents().launched.Emit();
    history->Hide();
    Wait(0.5f);
    EXPECT_FALSE(result->isRevealed);
    EXPECT_FALSE(resultView->root->IsVisible());
    const std::optional<Image> launched = Draw();
    ASSERT_TRUE(launched);
    EXPECT_LT(glm::length(Stats(*launched, wordRect).mean - wordBefore.mean), 3.0f);
}

TEST_F(FlipResultViewTest, TheOpenedListShowsTheResultsNewestFirstDimmingOlderOnes) {
    const std::vector<bool> flips{true, true, false, true, false};
    for (bool heads : flips) FlipLands(heads);
    Wait(1.0f);
    EXPECT_EQ(historyView->headsNumber->Text(), "3");
    EXPECT_EQ(historyView->tailsNumber->Text(), "2");
    // Equal plates side by side, 10 units apart.
    EXPECT_FLOAT_EQ(historyView->headsPlate->Size().x, historyView->tailsPlate->Size().x);
    EXPECT_NEAR(historyView->tailsPlate->Position().x - historyView->headsPlate->Position().x,
                historyView->headsPlate->Size().x + 10.0f, 0.01f);

    EXPECT_FALSE(historyView->list->IsVisible());
    // A tap on the bar opens the list.
    canvas->Canvas().Update();
    const glm::vec2 bar = historyView->headsPlate->ScreenRect().Center();
    canvas->Canvas().PointerDown(bar);
    canvas->Canvas().PointerUp(bar);
    EXPECT_TRUE(history->editMode);
    Wait(0.3f);
    ASSERT_TRUE(historyView->list->IsVisible());

    const std::vector<std::string> expected{"Tails", "Heads", "Tails", "Heads", "Heads"};
    const std::vector<float> opacity{1.0f, 0.8f, 0.6f, 0.6f, 0.6f};
    for (std::size_t i = 0; i < historyView->rows.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::ui::Label& row = *historyView->rows[i];
        ASSERT_EQ(row.IsVisible(), i < expected.size());
        if (i >= expected.size())
            continue;
        EXPECT_EQ(row.Text(), expected[i]);
        EXPECT_NEAR(row.Style().color.a, opacity[i], 1e-5f);
    }

    // Reset clears the counts and the list and closes it.
    canvas->Canvas().Update();
    const glm::vec2 reset = historyView->resetButton->ScreenRect().Center();
    canvas->Canvas().PointerDown(reset);
    canvas->Canvas().PointerUp(reset);
    Wait(0.3f);
    EXPECT_FALSE(history->editMode);
    EXPECT_TRUE(history->results.empty());
    EXPECT_EQ(historyView->headsNumber->Text(), "0");
    EXPECT_FALSE(historyView->rows[0]->IsVisible());
}

TEST_F(FlipResultViewTest, ALongSessionKeepsTheNewestResultsAndCountsThemAll) {
    const int flips = int(TempHistory::maxResults) + 57;
    for (int i = 0; i < flips; ++i) history->AddResult(i % 3 == 0);
    EXPECT_EQ(history->results.size(), TempHistory::maxResults);
    EXPECT_EQ(history->totalHeads + history->totalTails, flips);
    // The newest is at the front: flip flips-1.
    EXPECT_EQ(history->results.front(), (flips - 1) % 3 == 0);
    EXPECT_EQ(history->results.back(), (flips - int(TempHistory::maxResults)) % 3 == 0);
    history->Hide();  // shows the numbers at once
    Frame();
    EXPECT_EQ(historyView->headsNumber->Text(), std::to_string(history->totalHeads));
    EXPECT_EQ(historyView->tailsNumber->Text(), std::to_string(history->totalTails));
}

// After 257 flips the list holds the newest 200, newest first, in a scroll view whose
// content is as tall as all of them; the same pool of labels shows whatever is in view, at
// the top and after dragging or wheeling to the oldest.
TEST_F(FlipResultViewTest, ALongListScrollsThroughTheKeptResultsOnAFixedPoolOfRows) {
    const int flips = 257;
    for (int i = 0; i < flips; ++i) history->AddResult(i % 3 == 0);
    history->ToggleEditMode();
    Wait(0.3f);
    ASSERT_TRUE(historyView->list->IsVisible());
    const std::vector<engine::ui::Label*> pool = historyView->rows;
    ASSERT_EQ(pool.size(), TempHistoryView::pooledRows);
    engine::ui::Element& content = historyView->scroll->Content();
    EXPECT_EQ(content.ChildCount(), TempHistoryView::pooledRows) << "a label was made per flip";
    const float scale = canvas->Canvas().ScaleFactor();
    EXPECT_NEAR(content.ScreenRect().Height() / scale,
                TempHistoryView::rowHeight * float(TempHistory::maxResults), 0.5f);

    const std::string heads = LocalizationManager::instance->GetLocalizedValue("game.heads");
    const std::string tails = LocalizationManager::instance->GetLocalizedValue("game.tails");
    // What the labels must read: result firstRow + k, newest first (flip 256 is heads).
    auto expectRowsShowTheKeptResults = [&](const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(historyView->rows, pool) << "the pool was replaced";
        for (std::size_t k = 0; k < pool.size(); ++k) {
            const std::size_t index = historyView->firstRow + k;
            const int flip = flips - 1 - int(index);
            SCOPED_TRACE("row " + std::to_string(index));
            ASSERT_TRUE(pool[k]->IsVisible());
            EXPECT_EQ(pool[k]->Text(), flip % 3 == 0 ? heads : tails);
            EXPECT_NEAR(pool[k]->Style().color.a, index == 0 ? 1.0f : index == 1 ? 0.8f : 0.6f,
                        1e-5f);
            // Each label sits on its own row of the content.
            EXPECT_NEAR(pool[k]->Position().y, -TempHistoryView::rowHeight * float(index), 1e-3f);
        }
    };
    EXPECT_EQ(historyView->firstRow, 0u);
    expectRowsShowTheKeptResults("at the top");

    // A drag up by a few rows moves the list with the finger and re-uses the labels.
    const engine::ui::Rect view = historyView->scroll->ScreenRect();
    const glm::vec2 start(view.Center().x, view.min.y + 40.0f);
    canvas->Canvas().PointerDown(start);
    for (int step = 1; step <= 10; ++step) {
        canvas->Canvas().PointerMove(start + glm::vec2(0.0f, 40.0f * scale * float(step)));
        Frame();
    }
    canvas->Canvas().PointerUp(start + glm::vec2(0.0f, 400.0f * scale));
    Wait(2.0f);
    EXPECT_GT(historyView->scroll->ScrollOffset().y, 300.0f)
        << "the drag (and its glide) did not scroll";
    EXPECT_GE(historyView->firstRow, 5u);
    expectRowsShowTheKeptResults("after a drag");

    // The wheel glides there over a few frames rather than jumping.
    historyView->scroll->SetScrollOffset({0.0f, 0.0f});
    Frame();
    canvas->Canvas().Scroll(view.Center(), {0.0f, -3.0f});
    Frame();
    const float wheelTo = 3.0f * historyView->scroll->Settings().wheelStep;
    EXPECT_GT(historyView->scroll->ScrollOffset().y, 0.0f);
    EXPECT_LT(historyView->scroll->ScrollOffset().y, wheelTo - 1.0f) << "the wheel jumped";
    Wait(0.5f);
    EXPECT_NEAR(historyView->scroll->ScrollOffset().y, wheelTo, 0.01f);

    // At the bottom the pool ends on the oldest kept result.
    historyView->scroll->SetNormalizedPosition({0.0f, 0.0f});
    Frame();
    EXPECT_EQ(historyView->firstRow + pool.size(), TempHistory::maxResults);
    expectRowsShowTheKeptResults("at the bottom");
}

TEST_F(FlipResultViewTest, ALanguageChangeRewritesTheWordsAndLaysThePlatesOutAtOnce) {
    FlipLands(true);
    Wait(1.0f);
    const float englishWidth = historyView->headsPlate->Size().x;
    LocalizationManager::instance->SwitchLang("ja");
    Frame();
    const std::string heads = LocalizationManager::instance->GetLocalizedValue("game.heads");
    EXPECT_NE(heads, "Heads");
    EXPECT_EQ(resultView->text->Text(), heads);
    EXPECT_EQ(historyView->headsText->Text(), heads + " - ");
    EXPECT_EQ(historyView->headsNumber->Text(), "1");
    // Re-measured and placed in the same frame, with no animation left to run.
    const float width = historyView->headsPlate->Size().x;
    EXPECT_NE(width, englishWidth);
    Wait(0.5f);
    EXPECT_FLOAT_EQ(historyView->headsPlate->Size().x, width);
    EXPECT_FLOAT_EQ(historyView->tailsPlate->Size().x, width);
    EXPECT_LT(historyView->headsPlate->Position().x, 0.0f);
    EXPECT_GT(historyView->headsNumber->Position().x, historyView->headsText->Position().x);

    // Read from the right: heads on the right plate, each number left of its word.
    LocalizationManager::instance->SwitchLang("ar");
    Frame();
    EXPECT_GT(historyView->headsPlate->Position().x, 0.0f);
    EXPECT_LT(historyView->tailsPlate->Position().x, 0.0f);
    EXPECT_LT(historyView->headsNumber->Position().x, historyView->headsText->Position().x);
    EXPECT_LT(historyView->tailsNumber->Position().x, historyView->tailsText->Position().x);
}

// In every language, both words, on a tall phone, the reference screen and a 3:4 tablet: the
// plate stays inside the safe area and every glyph of the word stays on the plate.
TEST_F(FlipResultViewTest, EveryLanguagesWordStaysOnItsPlateAndThePlateOnTheScreen) {
    struct Screen {
        const char* name;
        glm::ivec2 size;
        glm::vec4 insets;  // left, top, right, bottom
    };
    const std::vector<Screen> screens{{"1080x1920", {1080, 1920}, glm::vec4(0.0f)},
                                      {"1170x2532 notch", {1170, 2532}, {0.0f, 141.0f, 0.0f, 102.0f}},
                                      {"1536x2048", {1536, 2048}, glm::vec4(0.0f)}};
    for (const Screen& screen : screens) {
        widgets::InterfaceCanvas::SetSafeAreaInsets(screen.insets);
        const glm::vec2 px(screen.size);
        const glm::vec2 safeMin(screen.insets.x, screen.insets.w);
        const glm::vec2 safeMax = px - glm::vec2(screen.insets.z, screen.insets.y);
        for (const auto& binding : LocalizationManager::instance->bindings) {
            LocalizationManager::instance->SwitchLang(binding.lang);
            for (bool heads : {true, false}) {
                SCOPED_TRACE(std::string(screen.name) + " " + binding.lang +
                             (heads ? " heads" : " tails"));
                canvas->Canvas().SetScreen(screen.size, {safeMin, safeMax});
                result->Hide();
                Frame();
                result->UpdateResult(heads);
                result->RevealResult();
                canvas->Canvas().SetScreen(screen.size, {safeMin, safeMax});
                Frame();
                canvas->Canvas().SetScreen(screen.size, {safeMin, safeMax});
                for (int i = 0; i < 40; ++i) app.StepFrame(1.0 / 60.0);
                canvas->Canvas().SetScreen(screen.size, {safeMin, safeMax});
                canvas->Canvas().Update();
                canvas->Canvas().BuildDrawList();
                const engine::ui::Rect plate = resultView->plate->ScreenRect();
                EXPECT_GE(plate.min.x, safeMin.x);
                EXPECT_LE(plate.max.x, safeMax.x);
                ASSERT_FALSE(resultView->text->Glyphs().empty());
                for (const engine::ui::GlyphQuad& glyph : resultView->text->Glyphs()) {
                    EXPECT_GE(glyph.rect.min.x, plate.min.x);
                    EXPECT_LE(glyph.rect.max.x, plate.max.x);
                    EXPECT_GE(glyph.rect.min.y, plate.min.y);
                    EXPECT_LE(glyph.rect.max.y, plate.max.y);
                }
            }
        }
    }
    widgets::InterfaceCanvas::SetSafeAreaInsets(glm::vec4(0.0f));
}

TEST_F(FlipResultViewTest, AWordLongerThanTheScreenShrinksAndIsCutWithAnEllipsis) {
    result->UpdateResult(true);
    Frame();
    // A translation far longer than any real one, written straight to the label (the view
    // re-reads its word only when the key or the language changes).
    resultView->text->SetText("Heads Heads Heads Heads Heads Heads Heads");
    result->RevealResult();
    Wait(0.5f);
    canvas->Canvas().BuildDrawList();
    const engine::ui::Rect plate = resultView->plate->ScreenRect();
    EXPECT_GE(plate.min.x, 0.0f);
    EXPECT_LE(plate.max.x, float(canvas->Canvas().ScreenSize().x));
    ASSERT_FALSE(resultView->text->Glyphs().empty());
    EXPECT_GE(resultView->text->Glyphs().front().rect.min.x, plate.min.x);
    EXPECT_LE(resultView->text->Glyphs().back().rect.max.x, plate.max.x);
}

TEST_F(FlipResultViewTest, TheTuningFileSetsThePlatesPadding) {
    tuning::Tuning packaged;
    ASSERT_TRUE(packaged.Load(FlipResultView::TUNING_FILE));
    resultView->padding = -1.0f;
    resultView->ApplyTuning(packaged);
    EXPECT_GT(resultView->padding, 0.0f);
    FlipLands(true);
    Wait(0.5f);
    EXPECT_NEAR(resultView->plate->Size().x, resultView->textWidth + resultView->padding, 0.01f);
}

TEST_F(FlipResultViewTest, ThePlateWidensWithASoftBounceWhileTheWordFadesIn) {
    FlipLands(true);
    // FlipLands waits a frame after the result is shown: the reveal has begun.
    EXPECT_TRUE(resultView->Animation().IsInState("revealing"));
    EXPECT_TRUE(resultView->root->IsVisible());
    const float full = resultView->textWidth + resultView->padding;
    float widest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        widest = std::max(widest, resultView->plate->Size().x);
    }
    EXPECT_GT(widest, full + 1.0f) << "the plate overshoots its width before it settles";
    EXPECT_TRUE(resultView->Animation().IsInState("shown"));
    EXPECT_FLOAT_EQ(resultView->root->Alpha(), 1.0f);
    EXPECT_NEAR(resultView->plate->Size().x, full, 0.01f);
}

// A controller file that is not the plate's: the word still shows, at once, and one line says why.
class FlipResultViewBadDataTest : public FlipResultViewTest {
  protected:
    std::shared_ptr<const engine::anim::AnimatorController> PlateController() override {
        return std::make_shared<engine::anim::AnimatorController>(
            engine::anim::AnimatorController::FromJson("{\"states\": [", "broken_plate.json"));
    }
};

TEST_F(FlipResultViewBadDataTest, ABrokenControllerStillShowsAndHidesTheWord) {
    EXPECT_TRUE(log.Contains("broken_plate.json")) << log.Text();
    EXPECT_TRUE(log.Contains("without animating")) << log.Text();
    EXPECT_FALSE(resultView->root->IsVisible());
    FlipLands(false);
    EXPECT_TRUE(resultView->root->IsVisible());
    EXPECT_FLOAT_EQ(resultView->root->Alpha(), 1.0f);
    EXPECT_NEAR(resultView->plate->Size().x, resultView->textWidth + resultView->padding, 0.01f);
    flip::FlipEvents().launched.Emit();
    Frame();
    EXPECT_FALSE(resultView->root->IsVisible());
}

TEST_F(FlipResultViewTest, WritesAFrameAfterAFlipWhenAskedTo) {
    const char* dir = std::getenv("TOSSMERE_SHOT_DIR");
    if (!view || !dir)
        GTEST_SKIP() << "set TOSSMERE_SHOT_DIR to write the frame";
    const char* lang = std::getenv("TOSSMERE_SHOT_LANG");
    const std::string language = lang ? lang : "en";
    LocalizationManager::instance->SwitchLang(language);
    Frame();
    for (bool heads : {true, false, true, true}) FlipLands(heads);
    history->ToggleEditMode();
    Wait(1.2f);
    const std::optional<Image> frame = Draw();
    ASSERT_TRUE(frame);
    WritePpm(*frame, std::string(dir) + "/flip_result_" + language + "_1080x1920.ppm");
}

}  // namespace
}  // namespace game::ui::menus
