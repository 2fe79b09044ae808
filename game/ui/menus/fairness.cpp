#include "game/ui/menus/fairness.h"

#include <algorithm>
#include <cmath>

namespace game::ui::menus {

namespace {

// The 97.5 % point of the standard normal distribution: the two-sided 95 % interval.
constexpr double Z95 = 1.959963984540054;

// log P(X = k) for X ~ Binomial(n, 1/2).
double LogHalfBinomial(std::int64_t k, std::int64_t n) {
    const double dn = double(n), dk = double(k);
    return std::lgamma(dn + 1.0) - std::lgamma(dk + 1.0) - std::lgamma(dn - dk + 1.0) -
           dn * std::log(2.0);
}

// P(X <= m) for X ~ Binomial(n, 1/2), m < n / 2: summed downwards from the largest term,
// each term k / (n - k + 1) times the one above, until the rest cannot change the sum.
double LowerTail(std::int64_t m, std::int64_t n) {
    const double top = LogHalfBinomial(m, n);
    double term = 1.0, sum = 0.0;
    for (std::int64_t k = m; k >= 0; --k) {
        sum += term;
        if (term < sum * 1e-17)
            break;
        term *= double(k) / double(n - k + 1);
    }
    return std::exp(top + std::log(sum));
}

}  // namespace

double BinomialTwoSidedP(std::int64_t heads, std::int64_t flips) {
    if (flips <= 0)
        return 1.0;
    heads = std::clamp<std::int64_t>(heads, 0, flips);
    const std::int64_t fewer = std::min(heads, flips - heads);
    // The distribution is symmetric: the outcomes at most as likely as the record are the
    // two tails beyond it, each as large as the record's own. A record at the middle (or one
    // away from it for an odd count) takes in everything.
    if (2 * fewer + 1 >= flips)
        return 1.0;
    return std::min(1.0, 2.0 * LowerTail(fewer, flips));
}

Fairness TestFairness(std::int64_t heads, std::int64_t flips) {
    Fairness result;
    flips = std::max<std::int64_t>(flips, 0);
    heads = std::clamp<std::int64_t>(heads, 0, flips);
    result.flips = flips;
    result.heads = heads;
    if (flips == 0)
        return result;

    const double n = double(flips);
    const double p = double(heads) / n;
    result.share = p;
    const double z2 = Z95 * Z95;
    const double centre = (p + z2 / (2.0 * n)) / (1.0 + z2 / n);
    const double half = Z95 / (1.0 + z2 / n) * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n));
    result.low = std::max(0.0, centre - half);
    result.high = std::min(1.0, centre + half);

    if (flips <= exactLimit) {
        result.pValue = BinomialTwoSidedP(heads, flips);
    } else {
        result.approximate = true;
        const double distance = std::abs(double(heads) - n / 2.0) - 0.5;
        const double z = std::max(0.0, distance) / std::sqrt(n / 4.0);
        result.pValue = std::min(1.0, std::erfc(z / std::sqrt(2.0)));
    }
    result.consistent = result.pValue >= significance;
    return result;
}

}  // namespace game::ui::menus
