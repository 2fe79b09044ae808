// The building blocks of the generated loops: what makes them seamless.

#include "engine/audio/internal/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace engine::audio::internal {
namespace {

constexpr int RATE = 48000;

TEST(SynthTest, WrappedModeRunsOnAtTheStartOfTheLoop) {
    // A mode struck 10 samples before the end of a loop, and the same mode in a buffer long
    // enough to hold it: the loop's start must carry on exactly where the long one goes on.
    const Mode mode{1000.0f, 1.0f, 0.002f};
    std::vector<float> loop(4800);
    AddMode(loop, RATE, 4790, mode, true);
    std::vector<float> open(9600);
    AddMode(open, RATE, 4790, mode, false);
    for (int n = 0; n < 4800; ++n) {
        const float expected = n >= 4790 ? open[n] : open[4800 + n];
        ASSERT_NEAR(loop[n], expected, 1e-6f) << "sample " << n;
    }
    EXPECT_NE(loop[5], 0.0f) << "the ring reaches past the seam";
}

TEST(SynthTest, PeriodicFilteringStartsInTheStateTheLoopEndsIn) {
    // A filter with a long memory (a resonant low pass) over whole cycles of a sine: filtered
    // as a loop, the first cycle matches the last; filtered once through, it rings in.
    constexpr int PERIOD = 480;
    std::vector<float> sine(PERIOD * 40);  // many times the filter's memory
    for (std::size_t n = 0; n < sine.size(); ++n) {
        sine[n] =
            std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(n % PERIOD) / PERIOD);
    }
    std::vector<float> looped = sine;
    Biquad::LowPass(RATE, 110.0f, 8.0f).Apply(looped, true);
    std::vector<float> once = sine;
    Biquad::LowPass(RATE, 110.0f, 8.0f).Apply(once, false);

    float loopedGap = 0.0f;
    float onceGap = 0.0f;
    for (int n = 0; n < PERIOD; ++n) {
        const std::size_t last = looped.size() - PERIOD + n;
        loopedGap = std::max(loopedGap, std::fabs(looped[n] - looped[last]));
        onceGap = std::max(onceGap, std::fabs(once[n] - once[last]));
    }
    EXPECT_LT(loopedGap, 0.01f);
    EXPECT_GT(onceGap, 0.1f) << "the fixture must be able to tell the two apart";
}

}  // namespace
}  // namespace engine::audio::internal
