// The statistics page's costs. The fair-coin test sums the binomial tail exactly up to ten
// million flips; its cost grows with the square root of the record (the terms that matter
// lie within a few standard deviations). Refreshing the page rebuilds its figures, its chart
// and its sixty-one coin rows and lays them out with every label fitted to its box; an idle
// frame of the open page lays nothing out again.
//
// Targets (Release): the test within 1 ms at the exact limit; a refresh of the page with a
// billion flips on sixty coins within 8 ms (it runs once, when the page opens); an idle frame
// within 0.1 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/platform/data_folder.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "game/content/coin_catalogue.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"
#include "game/ui/menus/fairness.h"
#include "game/ui/menus/stats_panel.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/popup_view.h"
#include "game/ui/widgets/simple_popup.h"

namespace {

using game::state::GameData;

void BM_FairnessTest(benchmark::State& state) {
    const std::int64_t flips = state.range(0);
    // Two standard deviations from the middle: the tail sum's longest walk that still counts.
    const std::int64_t heads =
        flips / 2 - std::int64_t(2.0 * std::sqrt(double(flips) / 4.0));
    for (auto _ : state)
        benchmark::DoNotOptimize(game::ui::menus::TestFairness(heads, flips));
}
BENCHMARK(BM_FairnessTest)->Arg(1'000)->Arg(100'000)->Arg(10'000'000)->Arg(1'000'000'000)
    ->Unit(benchmark::kMicrosecond);

// An app with the interface's canvas, localization, popup and the statistics page, over a
// record of a billion flips on every coin of the catalogue.
struct PageRig {
    std::string folder;
    engine::app::App app;
    game::ui::widgets::InterfaceCanvas* canvas = nullptr;
    game::ui::menus::StatsPanel* panel = nullptr;

    PageRig() {
        folder = (std::filesystem::temp_directory_path() /
                  ("tossmere-menu-bench-" + std::to_string(::getpid())))
                     .string();
        std::filesystem::create_directories(folder);
        engine::platform::DataFolder::SetPath(folder);
        game::state::SaveDataManager::LoadGameData();
        game::state::SaveData& data = *GameData::saveData;
        data.totalFlips = 1'000'000'000;
        data.totalHeads = 500'123'456;
        data.totalTails = 499'876'544;
        for (const auto& coin : game::content::CoinCatalogue::Imported())
            data.individualCoinData[coin.uniqueID] = {16'000'000, 16'500'000, {}};
        game::localization::LocalizationManager::systemLocales = [] {
            return std::vector<std::string>{"en-US"};
        };
        engine::scene::CreateObject("Services")
            ->AddComponent<game::localization::LocalizationManager>();
        engine::scene::Object* interface = engine::scene::CreateObject("Interface");
        canvas = interface->AddComponent<game::ui::widgets::InterfaceCanvas>();
        interface->AddComponent<game::ui::widgets::SimplePopup>();
        interface->AddComponent<game::ui::widgets::PopupView>();
        panel = interface->AddComponent<game::ui::menus::StatsPanel>();
        canvas->Canvas().SetScreen({1080, 1920});
        app.StepFrame(1.0 / 60.0);
        panel->Open();
        app.StepFrame(1.0 / 60.0);
        canvas->Canvas().Update();
    }
    ~PageRig() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

PageRig& Rig() {
    static PageRig rig;
    return rig;
}

void BM_StatsPageRefresh(benchmark::State& state) {
    PageRig& rig = Rig();
    for (auto _ : state) {
        rig.panel->UpdateStats();
        rig.canvas->Canvas().Update();
    }
    // What was rebuilt, so a page that quietly lost its rows or its text shows here.
    state.counters["coinRows"] = double(rig.panel->CoinRows().size());
    state.counters["totalFlipsTextWidth"] = rig.panel->totalFlipsNum->PreferredSize().x;
}
BENCHMARK(BM_StatsPageRefresh)->Unit(benchmark::kMillisecond);

void BM_StatsPageIdleFrame(benchmark::State& state) {
    PageRig& rig = Rig();
    for (auto _ : state)
        rig.canvas->Canvas().Update();
}
BENCHMARK(BM_StatsPageIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
