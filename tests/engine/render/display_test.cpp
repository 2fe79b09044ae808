/*
 * Checks how a refresh rate, held as a fraction, becomes a whole target frame rate, and which of
 * the offered display modes supplies the rate. Both are computed from plain values, with no
 * display needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/display.h"

namespace engine::platform {
namespace {

TEST(Display, TargetFrameRateRoundsHalvesToEven) {
    struct Case {
        RefreshRate rate;
        int expected;
    };
    // Exact halves go to the even neighbour: 60.5 gives 60 where rounding up would give 61, while
    // 61.5 gives 62. A zero numerator or denominator gives 0 with no division by zero, and two
    // negative signs cancel, so -121/-2 is 60.5 again.
    const std::vector<Case> cases = {
        {{60000, 1001}, 60},                                          // 59.94 Hz
        {{121, 2}, 60},                                               // 60.5: the even neighbour
        {{123, 2}, 62},                                               // 61.5: the even neighbour
        {{119, 2}, 60},                                               // 59.5
        {{60, 1}, 60},       {{144, 1}, 144}, {{120000, 1001}, 120},  // 119.88 Hz
        {{0, 1}, 0},         {{60, 0}, 0},    {{-121, -2}, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Display::TargetFrameRate(c.rate), c.expected)
            << c.rate.numerator << "/" << c.rate.denominator;
    }
}

TEST(Display, BestRefreshRateIsTheHighestOffered) {
    std::vector<DisplayMode> modes = {
        {1080, 1920, {60, 1}}, {1080, 1920, {90, 1}}, {1080, 1920, {120, 1}}};
    RefreshRate best = Display::ChooseBestRefreshRate({60, 1}, modes);
    EXPECT_DOUBLE_EQ(best.Hz(), 120.0);
    EXPECT_EQ(Display::TargetFrameRate(best), 120);

    // The current rate stands when nothing beats it.
    RefreshRate current =
        Display::ChooseBestRefreshRate({60000, 1001}, std::vector<DisplayMode>{{1, 1, {50, 1}}});
    // 50 Hz is below 59.94, so the current fraction comes back as it was, not rounded to 60/1.
    EXPECT_EQ(current.numerator, 60000);
    EXPECT_EQ(Display::TargetFrameRate(current), 60);
}

TEST(Display, EqualRatesKeepTheEarlierMode) {
    // 240/2 equals 120/1 as a quotient: the first one reported is kept.
    std::vector<DisplayMode> modes = {{1, 1, {120, 1}}, {2, 2, {240, 2}}, {3, 3, {90, 1}}};
    RefreshRate best = Display::ChooseBestRefreshRate({60, 1}, modes);
    // The quotients are equal, so only the numerator and denominator tell which mode won.
    EXPECT_EQ(best.numerator, 120);
    EXPECT_EQ(best.denominator, 1);
}

}  // namespace
}  // namespace engine::platform
