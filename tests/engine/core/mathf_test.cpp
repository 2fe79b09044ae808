#include "engine/core/mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine::core {
namespace {

TEST(MathfTest, ClampLerpInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);  // no division by zero
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
}

TEST(MathfTest, MoveTowardsNeverPassesTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(10.0f, 10.0f, 3.0f), 10.0f);
}

struct RepeatCase {
    float t, length, expected;
};

TEST(MathfTest, RepeatWrapsIntoTheHalfOpenRange) {
    const RepeatCase cases[] = {
        {370, 360, 10}, {-10, 360, 350}, {360, 360, 0},      {720, 360, 0},
        {0, 360, 0},    {2.5f, 1, 0.5f}, {-0.25f, 1, 0.75f},
    };
    for (const RepeatCase& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.expected, 1e-4f) << c.t << " in " << c.length;
    }
    // A tiny negative rounds to length in floats; it must still be below it.
    const float r = Mathf::Repeat(-1e-6f, 360.0f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);
}

TEST(MathfTest, RepeatWithBadLengthLogsAndGivesZero) {
    LogCapture log;
    EXPECT_EQ(Mathf::Repeat(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(Mathf::Repeat(5.0f, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::Repeat(5.0f, NAN), 0.0f);
    EXPECT_EQ(log.Count("Mathf.Repeat"), 3) << log.Text();
}

struct AngleCase {
    float from, to, expected;
};

TEST(MathfTest, DeltaAngleIsTheShortestSignedTurn) {
    const AngleCase cases[] = {
        {350, 10, 20},   {10, 350, -20}, {179, -179, 2},
        {-179, 179, -2}, {0, 180, 180},  {0, -180, 180},  // the half turn is +180, never -180
        {180, 0, 180},   {0, 540, 180},  {720, 0, 0},
        {90, 45, -45},   {0, 0, 0},      {1000, 1001, 1},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.expected, 1e-4f) << c.from << " -> " << c.to;
    }
}

// The camera eases its yaw every frame; wrong wrapping sends it the long way round.
TEST(MathfTest, EaseAngleGoesTheShortWay) {
    const AngleCase cases[] = {{350, 10, 360}, {10, 350, 0}, {179, -179, 180}, {-179, 179, -180}};
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(Mathf::EaseAngle(c.from, c.to, 1.0f, 0.5f), c.expected, 1e-4f)
            << c.from << " -> " << c.to;
        EXPECT_NEAR(Mathf::LerpAngle(c.from, c.to, 0.5f), c.expected, 1e-4f)
            << c.from << " -> " << c.to;
    }
    // Over many frames from 350 toward 10 the angle stays on the 20-degree arc through 0.
    float a = 350.0f;
    for (int frame = 0; frame < 600; ++frame) {
        a = Mathf::EaseAngle(a, 10.0f, 1.0f, 1.0f / 60.0f);
        const float wrapped = Mathf::Repeat(a, 360.0f);
        ASSERT_TRUE(wrapped >= 349.999f || wrapped <= 10.001f) << "frame " << frame << ": " << a;
    }
    EXPECT_NEAR(Mathf::DeltaAngle(a, 10.0f), 0.0f, 0.01f);
}

TEST(MathfTest, EaseClampsTheStepToTheTarget) {
    EXPECT_FLOAT_EQ(Mathf::Ease(0.0f, 10.0f, 2.0f, 0.1f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Ease(0.0f, 10.0f, 2.0f, 1.0f), 10.0f);  // rate * dt = 2: lands
    EXPECT_FLOAT_EQ(Mathf::Ease(0.0f, 10.0f, 2.0f, -1.0f), 0.0f);  // never moves away
    EXPECT_FLOAT_EQ(Mathf::EaseAngle(350.0f, 10.0f, 5.0f, 1.0f), 370.0f);
    const glm::vec3 v = Mathf::Ease(glm::vec3(0, 0, 0), glm::vec3(10, -4, 2), 1.0f, 0.25f);
    EXPECT_FLOAT_EQ(v.x, 2.5f);
    EXPECT_FLOAT_EQ(v.y, -1.0f);
    EXPECT_FLOAT_EQ(v.z, 0.5f);
}

TEST(MathfTest, MoveTowardsAngle) {
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

// Values of the spring formula computed independently (in double precision).
struct SmoothDampCase {
    float current, target, velocity, smoothTime, deltaTime, maxSpeed;
    float expected, expectedVelocity;
};

TEST(MathfTest, SmoothDampMatchesKnownValues) {
    const SmoothDampCase cases[] = {
        {0, 10, 0, 1, 0.1f, INFINITY, 0.172634f, 3.275789f},
        {5, -3, 2, 0.3f, 0.02f, INFINITY, 4.971357f, -4.707341f},
        {0, 100, 0, 1, 0.1f, 1, 0.0172634f, 0.3275789f},  // as if the goal were 1 away
        {0, 1, 100, 1, 0.1f, INFINITY, 1, 0},             // would pass the goal: stops on it
        {3, 3, 0, 1, 0.1f, INFINITY, 3, 0},
    };
    for (const SmoothDampCase& c : cases) {
        float v = c.velocity;
        const float out =
            Mathf::SmoothDamp(c.current, c.target, v, c.smoothTime, c.deltaTime, c.maxSpeed);
        EXPECT_NEAR(out, c.expected, 1e-5f) << c.current << " -> " << c.target;
        EXPECT_NEAR(v, c.expectedVelocity, 1e-5f) << c.current << " -> " << c.target;
    }
    // Three frames at 60 Hz keep the velocity state between calls.
    float x = 0.0f, v = 0.0f;
    const float expected[] = {0.0206102f, 0.0800796f, 0.1733150f};
    for (float e : expected) {
        x = Mathf::SmoothDamp(x, 10.0f, v, 0.5f, 1.0f / 60.0f);
        EXPECT_NEAR(x, e, 1e-5f);
    }
    EXPECT_NEAR(v, 6.551123f, 1e-4f);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    for (float smoothTime : {0.05f, 0.3f, 1.0f}) {
        for (float dt : {1.0f / 120.0f, 1.0f / 30.0f, 0.25f}) {
            float x = 0.0f, v = 0.0f;
            float previous = x;
            const int frames = static_cast<int>(10.0f * smoothTime / dt) + 1;
            for (int i = 0; i < frames; ++i) {
                x = Mathf::SmoothDamp(x, 10.0f, v, smoothTime, dt);
                ASSERT_LE(x, 10.0f) << "T " << smoothTime << " dt " << dt << " frame " << i;
                ASSERT_GE(x, previous) << "T " << smoothTime << " dt " << dt << " frame " << i;
                previous = x;
            }
            EXPECT_NEAR(x, 10.0f, 0.01f) << "T " << smoothTime << " dt " << dt;
        }
    }
}

TEST(MathfTest, SmoothDampEdgeInputs) {
    float v = 1.5f;
    EXPECT_EQ(Mathf::SmoothDamp(2.0f, 5.0f, v, 1.0f, 0.0f), 2.0f);
    EXPECT_EQ(v, 1.5f);  // a paused frame keeps the spring's state, and no NaN
    // A zero smoothing time behaves as the shortest one: lands at once, no NaN.
    v = 0.0f;
    const float x = Mathf::SmoothDamp(0.0f, 5.0f, v, 0.0f, 0.1f);
    EXPECT_NEAR(x, 5.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(v));
    // maxSpeed caps how fast the spring runs.
    float pos = 0.0f;
    v = 0.0f;
    for (int i = 0; i < 200; ++i) {
        pos = Mathf::SmoothDamp(pos, 1000.0f, v, 1.0f, 0.05f, 2.0f);
        ASSERT_LE(v, 2.0f + 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(pos, 20.0f, 1.0f);  // 10 seconds at about 2 per second
}

TEST(MathfTest, SmoothDampVectorFollowsTheScalarAndStopsOnTheGoal) {
    glm::vec3 p(0.0f), v(0.0f);
    float x = 0.0f, vx = 0.0f;
    const glm::vec3 dir = glm::normalize(glm::vec3(1, 2, -2));
    for (int i = 0; i < 100; ++i) {
        p = Mathf::SmoothDamp(p, dir * 10.0f, v, 0.4f, 1.0f / 60.0f);
        x = Mathf::SmoothDamp(x, 10.0f, vx, 0.4f, 1.0f / 60.0f);
        ASSERT_NEAR(glm::dot(p, dir), x, 1e-4f) << "frame " << i;
        ASSERT_LE(glm::dot(p, dir), 10.0f) << "frame " << i;
    }
    // Moving fast at the goal: the step would pass it, so it stops there.
    glm::vec3 vel(100.0f, 0.0f, 0.0f);
    const glm::vec3 out = Mathf::SmoothDamp(glm::vec3(0), glm::vec3(1, 0, 0), vel, 1.0f, 0.1f);
    EXPECT_EQ(out, glm::vec3(1, 0, 0));
    EXPECT_EQ(vel, glm::vec3(0));
    // maxSpeed limits the length of the step, not each axis.
    glm::vec3 q(0.0f), vq(0.0f);
    for (int i = 0; i < 100; ++i)
        q = Mathf::SmoothDamp(q, glm::vec3(500, 500, 0), vq, 1.0f, 0.05f, 1.0f);
    EXPECT_LE(glm::length(vq), 1.0f + 1e-4f);
}

TEST(MathfTest, SmoothDampAngleTurnsTheShortWay) {
    float a = 350.0f, v = 0.0f;
    for (int i = 0; i < 600; ++i) {
        a = Mathf::SmoothDampAngle(a, 10.0f, v, 0.3f, 1.0f / 60.0f);
        ASSERT_GE(a, 350.0f) << "frame " << i;
        ASSERT_LE(a, 370.0f) << "frame " << i;
    }
    EXPECT_NEAR(a, 370.0f, 0.01f);
}

}  // namespace
}  // namespace engine::core
