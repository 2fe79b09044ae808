// Complete flips with the whole game loop running headless: a generated swipe played as
// touches, the launch, the flight, the landing and settling, the reveal and the save, and
// the wait until the coin is ready again. The target is at least 100 flips per second of
// one core (items_per_second), for the player's usual mix of swipes.

#include <benchmark/benchmark.h>

#include <string>

#include "apps/tossmere-sim/flip_simulator.h"
#include "apps/tossmere-sim/temporary_folder.h"
#include "engine/core/log.h"

namespace {

// Arguments: the swipe vigour range in hundredths, and 1 for the extra-strength option.
void BM_CompleteFlips(benchmark::State& state) {
    engine::core::SetLogLevel(engine::core::LogLevel::WARNING);
    sim::TemporaryFolder folder("tossmere-bench");
    sim::SimOptions options;
    options.minVigour = static_cast<float>(state.range(0)) / 100.0f;
    options.maxVigour = static_cast<float>(state.range(1)) / 100.0f;
    options.extraStrength = state.range(2) != 0;
    sim::FlipSimulator simulator(options, folder.path());
    if (!simulator.Start()) {
        state.SkipWithError(simulator.error().c_str());
        return;
    }
    double gameSeconds = 0.0;
    for (auto _ : state) {
        auto record = simulator.RunFlip();
        if (!record) {
            state.SkipWithError(simulator.error().c_str());
            return;
        }
        gameSeconds += record->duration;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["flight_s"] =
        benchmark::Counter(gameSeconds / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_CompleteFlips)
    ->ArgNames({"vigour_lo", "vigour_hi", "extra"})
    ->Args({0, 100, 0})    // the usual mix, from the gentlest swipe to a vigorous one
    ->Args({0, 10, 0})     // weak swipes: hops
    ->Args({120, 130, 0})  // the strongest normal launch (3.1)
    ->Args({120, 130, 1})  // the strongest extra-strength launch (6.2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
