// The fair-coin verdict against values worked out independently (exact binomial sums in
// integer arithmetic, the Wilson formula by hand): the p-value, the interval, the verdict at
// the 5 % level, and the normal approximation of very long records against the exact sum.

#include "game/ui/menus/fairness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace game::ui::menus {
namespace {

// One record with its expected results. low and high bound the share of heads by the 95 % Wilson
// interval: for 0 of 1 the upper bound is z² / (1 + z²) = 3.8415 / 4.8415 = 0.7935.
struct Known {
    const char* name;
    std::int64_t heads;
    std::int64_t flips;
    double pValue;
    double low;
    double high;
};

void PrintTo(const Known& known, std::ostream* out) {
    *out << known.name << " (" << known.heads << " of " << known.flips << ")";
}

class KnownRecords : public ::testing::TestWithParam<Known> {};

TEST_P(KnownRecords, PValueIntervalAndVerdictMatchTheWorkedValues) {
    const Known& k = GetParam();
    const Fairness f = TestFairness(k.heads, k.flips);
    // The tolerance has a relative part besides the fixed one, so it grows slightly with the
    // expected value.
    EXPECT_NEAR(f.pValue, k.pValue, 1e-9 + 1e-9 * k.pValue);
    EXPECT_NEAR(f.low, k.low, 1e-9);
    EXPECT_NEAR(f.high, k.high, 1e-9);
    // The verdict follows the p-value and not the interval. For 60 of 100 the interval starts at
    // 0.5020, above one half, yet p is 0.0569 and the coin still counts as fair.
    EXPECT_EQ(f.consistent, k.pValue >= 0.05);
    EXPECT_FALSE(f.approximate);
    EXPECT_LE(f.low, f.share);
    EXPECT_GE(f.high, f.share);
}

// The p-value counts both tails. For 2 of 10 it is 2 * (1 + 10 + 45) / 1024 = 0.109375, and for 3
// of 4 it is 2 * (4 + 1) / 16 = 0.625. At exactly half the result is held to 1.
INSTANTIATE_TEST_SUITE_P(
    Records, KnownRecords,
    ::testing::Values(
        Known{"TwoOfTen", 2, 10, 0.109375, 0.05668215145437519, 0.5098375284633583},
        Known{"OneOfTen", 1, 10, 0.021484375, 0.017876213095072868, 0.4041500267952385},
        Known{"NoneOfTen", 0, 10, 0.001953125, 0.0, 0.2775327998628892},
        Known{"HalfOfTen", 5, 10, 1.0, 0.236593090512564, 0.7634069094874361},
        Known{"SixtyOfHundredJustFair", 60, 100, 0.05688793364098079, 0.5020025867910618,
              0.6905987135675411},
        Known{"SixtyOneOfHundredUnfair", 61, 100, 0.03520020021770481, 0.5120301704584073,
              0.6998312599360558},
        Known{"FifteenOfTwenty", 15, 20, 0.04138946533203125, 0.531299122381256,
              0.8881382985923343},
        Known{"ThreeOfFourOddCount", 3, 4, 0.625, 0.30064184258240184, 0.9544127391902995},
        Known{"OneFlip", 0, 1, 1.0, 0.0, 0.7934506856227626},
        Known{"ThousandFair", 527, 1000, 0.09368729147549666, 0.4960112345098614,
              0.5577821205319188},
        Known{"ThousandUnfair", 532, 1000, 0.04629119736049815, 0.5010103116491519,
              0.5627447758077727},
        Known{"TenThousandUnfair", 5100, 10000, 0.04658552770494739, 0.5002001808627039,
              0.5197921391698825}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fairness, AnEmptyOrNonsenseRecordIsFairAndSpansEverything) {
    for (const auto& [heads, flips] : {std::pair<std::int64_t, std::int64_t>{0, 0}, {3, -5}}) {
        const Fairness f = TestFairness(heads, flips);
        EXPECT_EQ(f.flips, 0);
        EXPECT_EQ(f.pValue, 1.0);
        EXPECT_TRUE(f.consistent);
        EXPECT_EQ(f.low, 0.0);
        EXPECT_EQ(f.high, 1.0);
    }
    // More heads than flips is read as all heads.
    const Fairness all = TestFairness(12, 10);
    EXPECT_EQ(all.heads, 10);
    // The same value as for no heads in ten, 2 / 1024, since the test is symmetric.
    EXPECT_NEAR(all.pValue, 0.001953125, 1e-12);
}

TEST(Fairness, TheApproximationAboveTheExactLimitAgreesWithTheExactSum) {
    // Twenty million flips, a few standard deviations either side of the middle.
    const std::int64_t flips = 2 * exactLimit;
    // One standard deviation is sqrt(20,000,000) / 2, about 2236 flips, so these excesses lie at
    // about 0, 1.3, 2.2, 4 and 8.9 deviations.
    for (std::int64_t excess : {0, 3000, 5000, 9000, 20000}) {
        const Fairness approx = TestFairness(flips / 2 + excess, flips);
        ASSERT_TRUE(approx.approximate);
        const double exact = BinomialTwoSidedP(flips / 2 + excess, flips);
        // Allows 0.2 % of the exact value; the fixed 1e-12 matters far out, where p itself is
        // smaller than that.
        EXPECT_NEAR(approx.pValue, exact, 2e-3 * exact + 1e-12)
            << "excess " << excess << ": approximate " << approx.pValue << ", exact " << exact;
    }
}

TEST(Fairness, ABillionFlipsStillTellAFairCoinFromABiasedOne) {
    constexpr std::int64_t billion = 1'000'000'000;
    const Fairness fair = TestFairness(billion / 2 + 10'000, billion);
    EXPECT_TRUE(fair.consistent) << fair.pValue;
    // The width is about 2 * 1.96 * 0.5 / sqrt(1e9), or 0.000062.
    EXPECT_LT(fair.high - fair.low, 1e-4);
    // A hundred thousand heads too many is six standard deviations.
    const Fairness biased = TestFairness(billion / 2 + 100'000, billion);
    EXPECT_FALSE(biased.consistent) << biased.pValue;
    EXPECT_GT(biased.low, 0.5);
}

}  // namespace
}  // namespace game::ui::menus
