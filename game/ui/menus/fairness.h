#pragma once
// Whether a record of heads and tails could have come from a fair coin: the heads share with
// its 95 % Wilson score interval, and the two-sided binomial test of "heads and tails are
// equally likely" at the 5 % level. The test is exact (the binomial tail summed term by
// term) up to exactLimit flips and uses the normal approximation with continuity correction
// above it, where the two agree to far better than the printed digits.

#include <cstdint>

namespace game::ui::menus {

/// The verdict of a fair-coin test on one record.
struct Fairness {
    std::int64_t flips = 0;
    std::int64_t heads = 0;
    /// heads / flips; 0.5 with no flips.
    double share = 0.5;
    /// The 95 % Wilson score interval of the heads share; [0, 1] with no flips.
    double low = 0.0;
    double high = 1.0;
    /// Two-sided p-value of the record under a fair coin; 1 with no flips.
    double pValue = 1.0;
    /// The record does not reject a fair coin at the 5 % level.
    bool consistent = true;
    /// The p-value came from the normal approximation.
    bool approximate = false;
};

/// Flips up to which the test sums the binomial tail exactly.
inline constexpr std::int64_t exactLimit = 10'000'000;
/// The two-sided level of the test and the interval.
inline constexpr double significance = 0.05;

/// Tests heads out of flips; heads is clamped to [0, flips], negative flips count as none.
Fairness TestFairness(std::int64_t heads, std::int64_t flips);

/// The exact two-sided p-value of heads out of flips under a fair coin: twice the smaller
/// tail, at most 1.
double BinomialTwoSidedP(std::int64_t heads, std::int64_t flips);

}  // namespace game::ui::menus
