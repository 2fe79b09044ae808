// BM_FirstLayout: a fresh engine (its fonts already open) shapes, lays out and rasterises
// every string of one language: what the first frame after a language switch pays.
// BM_LayoutAgainCold: the caches are emptied but the glyphs stay in the atlas, so this is
// shaping, bidi, line breaking and quad placement alone. BM_AllLanguagesOnce does that for
// every string of every language. BM_UnchangedText lays out the same strings again, as every
// frame does: its "allocs" counter is the heap allocations per iteration and must be 0.

#include <benchmark/benchmark.h>

#include "bench/text/label_strings.h"
#include "engine/core/log.h"
#include "engine/text/text_engine.h"
#include "tests/support/allocation_counter.h"

using namespace engine::text;
using bench_text::LABEL_STRINGS;

namespace {

TextStyle StyleFor(const char* language, int index) {
    TextStyle style;
    style.language = language;
    style.fontSize = index < 4 ? 64.0f : 40.0f;
    style.boxWidth = 900.0f;
    style.boxHeight = 200.0f;
    // The long sentence wraps; the short labels shrink or cut, as buttons and counters do.
    style.overflow = index == 5 ? TextOverflow::ELLIPSIS : index < 4 ? TextOverflow::SHRINK : TextOverflow::VISIBLE;
    return style;
}

void LayOutLanguage(TextEngine& engine, const bench_text::LanguageStrings& set) {
    for (std::size_t i = 0; i < set.strings.size(); ++i) {
        benchmark::DoNotOptimize(engine.Layout(set.strings[i], StyleFor(set.language, int(i)))->quads.data());
    }
}

void OpenFonts(TextEngine& engine) {
    for (const auto& set : LABEL_STRINGS) {
        engine.Fonts().Chain(set.language, false);
        engine.Fonts().Chain(set.language, true);
    }
}

void BM_FirstLayout(benchmark::State& state) {
    const auto& set = LABEL_STRINGS[std::size_t(state.range(0))];
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<TextEngine>();
        OpenFonts(*engine);
        state.ResumeTiming();
        LayOutLanguage(*engine, set);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetLabel(set.language);
}
BENCHMARK(BM_FirstLayout)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_LayoutAgainCold(benchmark::State& state) {
    const auto& set = LABEL_STRINGS[std::size_t(state.range(0))];
    TextEngine engine;
    LayOutLanguage(engine, set);
    for (auto _ : state) {
        engine.ClearCaches();
        LayOutLanguage(engine, set);
    }
    state.SetLabel(set.language);
}
BENCHMARK(BM_LayoutAgainCold)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_AllLanguagesOnce(benchmark::State& state) {
    TextEngine engine;
    for (const auto& set : LABEL_STRINGS) LayOutLanguage(engine, set);
    for (auto _ : state) {
        engine.ClearCaches();
        for (const auto& set : LABEL_STRINGS) LayOutLanguage(engine, set);
    }
    state.counters["strings"] = double(LABEL_STRINGS.size() * LABEL_STRINGS[0].strings.size());
}
BENCHMARK(BM_AllLanguagesOnce)->Unit(benchmark::kMicrosecond);

void BM_UnchangedText(benchmark::State& state) {
    TextEngine engine;
    for (const auto& set : LABEL_STRINGS) LayOutLanguage(engine, set);
    long allocations = 0;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        test::StartCountingAllocations();
        for (const auto& set : LABEL_STRINGS) LayOutLanguage(engine, set);
        allocations += test::StopCountingAllocations();
        ++iterations;
    }
    state.counters["allocs"] = iterations ? double(allocations) / double(iterations) : 0.0;
}
BENCHMARK(BM_UnchangedText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
