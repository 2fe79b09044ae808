// How long the catalogue's coin bodies take to generate from nothing (mesh, both faces'
// relief and lettering, normal, occlusion, roughness and colour maps, mass properties), as
// the flip view makes them at its highest and lowest detail.
//
// BM_EveryCoinCold makes all of them once per iteration; BM_OneCoin each coin alone (the
// cost the view pays when a coin becomes current). The first iteration also pays for opening
// the fonts.

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "game/coin_art/coin_body.h"
#include "game/content/coin_catalogue.h"

namespace {

using game::coin_art::CoinArtQuality;
using game::coin_art::CoinBodyGenerator;
using game::content::CoinCatalogue;

// The flip view's highest and lowest detail (game/graphics/flip_view_renderer.cpp).
const CoinArtQuality qualities[] = {{1024, 40, 192}, {256, 16, 96}};

void BM_EveryCoinCold(benchmark::State& state) {
    engine::core::SetLogLevel(engine::core::LogLevel::WARNING);
    const CoinArtQuality quality = qualities[state.range(0)];
    std::size_t vertices = 0;
    for (auto _ : state) {
        for (const auto& coin : CoinCatalogue::Imported()) {
            auto body = CoinBodyGenerator::Make(coin.body, quality);
            vertices += body.look.mesh->Vertices().size();
            benchmark::DoNotOptimize(body);
        }
    }
    state.counters["coins"] = double(CoinCatalogue::Imported().size());
    state.counters["vertices/coin"] =
        double(vertices) / double(state.iterations() * CoinCatalogue::Imported().size());
}
BENCHMARK(BM_EveryCoinCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OneCoin(benchmark::State& state) {
    engine::core::SetLogLevel(engine::core::LogLevel::WARNING);
    static const char* const ids[] = {"usa_washington_quarter", "jpn_5_yen", "gbr_50_pence",
                                      "gbr_2_pound"};
    const auto& coin = *CoinCatalogue::Find(ids[state.range(1)]);
    const CoinArtQuality quality = qualities[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(CoinBodyGenerator::Make(coin.body, quality));
    }
    state.SetLabel(coin.uniqueID);
}
// The reference coin, a holed one, the curved heptagon and a bimetallic one with lettering.
BENCHMARK(BM_OneCoin)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
