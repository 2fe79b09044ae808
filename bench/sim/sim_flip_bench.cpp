// Complete flips with the whole game loop running headless: a generated swipe played as
// touches, the launch, the flight, the landing and settling, the reveal and the save, and
// the wait until the coin is ready again. The target is at least 100 flips per second of
// one core (items_per_second), for the player's usual mix of swipes.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "apps/tossmere-sim/flip_simulator.h"
#include "engine/core/log.h"

namespace {

// A data folder for one benchmark, removed afterwards.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "tossmere-bench-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()))
            folder = name.data();
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
    const std::string& path() const { return folder; }

  private:
    std::string folder;
};

// Arguments: the swipe vigour range in hundredths, and 1 for the extra-strength option.
void BM_CompleteFlips(benchmark::State& state) {
    engine::core::SetLogLevel(engine::core::LogLevel::WARNING);
    ScratchFolder folder;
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
