// Friction and bounciness of two colliders mixed by the higher-priority rule, checked on the
// numbers and on a box that bounces and slides.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/world.h"

namespace engine::physics {
namespace {

// Checks how the settings of two touching colliders are mixed, first as bare arithmetic and then
// through simulated motion. A table of mode pairs with expected results drives the direct check,
// and the same struct parameterises the bounce and friction suites. Those build a box above a
// floor plane, step the world, and work back from rebound height or sliding distance to the mixed
// value. The last test feeds invalid settings to the sanitiser and checks both the replacements
// and the log.
struct CombineCase {
    CombineMode a;
    CombineMode b;
    float expected;  // for values 0.8 (a) and 0.4 (b)
};

TEST(CombineMaterialValueTest, UsesTheHigherPriorityRule) {
    // The four rules give four different results for 0.8 and 0.4, so a wrong choice cannot pass by
    // luck. The mixed pairs fix the priority, lowest first: AVERAGE, MINIMUM, MULTIPLY, MAXIMUM.
    const std::vector<CombineCase> cases = {
        {CombineMode::AVERAGE, CombineMode::AVERAGE, 0.6f},
        {CombineMode::MINIMUM, CombineMode::MINIMUM, 0.4f},
        {CombineMode::MULTIPLY, CombineMode::MULTIPLY, 0.32f},
        {CombineMode::MAXIMUM, CombineMode::MAXIMUM, 0.8f},
        {CombineMode::AVERAGE, CombineMode::MINIMUM, 0.4f},
        {CombineMode::MINIMUM, CombineMode::MULTIPLY, 0.32f},
        {CombineMode::MAXIMUM, CombineMode::AVERAGE, 0.8f},
        {CombineMode::MULTIPLY, CombineMode::MAXIMUM, 0.8f},
    };
    for (const CombineCase& c : cases) {
        EXPECT_FLOAT_EQ(CombineMaterialValue(0.8f, c.a, 0.4f, c.b), c.expected)
            << static_cast<int>(c.a) << " with " << static_cast<int>(c.b);
        // Each value moves together with its mode; swapping only one of them would be a different
        // case.
        EXPECT_FLOAT_EQ(CombineMaterialValue(0.4f, c.b, 0.8f, c.a), c.expected)
            << "order must not matter";
    }
}

// A 10 cm box (a convex mesh) over a floor plane, in metres.
class BoxOnFloor {
  public:
    BoxOnFloor(const PhysicsMaterial& boxMaterial, const PhysicsMaterial& floorMaterial,
               float height) {
        ColliderSettings floorSettings;
        floorSettings.material = floorMaterial;
        world.CreatePlaneCollider(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, floorSettings);
        BodySettings bodySettings;
        bodySettings.mass = 0.5f;
        // The position is the box's centre, so adding kHalf puts its bottom face at height; a
        // height of 0 starts it touching the floor.
        bodySettings.position = glm::vec3(0.0f, height + kHalf, 0.0f);
        bodySettings.angularDamping = 0.0f;
        box = world.CreateBody(bodySettings);
        std::vector<glm::vec3> corners;
        // The three low bits of i choose the signs of x, y and z: i = 5 (binary 101) gives (+, -,
        // +), and 0 to 7 cover each corner once.
        for (int i = 0; i < 8; ++i) {
            corners.emplace_back((i & 1) ? kHalf : -kHalf, (i & 2) ? kHalf : -kHalf,
                                 (i & 4) ? kHalf : -kHalf);
        }
        ColliderSettings boxSettings;
        boxSettings.material = boxMaterial;
        world.CreateConvexMeshCollider(corners, boxSettings, box);
    }

