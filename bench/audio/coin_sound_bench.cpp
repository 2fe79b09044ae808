// What the synthesized coin sounds cost: making one coin's set on each shipped floor (what a
// first start or a floor change pays once), making every reference coin x floor set, and
// reading a set back from its cached bytes (what every later start pays). The counters give
// the clips and the bytes the cache holds.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/coin_sound_set.h"
#include "engine/core/log.h"
#include "game/flip/coin_audio.h"

namespace {

using engine::audio::CoinSoundSet;
using engine::audio::ModalSynth;

const game::flip::CoinSoundTuning& Tuning() {
    static const game::flip::CoinSoundTuning tuning = [] {
        engine::core::SetLogLevel(engine::core::LogLevel::ERROR);
        return game::flip::CoinSoundTuning::Load();
    }();
    return tuning;
}

void MakeSetOnFloor(benchmark::State& state) {
    const auto& floor = Tuning().floors[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(floor.name);
    std::size_t bytes = 0;
    int clips = 0;
    for (auto _ : state) {
        const CoinSoundSet set =
            CoinSoundSet::Make(ModalSynth::ReferenceCoin(), floor, Tuning().recipe);
        bytes = set.ToBytes().size();
        clips = set.ClipCount();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["clips"] = clips;
    state.counters["cacheBytes"] = static_cast<double>(bytes);
}
BENCHMARK(MakeSetOnFloor)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void MakeEveryCoinOnEveryFloor(benchmark::State& state) {
    std::size_t bytes = 0;
    int sets = 0;
    for (auto _ : state) {
        bytes = 0;
        sets = 0;
        for (const auto& coin : ModalSynth::ReferenceCoins()) {
            for (const auto& floor : Tuning().floors) {
                bytes += CoinSoundSet::Make(coin, floor, Tuning().recipe).ToBytes().size();
                ++sets;
            }
        }
    }
    state.counters["sets"] = sets;
    state.counters["cacheBytes"] = static_cast<double>(bytes);
}
BENCHMARK(MakeEveryCoinOnEveryFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

void ReadCachedSet(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes =
        CoinSoundSet::Make(ModalSynth::ReferenceCoin(), Tuning().Floor("floor.wood"),
                           Tuning().recipe)
            .ToBytes();
    for (auto _ : state) benchmark::DoNotOptimize(CoinSoundSet::FromBytes(bytes));
    state.counters["cacheBytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(ReadCachedSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
