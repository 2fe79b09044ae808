#include "engine/core/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine::core {
namespace {

std::string Str(glm::vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << what << ": got " << Str(actual) << ", expected " << Str(expected);
}

// Difference of two angles in degrees modulo 360, so 359.9999 and 0 compare equal.
float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

struct MapCase {
    glm::vec3 euler;
    glm::vec3 from;
    glm::vec3 to;
};

// The convention's meaning, checked on vectors: each case would fail with another
// rotation order (x-y-z or y-x-z) or with the opposite handedness.
TEST(RotationTest, EulerMapsKnownVectors) {
    const MapCase cases[] = {
        {{0, 90, 0}, FORWARD, RIGHT},    // a positive yaw turns forward to the right
        {{0, -90, 0}, FORWARD, -RIGHT},  //
        {{-90, 0, 0}, FORWARD, UP},      // a negative pitch raises the nose
        {{90, 0, 0}, FORWARD, -UP},      //
        {{0, 0, 90}, RIGHT, UP},         // a positive roll lifts the right side
        {{90, 90, 0}, UP, RIGHT},        // x before y: +y -> +z -> +x
        {{0, 90, 90}, RIGHT, UP},        // z before y: +x -> +y, untouched by the yaw
        {{90, 0, 90}, RIGHT, FORWARD},   // z before x: +x -> +y -> +z
        {{0, 180, 0}, FORWARD, -FORWARD},
        {{-90, 90, 0}, FORWARD, UP},  // a coin lying heads up, any yaw
    };
    for (const MapCase& c : cases) {
        ExpectNear(Rotate(QuatFromEuler(c.euler), c.from), c.to, 1e-5f,
                   "Euler" + Str(c.euler) + " applied to " + Str(c.from));
    }
}

TEST(RotationTest, EulerComposesYawAfterPitchAfterRoll) {
    Random::Seed(7);
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 e(Random::Range(-400.0f, 400.0f), Random::Range(-400.0f, 400.0f),
                          Random::Range(-400.0f, 400.0f));
        const glm::quat composed =
            AngleAxis(e.y, UP) * AngleAxis(e.x, RIGHT) * AngleAxis(e.z, FORWARD);
        EXPECT_LT(Angle(QuatFromEuler(e), composed), 1e-3f) << "Euler" << Str(e);
    }
}

struct RoundTripCase {
    glm::vec3 euler;
    glm::vec3 readBack;
};

TEST(RotationTest, EulerReadsBackInZeroTo360) {
    const RoundTripCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 725, 0}, {0, 5, 0}},
        {{45, 300, 170}, {45, 300, 170}},
        {{-89.9f, 45, 0}, {270.1f, 45, 0}},  // the turn-to-side target, heads up
        {{89.9f, 200, 0}, {89.9f, 200, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        {{-30, 0, 0}, {330, 0, 0}},
    };
    for (const RoundTripCase& c : cases) {
        const glm::vec3 r = EulerFromQuat(QuatFromEuler(c.euler));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(r[axis], 0.0f) << Str(c.euler) << " read back " << Str(r);
            EXPECT_LT(r[axis], 360.0f) << Str(c.euler) << " read back " << Str(r);
            EXPECT_LT(AngleGap(r[axis], c.readBack[axis]), 2e-3f)
                << Str(c.euler) << " read back " << Str(r) << ", expected " << Str(c.readBack);
        }
    }
}

// Beyond 90 the pitch reads back as its mirror (x' = 180 - x, yaw and roll half a
// turn on); only the rotation is the same.
TEST(RotationTest, EulerReadBackIsTheSameRotationEverywhere) {
    Random::Seed(11);
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 e(Random::Range(-720.0f, 720.0f), Random::Range(-720.0f, 720.0f),
                          Random::Range(-720.0f, 720.0f));
        const glm::quat q = QuatFromEuler(e);
        const glm::vec3 r = EulerFromQuat(q);
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_GE(r[axis], 0.0f) << Str(e) << " -> " << Str(r);
            ASSERT_LT(r[axis], 360.0f) << Str(e) << " -> " << Str(r);
        }
        ASSERT_LT(Angle(q, QuatFromEuler(r)), 0.01f) << Str(e) << " -> " << Str(r);
    }
}

// At the poles yaw and roll turn about the same axis; the read-back keeps z at 0 and
// gives the whole turn about the vertical to y, which is what a lying coin's yaw means.
TEST(RotationTest, EulerAtThePolesPutsTheTurnInTheYaw) {
    const RoundTripCase cases[] = {
        {{90, 30, 0}, {90, 30, 0}},    {{-90, 30, 0}, {270, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},    // nose down: roll counts against the yaw
        {{-90, 30, 20}, {270, 50, 0}},  // nose up: roll adds to the yaw
        {{270, 0, 0}, {270, 0, 0}},    {{-90, -30, 0}, {270, 330, 0}},
    };
    for (const RoundTripCase& c : cases) {
        const glm::quat q = QuatFromEuler(c.euler);
        const glm::vec3 r = EulerFromQuat(q);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LT(AngleGap(r[axis], c.readBack[axis]), 1e-2f)
                << Str(c.euler) << " read back " << Str(r) << ", expected " << Str(c.readBack);
        }
        EXPECT_LT(Angle(q, QuatFromEuler(r)), 0.01f) << Str(c.euler) << " -> " << Str(r);
    }
}

