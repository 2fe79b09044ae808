#include "engine/core/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine::core {
namespace {

// The shape of a coin's turn to a side: rises past 1 and settles back on it.
constexpr const char* OVERSHOOT = "0,0,0,0; 0.7,1.1,0,0; 1,1,0,0";

Curve MustParse(const std::string& text) {
    std::optional<Curve> curve = Curve::Parse(text);
    EXPECT_TRUE(curve.has_value()) << text;
    return curve.value_or(Curve());
}

struct Sample {
    float t, expected;
};

struct CurveCase {
    const char* text;
    std::vector<Sample> samples;
};

TEST(CurveTest, PassesThroughItsKeysAndHoldsOutsideThem) {
    const CurveCase cases[] = {
        {OVERSHOOT, {{0, 0}, {0.7f, 1.1f}, {1, 1}, {-5, 0}, {5, 1}}},
        {"0,0; 1,1", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0.25f, 0.15625f}}},  // 3u² - 2u³
        {"0,0,1,1; 1,1,1,1", {{0.3f, 0.3f}, {0.8f, 0.8f}}},               // matched slopes: a line
        {"-1,2; 0.5,-1; 3,4", {{-1, 2}, {0.5f, -1}, {3, 4}, {-2, 2}, {10, 4}}},
        {"0.4,7", {{-1, 7}, {0.4f, 7}, {3, 7}}},
    };
    for (const CurveCase& c : cases) {
        const Curve curve = MustParse(c.text);
        for (const Sample& s : c.samples) {
            EXPECT_NEAR(curve.Evaluate(s.t), s.expected, 1e-5f) << c.text << " at " << s.t;
        }
    }
}

TEST(CurveTest, OvershootsBetweenKeys) {
    const Curve curve = MustParse(OVERSHOOT);
    float peak = 0.0f;
    float peakAt = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        if (curve(t) > peak) {
            peak = curve(t);
            peakAt = t;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 1e-4f);
    EXPECT_NEAR(peakAt, 0.7f, 1e-3f);
    EXPECT_GT(curve(0.85f), 1.0f);
    // Tangents make a curve leave the range of its keys too.
    const Curve springy({{0, 0, 0, 0}, {1, 1, 4, 0}});
    EXPECT_LT(springy(0.2f), 0.0f);
}

// A tangent is a slope per unit of time, whatever the length of the segment.
TEST(CurveTest, TangentsAreSlopesInCurveTime) {
    for (float length : {0.1f, 1.0f, 8.0f}) {
        const Curve curve({{0, 0, 0, 2}, {length, 0, -3, 0}});
        const float h = length * 1e-3f;
        EXPECT_NEAR((curve(h) - curve(0)) / h, 2.0f, 0.05f) << "segment " << length;
        EXPECT_NEAR((curve(length) - curve(length - h)) / h, -3.0f, 0.05f) << "segment " << length;
    }
}

TEST(CurveTest, Presets) {
    const Curve linear = Curve::Linear();
    const Curve ease = Curve::EaseInOut();
    for (float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(linear(t), t, 1e-6f);
        EXPECT_NEAR(ease(t), 3 * t * t - 2 * t * t * t, 1e-6f);
    }
    EXPECT_NEAR(ease(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(Curve::Linear(2, 10, 4, 20)(3), 15.0f, 1e-5f);
    EXPECT_NEAR(Curve::EaseInOut(0, 1, 2, 0)(1), 0.5f, 1e-5f);
    EXPECT_EQ(Curve::Constant(3)(100), 3.0f);
    EXPECT_EQ(Curve()(0.5f), 0.0f);
}

TEST(CurveTest, StepsAndSharedTimes) {
    // An infinite tangent holds the earlier value over its segment.
    const Curve step = MustParse("0,0,0,inf; 1,1,0,0");
    EXPECT_EQ(step(0.99f), 0.0f);
    EXPECT_EQ(step(1.0f), 1.0f);
    // Two keys at one time jump there; the later key wins at that time.
    const Curve jump = MustParse("0,0; 0.5,0; 0.5,1; 1,1");
    EXPECT_NEAR(jump(0.49f), 0.0f, 1e-6f);
    EXPECT_EQ(jump(0.5f), 1.0f);
    EXPECT_NEAR(jump(0.75f), 1.0f, 1e-6f);
}

TEST(CurveTest, ParserAcceptsHandWrittenText) {
    const Curve curve = MustParse("  1 , 1 ;0,+0,0,0;\n 0.5,0.25 ;");
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[0].time, 0.0f);  // sorted
    EXPECT_EQ(curve.keys()[1].time, 0.5f);
    EXPECT_EQ(curve.keys()[2].time, 1.0f);
    EXPECT_EQ(curve.keys()[1].inTangent, 0.0f);
    EXPECT_NEAR(curve(0.5f), 0.25f, 1e-6f);
    const Curve scientific = MustParse("0,-1e-1,2.5e0,-3; 1e1,5");
    EXPECT_FLOAT_EQ(scientific.keys()[0].value, -0.1f);
    EXPECT_FLOAT_EQ(scientific.keys()[0].inTangent, 2.5f);
    EXPECT_FLOAT_EQ(scientific.keys()[1].time, 10.0f);
}

TEST(CurveTest, ParserRejectsBadTextWithALogLine) {
    const char* bad[] = {
        "",      "  ",    ";",      "0,0;;1,1", "0,a", "0",      "0,0,0", "0,0,0,0,0", "nan,0",
        "0,nan", "inf,1", "0,-inf", "0,0 1,1",  "0;1", "0,,0,0", "0x1,1", "1,1,0,0,",
    };
    for (const char* text : bad) {
        LogCapture log;
        EXPECT_FALSE(Curve::Parse(text).has_value()) << "\"" << text << "\"";
        EXPECT_TRUE(log.Contains("Curve: cannot read")) << "\"" << text << "\"\n" << log.Text();
    }
    LogCapture log;
    const Curve fallback = Curve::ParseOr("0,oops", Curve::Linear());
    EXPECT_NEAR(fallback(0.3f), 0.3f, 1e-6f);
    EXPECT_EQ(log.Count("0,oops"), 1) << log.Text();
}

TEST(CurveTest, NonFiniteInputsStaySane) {
    LogCapture log;
    const Curve curve({{0, 0, 0, 0}, {NAN, 5, 0, 0}, {1, 2, 0, 0}});
    EXPECT_EQ(curve.length(), 2);
    EXPECT_TRUE(log.Contains("Curve")) << log.Text();
    EXPECT_EQ(curve(NAN), 0.0f);
    EXPECT_EQ(curve(INFINITY), 2.0f);
    EXPECT_EQ(curve(-INFINITY), 0.0f);
}

TEST(CurveTest, TextRoundTrip) {
    const Curve original({{0, 0, 0, 1.0f / 3.0f}, {0.7f, 1.1f, -2.5f, 0.1f}, {1, 1, 0, INFINITY}});
    const std::string text = original.ToString();
    const Curve copy = MustParse(text);
    ASSERT_EQ(copy.length(), original.length()) << text;
    for (int i = 0; i < copy.length(); ++i) {
        EXPECT_EQ(copy.keys()[i].time, original.keys()[i].time) << text;
        EXPECT_EQ(copy.keys()[i].value, original.keys()[i].value) << text;
        EXPECT_EQ(copy.keys()[i].inTangent, original.keys()[i].inTangent) << text;
        EXPECT_EQ(copy.keys()[i].outTangent, original.keys()[i].outTangent) << text;
    }
}

}  // namespace
}  // namespace engine::core
