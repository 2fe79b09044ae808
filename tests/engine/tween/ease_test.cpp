// The named eases against their closed forms at telling points, and the exact ends every
// tween relies on to land on its end value.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/tween/ease.h"

namespace engine::tween {
namespace {

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

// gtest finds this by the parameter's type, so a failure shows the ease and its time instead of
// raw bytes.
void PrintTo(const EasePoint& p, std::ostream* os) {
    *os << EaseName(p.ease) << "(" << p.t << ")";
}

class EaseValueTest : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseValueTest, MatchesTheClosedForm) {
    const EasePoint& p = GetParam();
    // The expected values are rounded to about seven digits, so the comparison needs a small
    // tolerance.
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f);
}

// Values worked out by hand from the formulas (Penner's back constant 1.70158; elastic
// periods of 1/3 and 1/4.5 of the ease), so a wrong constant or branch shows.
INSTANTIATE_TEST_SUITE_P(
    KeyPoints, EaseValueTest,
    ::testing::Values(
        EasePoint{Ease::LINEAR, 0.5f, 0.5f}, EasePoint{Ease::IN_SINE, 0.5f, 0.2928932f},
        EasePoint{Ease::OUT_SINE, 0.5f, 0.7071068f}, EasePoint{Ease::IN_OUT_SINE, 0.25f, 0.1464466f},
        EasePoint{Ease::IN_QUAD, 0.5f, 0.25f}, EasePoint{Ease::OUT_QUAD, 0.5f, 0.75f},
        EasePoint{Ease::IN_OUT_QUAD, 0.25f, 0.125f}, EasePoint{Ease::IN_OUT_QUAD, 0.75f, 0.875f},
        EasePoint{Ease::IN_CUBIC, 0.5f, 0.125f}, EasePoint{Ease::OUT_CUBIC, 0.5f, 0.875f},
        EasePoint{Ease::IN_OUT_CUBIC, 0.25f, 0.0625f}, EasePoint{Ease::IN_OUT_CUBIC, 0.75f, 0.9375f},
        EasePoint{Ease::IN_QUART, 0.5f, 0.0625f}, EasePoint{Ease::OUT_QUART, 0.5f, 0.9375f},
        EasePoint{Ease::IN_OUT_QUART, 0.25f, 0.03125f},
        EasePoint{Ease::IN_BACK, 0.5f, -0.0876975f}, EasePoint{Ease::OUT_BACK, 0.5f, 1.0876975f},
        EasePoint{Ease::IN_OUT_BACK, 0.5f, 0.5f},
        EasePoint{Ease::IN_ELASTIC, 0.5f, -0.015625f}, EasePoint{Ease::OUT_ELASTIC, 0.5f, 1.015625f},
        EasePoint{Ease::IN_OUT_ELASTIC, 0.5f, 0.5f},
        EasePoint{Ease::OUT_BOUNCE, 0.5f, 0.765625f}, EasePoint{Ease::IN_BOUNCE, 0.5f, 0.234375f},
        EasePoint{Ease::OUT_BOUNCE, 1.0f / 2.75f, 1.0f}, EasePoint{Ease::IN_OUT_BOUNCE, 0.5f, 0.5f}),
    [](const auto& info) {
        std::string name(EaseName(info.param.ease));
        // Test names may hold just letters, digits and underscores, so the time becomes whole
        // thousandths: 0.25 gives _at_250, and 1/2.75 is cut to _at_363. The suffix also keeps two
        // points of one ease apart, since duplicate names are rejected.
        return name + "_at_" + std::to_string(static_cast<int>(info.param.t * 1000));
    });

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneExactlyAndClampsOutside) {
    // Walks the enum by number, which needs the eases to run without gaps from 0 to EASE_COUNT -
    // 1.
    for (int i = 0; i < EASE_COUNT; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 7.0f), 1.0f) << EaseName(e);
        // Just inside the ends the value is close to them: no jump at the pinned points.
        EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 0.01f) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, 1.0f - 1e-4f), 1.0f, 0.01f) << EaseName(e);
    }
}

// Samples t from 0.01 to 0.99. The extremes start at the opposite end of the range, so real
// samples replace them. IN_BACK is lowest near t = 0.42, which the 0.01 step hits closely.
TEST(EaseTest, BackOvershootsAndBounceStaysInside) {
    float lowest = 1.0f, highest = 0.0f, bounceLow = 1.0f, bounceHigh = 0.0f;
    for (int i = 1; i < 100; ++i) {
        const float t = i / 100.0f;
        lowest = std::min(lowest, Evaluate(Ease::IN_BACK, t));
        highest = std::max(highest, Evaluate(Ease::OUT_BACK, t));
        bounceLow = std::min(bounceLow, Evaluate(Ease::OUT_BOUNCE, t));
        bounceHigh = std::max(bounceHigh, Evaluate(Ease::OUT_BOUNCE, t));
    }
    // Penner's constant is chosen for a 10 % overshoot.
    EXPECT_NEAR(lowest, -0.1f, 0.005f);
    // OUT_BACK mirrors IN_BACK, so its peak lies as far above 1 as the other's dip lies below 0.
    EXPECT_NEAR(highest, 1.1f, 0.005f);
    EXPECT_GE(bounceLow, 0.0f);
    EXPECT_LE(bounceHigh, 1.0f);
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreNothing) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(EaseFromName(EaseName(e)), e) << EaseName(e);
    }
    // The lookup ignores case, so a name in capitals still finds its ease.
    EXPECT_EQ(EaseFromName("INOUTQUAD"), Ease::IN_OUT_QUAD);
    // An unknown name gives an empty optional rather than a fallback ease, leaving the choice to
    // the caller.
    EXPECT_FALSE(EaseFromName("inOutQuint").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}

TEST(EaseTest, AnEasingFromACurveFollowsTheCurve) {
    // The line runs from (0, 0) to (1, 2), so progress 0.25 reads 0.5. Ending at 2 shows that a
    // curve's end is passed through and not forced to 1 as with the named eases.
    const Easing easing(core::Curve::Linear(0.0f, 0.0f, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(easing(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(easing(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(easing(3.0f), 2.0f) << "progress is clamped before the curve reads it";
    EXPECT_FLOAT_EQ(Easing()(0.5f), 0.75f) << "the default ease is outQuad";
}

}  // namespace
}  // namespace engine::tween
