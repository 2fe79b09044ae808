// The coin list with the whole catalogue, on the interface canvas with the real text engine
// at 1080 x 1920:
// - OpenFrame: the frame on which the list is asked to open (the transition's first frame
//   must be that frame's: counter framesToShow is 1) and its CPU time.
// - OpenFromTap: a finger's tap on a "Coins" button, through the device's input, the
//   canvas's ray cast and the button's click: framesToShow counts the frames from the
//   finger's lift to the first drawn frame of the opening (1: the lift's own frame).
// - ScrollFrame: one frame while the list glides (a new offset every frame): the list's own
//   update, the canvas's layout and the draw list, as a frame of scrolling costs us on the CPU.
//   Counters: quads and draws (overlay draw calls) of the frame.
// - ThumbnailPair: rendering one coin's two face pictures from its body (on the worker).
// Counter pictureKiB: the flag and thumbnail atlases on the CPU (the GPU holds as much again).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/input/programmatic_source.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "game/content/coin_catalogue.h"
#include "game/content/coin_picker.h"
#include "game/localization/localization_manager.h"
#include "game/ui/menus/coin_list_panel.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/smooth_scroll_view.h"
#include "game/ui/widgets/ui_panel.h"

namespace {

using game::ui::menus::CoinListPanel;
using game::ui::widgets::InterfaceCanvas;

struct ListScene {
    engine::app::App app;
    CoinListPanel* panel = nullptr;

    ListScene() {
        game::localization::LocalizationManager::systemLocales = [] {
            return std::vector<std::string>{"en-US"};
        };
        engine::scene::CreateObject("Services")
            ->AddComponent<game::localization::LocalizationManager>();
        engine::scene::CreateObject("Catalogue")
            ->AddComponent<game::content::CoinPicker>()
            ->coinInfos = game::content::CoinCatalogue::Imported();
        auto* interface = engine::scene::CreateObject("Interface");
        interface->AddComponent<InterfaceCanvas>();
        panel = interface->AddComponent<CoinListPanel>();
        app.runFrames(1);
        panel->Initialize();
        // Every picture in before measuring: the list at rest, as a player scrolls it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!panel->Thumbnails()->IsDone() && std::chrono::steady_clock::now() < end) {
            app.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        app.runFrames(2);
    }
    engine::ui::Canvas& Canvas() { return InterfaceCanvas::instance->Canvas(); }
};

void BM_OpenFrame(benchmark::State& state) {
    ListScene scene;
    int late = 0;
    for (auto _ : state) {
        scene.panel->Open();
        scene.app.runFrames(1);
        scene.Canvas().BuildDrawList();
        // The transition's first frame: shown, and its scale already moving from in front.
        late += !(scene.panel->Page()->IsVisible() && scene.panel->Page()->Scale() < 1.04f);
        state.PauseTiming();
        scene.panel->Page()->CloseInstant();
        scene.app.runFrames(1);
        state.ResumeTiming();
    }
    state.counters["framesToShow"] = late == 0 ? 1.0 : 2.0;
    state.counters["pictureKiB"] = double(scene.panel->PictureBytes()) / 1024.0;
}
BENCHMARK(BM_OpenFrame)->Unit(benchmark::kMicrosecond);

void BM_OpenFromTap(benchmark::State& state) {
    auto input = std::make_shared<engine::input::ProgrammaticSource>();
    engine::input::Input::Reset();
    engine::input::Input::SetSource(input);
    ListScene scene;
    engine::input::Input::Install(scene.app);
    // The coin view's "Coins" button, as the coin card places it (top right).
    auto& button = scene.Canvas().Root().Add<game::ui::widgets::StandardButton>(
        "CoinListButton", game::ui::widgets::StandardButton::Kind::STANDARD,
        game::ui::widgets::StandardButton::Preset::MAKER);
    button.SetAnchor({1.0f, 1.0f});
    button.SetPivot({1.0f, 1.0f});
    button.SetPosition({-40.0f, -80.0f});
    button.SetSize({260.0f, 72.0f});
    CoinListPanel* panel = scene.panel;
    button.AddClickListener([panel] { panel->Open(); });
    scene.app.runFrames(2);
    const glm::vec2 finger = button.ScreenRect().Center();
    int worst = 0;
    for (auto _ : state) {
        input->Press(finger);
        scene.app.runFrames(1);
        input->Release(finger);
        int frames = 0;
        // The frames from the lift until the page is drawn opening.
        do {
            scene.app.runFrames(1);
            scene.Canvas().BuildDrawList();
            ++frames;
        } while (!scene.panel->Page()->IsVisible() && frames < 10);
        worst = std::max(worst, frames);
        state.PauseTiming();
        scene.panel->Page()->CloseInstant();
        scene.app.runFrames(2);
        state.ResumeTiming();
    }
    state.counters["framesToShow"] = double(worst);
    engine::input::Input::Reset();
}
BENCHMARK(BM_OpenFromTap)->Unit(benchmark::kMicrosecond);

void BM_ScrollFrame(benchmark::State& state) {
    ListScene scene;
    scene.panel->Page()->OpenInstant();
    scene.app.runFrames(2);
    auto& view = *scene.panel->ScrollRect();
    const float end = view.MaxScroll().y;
    float offset = 0.0f;
    for (auto _ : state) {
        // A glide's speed: about two screens a second at 60 frames a second.
        offset = offset + 60.0f > end ? 0.0f : offset + 60.0f;
        view.SetScrollOffset({0.0f, offset});
        scene.app.runFrames(1);
        scene.Canvas().BuildDrawList();
    }
    state.counters["quads"] = double(scene.Canvas().GetDrawList().QuadCount());
    state.counters["draws"] = double(scene.Canvas().GetDrawList().Batches().size());
    state.counters["pictureKiB"] = double(scene.panel->PictureBytes()) / 1024.0;
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_ThumbnailPair(benchmark::State& state) {
    const auto& coins = game::content::CoinCatalogue::Imported();
    std::size_t next = 0;
    for (auto _ : state) {
        auto pictures = game::ui::menus::RenderCoinThumbnails(coins[next++ % coins.size()],
                                                              game::ui::menus::CoinThumbnailAtlas::CELL);
        benchmark::DoNotOptimize(pictures.heads.pixels.data());
    }
}
BENCHMARK(BM_ThumbnailPair)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
