#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace engine::core {
namespace {

// Seeds whose first Value() is exactly 0 and exactly 1, found by trying seeds in
// order; they pin both inclusive ends without millions of draws per test run.
constexpr std::uint64_t SEED_FIRST_VALUE_ZERO = 3054910;
constexpr std::uint64_t SEED_FIRST_VALUE_ONE = 19333426;

std::vector<std::uint32_t> Draws(std::uint64_t seed, int n) {
    Random::Seed(seed);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::NextU32());
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    EXPECT_EQ(Draws(42, 100), Draws(42, 100));
    EXPECT_NE(Draws(42, 100), Draws(43, 100));
    EXPECT_EQ(Draws(0, 10), Draws(0, 10));  // seed 0 must not leave the generator stuck
    EXPECT_NE(Draws(0, 10), std::vector<std::uint32_t>(10, 0u));
    Random::Seed(1234);
    EXPECT_EQ(Random::CurrentSeed(), 1234u);

    // Mixed draws replay too: a flip draws floats and ints interleaved.
    const auto mixed = [] {
        Random::Seed(99);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::Range(-1.0f, 1.0f));
            out.push_back(static_cast<float>(Random::Range(0, 2)));
        }
        return out;
    };
    EXPECT_EQ(mixed(), mixed());
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    Random::Seed(SEED_FIRST_VALUE_ZERO);
    EXPECT_EQ(Random::Value(), 0.0f);
    Random::Seed(SEED_FIRST_VALUE_ONE);
    EXPECT_EQ(Random::Value(), 1.0f);
    Random::Seed(SEED_FIRST_VALUE_ZERO);
    EXPECT_EQ(Random::Range(2.0f, 3.0f), 2.0f);
    Random::Seed(SEED_FIRST_VALUE_ONE);
    EXPECT_EQ(Random::Range(2.0f, 3.0f), 3.0f);
    Random::Seed(SEED_FIRST_VALUE_ONE);
    EXPECT_EQ(Random::Range(-0.5f, 0.5f), 0.5f);
}

struct FloatRange {
    float min, max;
};

TEST(RandomTest, FloatRangeStaysInside) {
    const FloatRange ranges[] = {
        {0, 1}, {-1, 1}, {2, 3}, {-360, 360}, {1.0f, 1.0000001f}, {0.1f, 1e8f}, {-1e6f, -1e-6f},
    };
    for (const FloatRange& r : ranges) {
        Random::Seed(5);
        float lo = r.max, hi = r.min;
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(r.min, r.max);
            ASSERT_GE(v, r.min) << "[" << r.min << ", " << r.max << "] draw " << i;
            ASSERT_LE(v, r.max) << "[" << r.min << ", " << r.max << "] draw " << i;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Spread over the range, not stuck at one end.
        EXPECT_LE(lo, r.min + (r.max - r.min) * 0.01f) << r.min << ", " << r.max;
        EXPECT_GE(hi, r.max - (r.max - r.min) * 0.01f) << r.min << ", " << r.max;
    }
    EXPECT_EQ(Random::Range(5.0f, 5.0f), 5.0f);
}

struct IntRange {
    int min, max;
};

TEST(RandomTest, IntRangeExcludesItsUpperEnd) {
    const IntRange ranges[] = {{0, 2}, {0, 3}, {-2, 2}, {10, 17}, {-5, -4}};
    for (const IntRange& r : ranges) {
        Random::Seed(17);
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = Random::Range(r.min, r.max);
            ASSERT_GE(v, r.min) << "[" << r.min << ", " << r.max << ")";
            ASSERT_LT(v, r.max) << "[" << r.min << ", " << r.max << ")";
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), r.max - r.min)
            << "[" << r.min << ", " << r.max << ")";
    }
    // The whole int range does not overflow.
    Random::Seed(3);
    for (int i = 0; i < 1000; ++i) ASSERT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomTest, EmptyIntRangesGiveMin) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 4), 5);
    EXPECT_EQ(Random::Range(-3, -3), -3);
}

// A coin's start face is Range(0, 2); both faces must come up about equally often.
TEST(RandomTest, CoinDrawIsFair) {
    Random::Seed(2024);
    int ones = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) ones += Random::Range(0, 2);
    EXPECT_NEAR(static_cast<double>(ones) / n, 0.5, 0.01);
}

}  // namespace
}  // namespace engine::core
