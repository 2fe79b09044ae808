// Every coin's body, faces and sound set, every floor's two materials and every environment's
// surroundings, loaded as the game loads them (the loaders' work and uploads, on a streamer
// without a worker so the time is all on one thread), at the highest detail:
//
// BM_EveryLookColdCache  from an empty cache folder: everything is generated and written;
// BM_EveryLookWarmCache  the same folder at the next start: everything is read;
// BM_EveryLookWarmCacheOnGpu  the same, each look sent to a GL renderer on an offscreen
//                        window as the game sends it (the CPU copies of its maps freed), so
//                        the peak memory counts what the game holds with everything loaded
//                        (on a software rasterizer the GPU's copies are in the process too).
//
// Each coin and each high-quality floor keeps its small look; then, as the flip view asks for
// the coin on screen and the floor in use once a frame, three coins in turn get their full
// detail back from the cache (the last two kept), then one floor (the only one kept).
//
// Counters: looks generated, the cache's bytes on disk, the process's peak resident memory
// (VmHWM) after the run, with every look loaded and kept (no GPU: CPU copies only), the
// mean time from asking for a coin's full detail to its being in (detail_swap_ms), and the
// same for the floor (floor_swap_ms).
// Each runs once, cold before warm. For a warm start's own peak memory run them as separate
// processes: --benchmark_filter=Cold first, then one of the warm ones (they leave the folder
// in /tmp/look_cache_bench for the next; remove it after).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/assets/asset_streamer.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "game/content/coin_assets.h"
#include "game/content/coin_catalogue.h"
#include "game/content/environment_assets.h"
#include "game/content/environment_catalogue.h"
#include "game/content/floor_assets.h"
#include "game/content/floor_catalogue.h"
#include "game/content/look_cache.h"
#include "game/flip/coin_audio.h"

namespace {

namespace fs = std::filesystem;
using game::content::CoinAssets;
using game::content::EnvironmentAssets;
using game::content::FloorAssets;

const fs::path& Folder() {
    static const fs::path folder = std::getenv("LOOK_CACHE_BENCH_FOLDER")
                                       ? fs::path(std::getenv("LOOK_CACHE_BENCH_FOLDER"))
                                       : fs::temp_directory_path() / "look_cache_bench";
    return folder;
}

// The flip view's highest detail (game/graphics/flip_view_renderer.cpp).
void UseHighestDetail() {
    CoinAssets::made = {true, true};
    CoinAssets::quality = {1024, 40, 192};
    FloorAssets::made = true;
    FloorAssets::textureSize = 1024;
    FloorAssets::lowTextureSize = 256;
    EnvironmentAssets::made = true;
    EnvironmentAssets::size = 128;
    game::content::LookCache::folder = Folder().string();
    engine::platform::DataFolder::SetPath(Folder().string());
}

double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

std::uint64_t CacheBytes() {
    std::uint64_t total = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Folder(), ignored))
        total += entry.file_size(ignored);
    return total;
}

// Loads every look, start to finish.
void LoadEverything() {
    engine::assets::AssetStreamer streamer(engine::assets::AssetStreamer::Mode::MAIN_THREAD_SLICES);
    for (const auto& coin : game::content::CoinCatalogue::Imported())
        streamer.Load(CoinAssets::Job(coin.coinAsset));
    for (const auto& floor : game::content::FloorCatalogue::Load()) {
        streamer.Load(FloorAssets::Job(floor.floorMatHQAsset));
        streamer.Load(FloorAssets::Job(floor.floorMatLQAsset));
    }
    for (const auto& env : game::content::EnvironmentCatalogue::Load()) {
        streamer.Load(EnvironmentAssets::Job(env.skyboxAsset));
        streamer.Load(EnvironmentAssets::Job(env.reflectionProbeAsset));
    }
    while (!streamer.IsIdle()) streamer.Pump(1.0);
}

// The flip view showing three coins in turn, each until its full detail is in; the mean time
// each took, in milliseconds.
double ShowThreeCoinsInFull() {
    const auto& coins = game::content::CoinCatalogue::Imported();
    double total = 0.0;
    int shown = 0;
    for (std::size_t i = 0; i < coins.size() && shown < 3; ++i, ++shown) {
        const std::string& id = coins[i].uniqueID;
        const auto asked = std::chrono::steady_clock::now();
        while (!CoinAssets::HasDetail(id) && CoinAssets::FindDetailed(id))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked)
                     .count();
    }
    return shown ? total / shown : 0.0;
}

// The flip view showing the first floor at high quality until its full detail is in; the time
// it took, in milliseconds.
double ShowAFloorInFull() {
    const auto floors = game::content::FloorCatalogue::Load();
    if (floors.empty())
        return 0.0;
    const std::string& reference = floors.front().floorMatHQAsset;
    const auto asked = std::chrono::steady_clock::now();
    while (!FloorAssets::HasDetail(reference) && FloorAssets::FindDetailed(reference))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked)
        .count();
}

// A new start: nothing in memory, the cache folder as the last run left it.
void ForgetEverything() {
    CoinAssets::ForgetLoaded();
    FloorAssets::ForgetLoaded();
    EnvironmentAssets::ForgetLoaded();
    game::flip::CoinSoundCache::ForgetLoaded();
}

void Run(benchmark::State& state) {
    engine::core::SetLogLevel(engine::core::LogLevel::WARNING);
    UseHighestDetail();
    const int generatedBefore =
        CoinAssets::Generated() + FloorAssets::Generated() + EnvironmentAssets::Generated();
    double swap = 0.0;
    double floorSwap = 0.0;
    for (auto _ : state) {
        ForgetEverything();
        LoadEverything();
        swap = ShowThreeCoinsInFull();
        floorSwap = ShowAFloorInFull();
    }
    state.counters["detail_swap_ms"] = swap;
    state.counters["floor_swap_ms"] = floorSwap;
    state.counters["generated"] = double(CoinAssets::Generated() + FloorAssets::Generated() +
                                         EnvironmentAssets::Generated() - generatedBefore);
    state.counters["coins"] = double(game::content::CoinCatalogue::Imported().size());
    state.counters["cache_MB"] = double(CacheBytes()) / (1024.0 * 1024.0);
    state.counters["peak_RSS_MB"] = PeakResidentMegabytes();
}

void BM_EveryLookColdCache(benchmark::State& state) {
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    Run(state);
}
BENCHMARK(BM_EveryLookColdCache)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EveryLookWarmCache(benchmark::State& state) {
    Run(state);
}
BENCHMARK(BM_EveryLookWarmCache)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EveryLookWarmCacheOnGpu(benchmark::State& state) {
    engine::platform::WindowSettings settings;
    settings.headless = true;
    settings.width = 270;
    settings.height = 480;
    const auto window = engine::platform::Window::Create(settings);
    const auto renderer = window ? engine::render::GlRenderer::Create({0}) : nullptr;
    if (!renderer) {
        state.SkipWithError("no GL on this machine");
        return;
    }
    CoinAssets::gpu = renderer.get();
    FloorAssets::gpu = renderer.get();
    EnvironmentAssets::gpu = renderer.get();
    Run(state);
    renderer->Finish();
    state.counters["peak_RSS_MB"] = PeakResidentMegabytes();
    ForgetEverything();
    CoinAssets::gpu = nullptr;
    FloorAssets::gpu = nullptr;
    EnvironmentAssets::gpu = nullptr;
}
BENCHMARK(BM_EveryLookWarmCacheOnGpu)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