// Just off the poles the yaw/roll split is ill-conditioned; the rotation read back
// must still be the same one, to well under a thousandth of a degree.
TEST(RotationTest, EulerReadBackNearThePolesKeepsTheRotation) {
    const float pitches[] = {89.9f,   89.99f,   89.999f,   89.9995f,  89.9999f, 90.00001f,
                             90.001f, -89.999f, -89.9999f, -90.0001f, 270.001f};
    for (float x : pitches) {
        for (glm::vec2 yz : {glm::vec2(30, 20), glm::vec2(200, -70), glm::vec2(0, 179)}) {
            const glm::vec3 e(x, yz.x, yz.y);
            const glm::quat q = QuatFromEuler(e);
            const glm::vec3 r = EulerFromQuat(q);
            EXPECT_LT(Angle(q, QuatFromEuler(r)), 1e-3f) << Str(e) << " -> " << Str(r);
        }
    }
}

TEST(RotationTest, EulerReadBackToleratesUnnormalisedAndDegenerateInput) {
    const glm::quat q = QuatFromEuler({10, 20, 30});
    const glm::vec3 r = EulerFromQuat(q * 3.0f);
    ExpectNear(r, {10, 20, 30}, 1e-3f, "scaled quaternion");
    ExpectNear(EulerFromQuat(glm::quat(0, 0, 0, 0)), {0, 0, 0}, 1e-6f, "zero quaternion");
    // -q is the same rotation.
    ExpectNear(EulerFromQuat(-q), {10, 20, 30}, 1e-3f, "negated quaternion");
}

TEST(RotationTest, YawOfACoinLyingFlat) {
    for (float yaw : {0.0f, 45.0f, 180.0f, 270.0f, 359.0f}) {
        EXPECT_NEAR(Yaw(QuatFromEuler({-90, yaw, 0})), yaw, 1e-3f);
        EXPECT_NEAR(Yaw(QuatFromEuler({90, yaw, 0})), yaw, 1e-3f);
    }
}

TEST(RotationTest, AngleBetweenRotations) {
    EXPECT_NEAR(Angle(glm::quat(1, 0, 0, 0), AngleAxis(30, UP)), 30.0f, 1e-4f);
    EXPECT_NEAR(Angle(AngleAxis(10, RIGHT), AngleAxis(190, RIGHT)), 180.0f, 1e-3f);
    // A turn past 180 is the shorter turn the other way.
    EXPECT_NEAR(Angle(glm::quat(1, 0, 0, 0), AngleAxis(270, UP)), 90.0f, 1e-3f);
    // Small angles must keep their precision: rest and settle checks compare them.
    EXPECT_NEAR(Angle(glm::quat(1, 0, 0, 0), AngleAxis(0.01f, FORWARD)), 0.01f, 1e-5f);
    const glm::quat q = QuatFromEuler({12, 34, 56});
    EXPECT_NEAR(Angle(q, -q), 0.0f, 1e-4f);
}