    static constexpr float kHalf = 0.05f;
    World world;
    BodyHandle box;
};

PhysicsMaterial Bouncy(float bounciness, CombineMode mode) {
    PhysicsMaterial material;
    material.bounciness = bounciness;
    material.bounceCombine = mode;
    return material;
}

class BounceRuleTest : public ::testing::TestWithParam<CombineCase> {};

// Dropped from 0.5 m, the box rises to e^2 of that, e being the combined bounciness.
TEST_P(BounceRuleTest, BounceHeightRatioIsCombinedBouncinessSquared) {
    const CombineCase& c = GetParam();
    const float drop = 0.5f;
    BoxOnFloor scene(Bouncy(0.8f, c.a), Bouncy(0.4f, c.b), drop);
    bool falling = true;
    float peak = 0.0f;
    for (int i = 0; i < 1500; ++i) {
        scene.world.Step();
        const float height = scene.box.Position().y - BoxOnFloor::kHalf;
        const float vy = scene.box.LinearVelocity().y;
        // The first upward velocity marks the bounce. From the next step on the peak is tracked,
        // until the velocity turns down again, so the drop height itself never counts. A box that
        // never rebounds leaves the peak at 0 and fails.
        if (falling && vy > 0.0f) {
            falling = false;
        } else if (!falling) {
            peak = std::max(peak, height);
            if (vy < 0.0f) {
                break;
            }
        }
    }
    const float ratio = peak / drop;
    std::printf("[ figures  ] bounce rule %d/%d: height ratio %.4f, expected %.4f\n",
                static_cast<int>(c.a), static_cast<int>(c.b), ratio, c.expected * c.expected);
    // For a combined 0.6 the ratio is 0.36, a rise of 0.18 m. The closest two expected ratios,
    // 0.1024 and 0.16, lie further apart than the tolerance.
    EXPECT_NEAR(ratio, c.expected * c.expected, 0.03f);
}

// The winning mode sits on the box in some pairs and on the floor in another, so both sides are
// exercised.
INSTANTIATE_TEST_SUITE_P(
    Rules, BounceRuleTest,
    ::testing::Values(CombineCase{CombineMode::AVERAGE, CombineMode::AVERAGE, 0.6f},
                      CombineCase{CombineMode::MINIMUM, CombineMode::AVERAGE, 0.4f},
                      CombineCase{CombineMode::AVERAGE, CombineMode::MULTIPLY, 0.32f},
                      CombineCase{CombineMode::MAXIMUM, CombineMode::MINIMUM, 0.8f}));

class FrictionRuleTest : public ::testing::TestWithParam<CombineCase> {};

// Sliding at 1 m/s, the box stops after v^2 / (2 mu g), mu being the combined friction.
TEST_P(FrictionRuleTest, SlidingDistanceFollowsCombinedFriction) {
    const CombineCase& c = GetParam();
    PhysicsMaterial box;
    box.dynamicFriction = 0.6f;
    box.frictionCombine = c.a;
    PhysicsMaterial floor;
    floor.dynamicFriction = 0.3f;
    floor.frictionCombine = c.b;
    BoxOnFloor scene(box, floor, 0.0f);
    // Lets the box settle on the floor before its start position is read.
    for (int i = 0; i < 100; ++i) {
        scene.world.Step();
    }
    const float start = scene.box.Position().x;
    scene.box.AddVelocityChange(glm::vec3(1.0f, 0.0f, 0.0f));
    for (int i = 0; i < 1000; ++i) {
        scene.world.Step();
    }
    const float distance = scene.box.Position().x - start;
    // The 1 is the squared starting speed, and 9.81 must match the gravity of the default-built
    // world. For friction 0.45 this gives about 0.113 m, for 0.18 about 0.283 m.
    const float expected = 1.0f / (2.0f * c.expected * 9.81f);
    std::printf("[ figures  ] friction rule %d/%d: slid %.4f m, expected %.4f m\n",
                static_cast<int>(c.a), static_cast<int>(c.b), distance, expected);
    EXPECT_NEAR(distance, expected, 0.05f * expected);
}

// Friction 0.6 (box) and 0.3 (floor).
INSTANTIATE_TEST_SUITE_P(
    Rules, FrictionRuleTest,
    ::testing::Values(CombineCase{CombineMode::AVERAGE, CombineMode::AVERAGE, 0.45f},
                      CombineCase{CombineMode::MINIMUM, CombineMode::AVERAGE, 0.3f},
                      CombineCase{CombineMode::MULTIPLY, CombineMode::MINIMUM, 0.18f},
                      CombineCase{CombineMode::AVERAGE, CombineMode::MAXIMUM, 0.6f}));

TEST(PhysicsMaterialTest, OutOfRangeValuesAreLoggedAndReplaced) {
    // Must exist before the sanitiser runs, or its messages would be missed.
    core::LogCapture log;
    PhysicsMaterial bad;
    bad.dynamicFriction = -1.0f;
    bad.bounciness = std::nanf("");
    bad.frictionCombine = static_cast<CombineMode>(9);
    const PhysicsMaterial fixed = SanitizedMaterial(bad);
    EXPECT_EQ(fixed.dynamicFriction, PhysicsMaterial{}.dynamicFriction);
    // NaN never equals anything, itself included, so this also fails if the NaN gets through.
    EXPECT_EQ(fixed.bounciness, PhysicsMaterial{}.bounciness);
    EXPECT_EQ(fixed.frictionCombine, CombineMode::AVERAGE);
    // One message for each of the three bad fields; the untouched ones must add none.
    EXPECT_EQ(log.Count("Physics material"), 3) << log.Text();
}

}  // namespace
}  // namespace engine::physics