TEST(RotationTest, AngleAxisWithZeroAxisLogsAndGivesIdentity) {
    LogCapture log;
    const glm::quat q = AngleAxis(45, glm::vec3(0));
    EXPECT_EQ(q, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(log.Contains("AngleAxis")) << log.Text();
    // The axis length must not matter.
    EXPECT_LT(Angle(AngleAxis(40, UP * 5.0f), AngleAxis(40, UP)), 1e-4f);
}

TEST(RotationTest, InterpolationTakesTheShortWay) {
    const glm::quat a = AngleAxis(0, UP);
    const glm::quat b = AngleAxis(90, UP);
    EXPECT_NEAR(Yaw(Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(Yaw(Slerp(a, -b, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(Yaw(Nlerp(a, -b, 0.5f)), 45.0f, 1e-3f);
    // Slerp turns at constant speed; Nlerp does not, but meets it at the ends and middle.
    EXPECT_NEAR(Yaw(Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
    EXPECT_NEAR(Yaw(Nlerp(a, b, 1.0f)), 90.0f, 1e-3f);
    // From 350 to 10 the way is through 0.
    const float mid = Yaw(Slerp(AngleAxis(350, UP), AngleAxis(10, UP), 0.5f));
    EXPECT_LT(AngleGap(mid, 0.0f), 1e-3f) << mid;
}

TEST(RotationTest, ClampedAndUnclampedInterpolation) {
    const glm::quat a = AngleAxis(0, UP);
    const glm::quat b = AngleAxis(60, UP);
    EXPECT_NEAR(Yaw(Slerp(a, b, 1.5f)), 60.0f, 1e-3f);
    EXPECT_NEAR(Yaw(Nlerp(a, b, -1.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(Yaw(SlerpUnclamped(a, b, 1.5f)), 90.0f, 1e-3f);
    // An overshooting easing curve drives Nlerp past its target.
    const float past = Yaw(NlerpUnclamped(a, b, 1.1f));
    EXPECT_GT(past, 60.5f);
    EXPECT_LT(past, 70.0f);
    const glm::quat n = NlerpUnclamped(a, b, 1.1f);
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
}

TEST(RotationTest, LookRotation) {
    struct Case {
        glm::vec3 forward;
        glm::vec3 up;
    };
    const Case cases[] = {
        {FORWARD, UP},   {RIGHT, UP},         {-FORWARD, UP},
        {{1, 1, 1}, UP}, {{0, -1, 0.2f}, UP}, {FORWARD, RIGHT},  // rolled on its side
    };
    for (const Case& c : cases) {
        const glm::quat q = LookRotation(c.forward, c.up);
        const glm::vec3 f = glm::normalize(c.forward);
        ExpectNear(Rotate(q, FORWARD), f, 1e-5f, "forward of LookRotation" + Str(c.forward));
        // Its up lies in the plane of forward and the wanted up, on the wanted side.
        const glm::vec3 up = Rotate(q, UP);
        EXPECT_NEAR(glm::dot(up, glm::cross(f, c.up)), 0.0f, 1e-5f) << Str(c.forward);
        EXPECT_GT(glm::dot(up, c.up), 0.0f) << Str(c.forward);
    }
    EXPECT_NEAR(Yaw(LookRotation(RIGHT)), 90.0f, 1e-3f);
    EXPECT_NEAR(Yaw(LookRotation({-1, 0, 0})), 270.0f, 1e-3f);
}

TEST(RotationTest, LookRotationDegenerateInput) {
    LogCapture log;
    EXPECT_EQ(LookRotation(glm::vec3(0)), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(log.Contains("LookRotation")) << log.Text();
    // Straight up or down along the up vector still points forward where asked.
    ExpectNear(Rotate(LookRotation(UP), FORWARD), UP, 1e-5f, "looking up");
    ExpectNear(Rotate(LookRotation(-UP), FORWARD), -UP, 1e-5f, "looking down");
}

TEST(RotationTest, FromToRotation) {
    const glm::vec3 dirs[] = {FORWARD, -FORWARD, RIGHT, UP, -UP, {1, 2, 3}, {-3, 0.5f, 1}};
    for (glm::vec3 a : dirs) {
        for (glm::vec3 b : dirs) {
            ExpectNear(Rotate(FromToRotation(a, b), glm::normalize(a)), glm::normalize(b), 1e-5f,
                       Str(a) + " to " + Str(b));
        }
    }
}

TEST(RotationTest, RotateTowardsStepsAndLands) {
    const glm::quat from = AngleAxis(0, UP);
    const glm::quat to = AngleAxis(90, UP);
    EXPECT_NEAR(Yaw(RotateTowards(from, to, 30)), 30.0f, 1e-3f);
    EXPECT_LT(Angle(RotateTowards(from, to, 100), to), 1e-4f);
    EXPECT_LT(Angle(RotateTowards(from, to, -5), from), 1e-4f);
    glm::quat q = from;
    int steps = 0;
    while (Angle(q, to) > 0.0f && steps < 100) {
        q = RotateTowards(q, to, 7);
        ++steps;
    }
    EXPECT_EQ(steps, 13);  // 12 full steps of 7 degrees, then the last 6
}

TEST(RotationTest, TurnAboutVertical) {
    ExpectNear(TurnAboutVertical(FORWARD, 90), RIGHT, 1e-6f, "+z by 90");
    ExpectNear(TurnAboutVertical(RIGHT, 90), -FORWARD, 1e-6f, "+x by 90");
    ExpectNear(TurnAboutVertical({0, 2, 3}, 180), {0, 2, -3}, 1e-6f, "height is kept");
    for (float deg : {-725.0f, -30.0f, 0.0f, 17.0f, 123.0f, 400.0f}) {
        const glm::vec3 v(0.3f, 1.5f, -2.0f);
        ExpectNear(TurnAboutVertical(v, deg), Rotate(AngleAxis(deg, UP), v), 1e-5f,
                   "turn by " + std::to_string(deg));
        ExpectNear(TurnAboutVertical(v, deg), Rotate(QuatFromEuler({0, deg, 0}), v), 1e-5f,
                   "yaw by " + std::to_string(deg));
    }
}

}  // namespace
}  // namespace engine::core
