// Rigid bodies: true-shape inertia, impulses, forces and velocity changes, gravity, damping,
// sleeping and waking, teleports, kinematic bodies, handles and bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/physics/coin_world.h"

namespace engine::physics::testing {
namespace {

// Checks a physics World through the body and collider handles it gives out, comparing velocities,
// poses and inertia with values worked out by hand. FreeCoin supplies a lone coin without gravity,
// where each velocity follows from one call; CoinWorld supplies a coin and a floor for resting,
// pushing and raycasts. Impulses and velocity changes show at once, while forces and accelerations
// need a Step before they can be read. Misused handles are tested twice over: with NDEBUG the call
// is logged and ignored, without it the process must die with a message.
constexpr float kStep = 0.002f;

// A world without gravity holding one free reference coin.
struct FreeCoin {
    // Angular damping is set to zero so that spins can be compared with exact products. The body
    // has to exist before the cylinder, which is attached to it as it is created.
    FreeCoin(float mass = kCoinMassKg) {
        WorldSettings settings;
        settings.gravity = glm::vec3(0.0f);
        world = std::make_unique<World>(settings);
        BodySettings body;
        body.mass = mass;
        body.angularDamping = 0.0f;
        coin = world->CreateBody(body);
        collider = world->CreateCylinderCollider(0.5f * kCoinDiameter, kCoinThickness, {}, coin);
    }
    std::unique_ptr<World> world;
    BodyHandle coin;
    ColliderHandle collider;
};

// The tolerance holds for each axis by itself, not for the length of the difference, and the
// streamed letter tells which axis failed.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

TEST(BodyTest, CoinInertiaIsTheSolidCylindersNotTheMarginsOrBoxs) {
    FreeCoin scene;
    const float m = kCoinMassKg;
    const float r = 0.5f * kCoinDiameter;
    const float h = kCoinThickness;
    const glm::vec3 inertia = scene.coin.LocalInertia();
    EXPECT_NEAR(inertia.x, m * (3 * r * r + h * h) / 12, 1e-3f * inertia.x);
    EXPECT_NEAR(inertia.y, m * (3 * r * r + h * h) / 12, 1e-3f * inertia.y);
    // The coin's axis of symmetry is its local z, so z gets m r^2 / 2 and the two diameters share
    // the longer formula.
    EXPECT_NEAR(inertia.z, m * r * r / 2, 1e-3f * inertia.z);
    // The margin is a small share of the half-thickness, not Bullet's 4 cm.
    EXPECT_LT(scene.collider.Margin(), 0.2f * 0.5f * h);
    EXPECT_GT(scene.collider.Margin(), 0.0f);
}

TEST(BodyTest, ConvexMeshInertiaIsTheSolidHulls) {
    FreeCoin scene;
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs, which gives all eight corners: i = 5 (binary
        // 101) is (0.1, -0.05, 0.02). The box is therefore 0.2 by 0.1 by 0.04.
        corners.emplace_back((i & 1) ? 0.1f : -0.1f, (i & 2) ? 0.05f : -0.05f,
                             (i & 4) ? 0.02f : -0.02f);
    }
    // The cylinder goes first, so that the hull is the coin's one shape when the inertia is read.
    scene.collider.Destroy();
    scene.world->CreateConvexMeshCollider(corners, {}, scene.coin);
    const float m = kCoinMassKg;
    const glm::vec3 inertia = scene.coin.LocalInertia();
    // A box of sides a, b, c: m (b^2 + c^2) / 12 about the axis along a.
    EXPECT_NEAR(inertia.x, m * (0.1f * 0.1f + 0.04f * 0.04f) / 12, 1e-3f * inertia.x);
    EXPECT_NEAR(inertia.y, m * (0.2f * 0.2f + 0.04f * 0.04f) / 12, 1e-3f * inertia.y);
    EXPECT_NEAR(inertia.z, m * (0.2f * 0.2f + 0.1f * 0.1f) / 12, 1e-3f * inertia.z);
}

TEST(BodyTest, ImpulsesAndVelocityChanges) {
    // Each push is scaled by the mass or inertia where the call calls for it, so both masses must
    // end at the same linear velocities. A mix-up of impulse and velocity change would show at
    // 5.67 kg, for instance, as a speed off by that factor.
    for (const float mass : {kCoinMassKg, 5.67f}) {
        SCOPED_TRACE(mass);
        FreeCoin scene(mass);
        BodyHandle coin = scene.coin;
        const glm::vec3 inertia = coin.LocalInertia();

        coin.AddImpulse(glm::vec3(0.0f, 2.0f * mass, 0.0f));
        ExpectNear(coin.LinearVelocity(), glm::vec3(0.0f, 2.0f, 0.0f), 1e-4f);

        // Pushes add to the velocity already there, so it is cleared before the next one is
        // measured.
        coin.SetLinearVelocity(glm::vec3(0.0f));
        coin.AddVelocityChange(glm::vec3(1.0f, 0.0f, 0.0f));
        ExpectNear(coin.LinearVelocity(), glm::vec3(1.0f, 0.0f, 0.0f), 1e-5f);

        coin.AddAngularVelocityChange(glm::vec3(0.0f, 0.0f, 3.0f));
        ExpectNear(coin.AngularVelocity(), glm::vec3(0.0f, 0.0f, 3.0f), 1e-5f);

        coin.SetAngularVelocity(glm::vec3(0.0f));
        // A torque impulse is divided by the inertia about its axis: inertia.x * 5 / inertia.x
        // leaves 5 rad/s.
        coin.AddTorqueImpulse(glm::vec3(inertia.x * 5.0f, 0.0f, 0.0f));
        ExpectNear(coin.AngularVelocity(), glm::vec3(5.0f, 0.0f, 0.0f), 1e-3f);

        // Struck at the rim: the centre moves by J/m and the coin turns by r x J / I.
        coin.SetLinearVelocity(glm::vec3(0.0f));
        coin.SetAngularVelocity(glm::vec3(0.0f));
        const float r = 0.5f * kCoinDiameter;
        coin.AddImpulseAtPosition(glm::vec3(0.0f, 0.0f, mass), glm::vec3(r, 0.0f, 0.0f));
        ExpectNear(coin.LinearVelocity(), glm::vec3(0.0f, 0.0f, 1.0f), 1e-4f);
        // (r, 0, 0) x (0, 0, mass) is (0, -r mass, 0), hence the minus sign and the inertia about
        // y.
        ExpectNear(coin.AngularVelocity(), glm::vec3(0.0f, -r * mass / inertia.y, 0.0f), 1e-2f);
        // The rim moves with the centre's 1 m/s plus the spin times r, and the spin is r mass / I,
        // which gives the r^2 term.
        ExpectNear(coin.VelocityAtPoint(glm::vec3(r, 0.0f, 0.0f)),
                   glm::vec3(0.0f, 0.0f, 1.0f + r * r * mass / inertia.y), 1e-2f);
    }
}

TEST(BodyTest, ForcesAndAccelerationsActForOneStepOnly) {
    for (const float mass : {kCoinMassKg, 5.67f}) {
        SCOPED_TRACE(mass);
        FreeCoin scene(mass);
        BodyHandle coin = scene.coin;
        coin.AddForce(glm::vec3(mass * 10.0f, 0.0f, 0.0f));
        coin.AddAcceleration(glm::vec3(0.0f, 0.0f, 20.0f));
        coin.AddAngularAcceleration(glm::vec3(0.0f, 100.0f, 0.0f));
        scene.world->Step(kStep);
        // One step of 0.002 s turns 10 and 20 m/s^2 into 0.02 and 0.04 m/s, and 100 rad/s^2 into
        // 0.2 rad/s. The force was multiplied by the mass beforehand; the accelerations were not.
        ExpectNear(coin.LinearVelocity(), glm::vec3(10.0f * kStep, 0.0f, 20.0f * kStep), 1e-5f);
        ExpectNear(coin.AngularVelocity(), glm::vec3(0.0f, 100.0f * kStep, 0.0f), 1e-4f);
        // Nothing is added before this second step, so unchanged velocities show that the first
        // step used up the force and both accelerations. Had they been kept, the values would have
        // doubled.
        scene.world->Step(kStep);
        ExpectNear(coin.LinearVelocity(), glm::vec3(10.0f * kStep, 0.0f, 20.0f * kStep), 1e-5f);
        ExpectNear(coin.AngularVelocity(), glm::vec3(0.0f, 100.0f * kStep, 0.0f), 1e-4f);
    }
}

TEST(BodyTest, ForceAtRimTurnsTheCoin) {
    FreeCoin scene;
    const float r = 0.5f * kCoinDiameter;
    // An upward force at +x gives the torque (r, 0, 0) x (0, 1, 0) = (0, 0, r), so the spin must
    // be positive about z.
    scene.coin.AddForceAtPosition(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(r, 0.0f, 0.0f));
    scene.world->Step(kStep);
    EXPECT_GT(scene.coin.AngularVelocity().z, 0.0f);
    EXPECT_GT(scene.coin.LinearVelocity().y, 0.0f);
}

TEST(BodyTest, GravityDampingAndStepLength) {
    World world;  // default gravity (0, -9.81, 0)
    BodySettings settings;
    settings.angularDamping = 0.0f;
    BodyHandle falling = world.CreateBody(settings);
    settings.useGravity = false;
    // Each step keeps 1 - 2 * 0.002 = 0.996 of the speed, so 500 steps leave about 0.1348 of it.
    // Continuous decay would leave 0.1353, which the tolerance of 1e-4 below tells apart.
    settings.linearDamping = 2.0f;
    settings.linearVelocity = glm::vec3(1.0f, 0.0f, 0.0f);
    BodyHandle drifting = world.CreateBody(settings);
    for (int i = 0; i < 500; ++i) {
        world.Step(kStep);
    }
    EXPECT_NEAR(world.SimulatedTime(), 1.0, 1e-4);
    EXPECT_NEAR(falling.LinearVelocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(drifting.LinearVelocity().y, 0.0f, 1e-6f);
    // Each step keeps 1 - damping dt of the velocity.
    EXPECT_NEAR(drifting.LinearVelocity().x, std::pow(1.0f - 2.0f * kStep, 500.0f), 1e-4f);

    world.SetGravity(glm::vec3(0.0f, 0.0f, -2.0f));
    falling.SetLinearVelocity(glm::vec3(0.0f));
    // One long step must count in full: -2 * 0.5 = -1 m/s. That y stays exactly zero shows the old
    // gravity no longer acts.
    world.Step(0.5f);
    EXPECT_NEAR(falling.LinearVelocity().z, -1.0f, 1e-4f);
    EXPECT_EQ(falling.LinearVelocity().y, 0.0f);
}

TEST(BodyTest, RestingCoinSleepsAndAnyPushWakesIt) {
    CoinWorld scene(Metres(), kStep);
    scene.AddCoin(0.01f, FlatHeadsUp());
    // The loop stops at sleep or after 2000 steps, 4 s of simulated time, so a coin that stays
    // awake fails the assertion below instead of hanging the test.
    for (int i = 0; i < 2000 && !scene.coin.IsSleeping(); ++i) {
        scene.world.Step();
    }
    ASSERT_TRUE(scene.coin.IsSleeping());
    EXPECT_TRUE(scene.AtRest());
    scene.coin.AddImpulse(glm::vec3(0.0f, 0.1f * kCoinMassKg, 0.0f));
    EXPECT_FALSE(scene.coin.IsSleeping());
    scene.world.Step();
    EXPECT_GT(scene.coin.Position().y, 0.5f * kCoinThickness);

    // Taking the floor away from under a sleeping coin wakes it: it falls.
    for (int i = 0; i < 2000 && !scene.coin.IsSleeping(); ++i) {
        scene.world.Step();
    }
    ASSERT_TRUE(scene.coin.IsSleeping());
    scene.floor.SetEnabled(false);
    for (int i = 0; i < 100; ++i) {
        scene.world.Step();
    }
    EXPECT_LT(scene.coin.Position().y, 0.0f);
}

TEST(BodyTest, SetPoseTeleportsAndKeepsVelocity) {
    FreeCoin scene;
    scene.coin.SetLinearVelocity(glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    scene.coin.SetPose(glm::vec3(5.0f, 6.0f, 7.0f), turned);
    ExpectNear(scene.coin.Position(), glm::vec3(5.0f, 6.0f, 7.0f), 1e-6f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(scene.coin.Rotation(), turned)), 1.0f, 1e-6f);
    ExpectNear(scene.coin.LinearVelocity(), glm::vec3(0.0f, 1.0f, 0.0f), 1e-6f);
    // No Step has run since SetPose, so the collider must follow its body at once.
    ExpectNear(scene.collider.Position(), glm::vec3(5.0f, 6.0f, 7.0f), 1e-6f);
}

TEST(BodyTest, KinematicBodyFollowsItsMovesAndPushesCoins) {
    CoinWorld scene(Metres(), kStep);
    scene.AddCoin(0.5f * kCoinThickness, FlatHeadsUp());
    BodySettings pusherSettings;
    pusherSettings.kinematic = true;
    // The box reaches 0.02 above and below its centre, so at this height its underside is level
    // with the floor.
    pusherSettings.position = glm::vec3(-0.1f, 0.02f, 0.0f);
    BodyHandle pusher = scene.world.CreateBody(pusherSettings);
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 8; ++i) {
        corners.emplace_back((i & 1) ? 0.02f : -0.02f, (i & 2) ? 0.02f : -0.02f,
                             (i & 4) ? 0.05f : -0.05f);
    }
    scene.world.CreateConvexMeshCollider(corners, {}, pusher);
    for (int i = 0; i < 500; ++i) {
        // The target is the place at the end of the coming step, hence i + 1: it runs from -0.0996
        // on the first step to 0.1 on the last.
        const float x = -0.1f + 0.2f * (i + 1) * kStep;  // 0.2 m/s
        pusher.MoveKinematic(glm::vec3(x, 0.02f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        scene.world.Step();
    }
    EXPECT_NEAR(pusher.Position().y, 0.02f, 1e-6f) << "gravity must not move it";
    // Nobody sets this velocity; it has to come from the moves, 0.0004 m in each 0.002 s.
    EXPECT_NEAR(pusher.LinearVelocity().x, 0.2f, 1e-3f);
    EXPECT_GT(scene.coin.Position().x, 0.02f) << "the coin must have been pushed ahead";
}

TEST(BodyTest, DestroyedBodyLeavesItsColliderStaticAndItsHandleInvalid) {
    CoinWorld scene(Metres(), kStep);
    scene.AddCoin(0.05f, FlatHeadsUp());
    scene.coin.Destroy();
    EXPECT_FALSE(scene.coin.IsValid());
    EXPECT_EQ(scene.world.BodyCount(), 0);
    ASSERT_TRUE(scene.coinCollider.IsValid());
    EXPECT_FALSE(scene.coinCollider.Body().IsValid());
    scene.world.Step();
    // A step has passed and the collider still hangs at its drop height: without a body it is
    // static and does not fall.
    ExpectNear(scene.coinCollider.Position(), glm::vec3(0.0f, 0.05f, 0.0f), 1e-6f);

    // Using the stale handle is a programmer error: a debug build stops with the fix; a
    // release build logs it and does nothing.
#ifdef NDEBUG
    core::LogCapture log;
    scene.coin.AddImpulse(glm::vec3(1.0f));
    // In a release build a read through a stale handle gives zero, not the last known position.
    EXPECT_EQ(scene.coin.Position(), glm::vec3(0.0f));
    EXPECT_TRUE(log.Contains("after its body was destroyed: check IsValid()")) << log.Text();
#else
    // This style runs the dying statement in a newly started copy of the test program instead of a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected message is a regular expression, so its parentheses have to be escaped.
    EXPECT_DEATH(scene.coin.AddImpulse(glm::vec3(1.0f)),
                 "BodyHandle::AddImpulse after its body was destroyed: check IsValid\\(\\)");
    EXPECT_DEATH(scene.coin.Position(), "BodyHandle::Position after its body was destroyed");
#endif
}

TEST(BodyTest, HandlesOutliveTheirWorldSafely) {
    BodyHandle body;
    ColliderHandle collider;
    {
        World world;
        body = world.CreateBody();
        collider = world.CreateCylinderCollider(0.01f, 0.002f, {}, body);
        EXPECT_TRUE(body.IsValid());
        EXPECT_TRUE(collider.Body() == body);
    }
    // Asking is silent; using them asserts (a release build logs once and does nothing).
    core::LogCapture log;
    EXPECT_FALSE(body.IsValid());
    EXPECT_FALSE(collider.IsValid());
    EXPECT_FALSE(BodyHandle{}.IsValid());
    EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
#ifdef NDEBUG
    body.SetLinearVelocity(glm::vec3(1.0f));
    // A second call with another value checks that the message is logged once, while the
    // collider's call further down still gets a line of its own.
    body.SetLinearVelocity(glm::vec3(2.0f));
    collider.SetEnabled(false);
    EXPECT_EQ(log.Count("BodyHandle::SetLinearVelocity after its world was destroyed"), 1)
        << "once, not on every call\n" << log.Text();
    EXPECT_EQ(log.Count("ColliderHandle::SetEnabled after its world was destroyed"), 1)
        << log.Text();
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(body.SetLinearVelocity(glm::vec3(1.0f)),
                 "BodyHandle::SetLinearVelocity after its world was destroyed");
    EXPECT_DEATH(collider.SetEnabled(false),
                 "ColliderHandle::SetEnabled after its world was destroyed");
    // A handle that never had a body is told apart from one whose world is gone by a different
    // message.
    EXPECT_DEATH(BodyHandle{}.Mass(), "BodyHandle::Mass was never given a body");
#endif
}

TEST(BodyTest, HandlesOfAnotherWorldAssert) {
    World first;
    World second;
    const BodyHandle body = first.CreateBody();
    ColliderHandle collider = second.CreateCylinderCollider(0.01f, 0.002f);
#ifdef NDEBUG
    core::LogCapture log;
    collider.AttachTo(body);
    EXPECT_FALSE(collider.Body().IsValid());
    // Creation does not fail on a foreign body: the collider is made without it, and the second
    // world still counts no bodies.
    EXPECT_TRUE(second.CreateCylinderCollider(0.01f, 0.002f, {}, body).IsValid());
    EXPECT_EQ(second.BodyCount(), 0);
    EXPECT_TRUE(log.Contains("of another world")) << log.Text();
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(collider.AttachTo(body), "attach colliders only to bodies of the World");
    EXPECT_DEATH(second.CreateCylinderCollider(0.01f, 0.002f, {}, body),
                 "create the collider through the World that made the body");
#endif
}

TEST(BodyTest, BadInputIsLoggedAndReplacedBySaneValues) {
    core::LogCapture log;
    World world;
    BodySettings settings;
    settings.mass = -3.0f;
    // One bad component spoils the whole vector: the position falls back to the origin.
    settings.position = glm::vec3(std::nanf(""), 0.0f, 0.0f);
    settings.rotation = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    BodyHandle body = world.CreateBody(settings);
    EXPECT_EQ(body.Mass(), 1.0f);
    EXPECT_EQ(body.Position(), glm::vec3(0.0f));
    ColliderHandle cylinder = world.CreateCylinderCollider(-1.0f, 0.0f, {}, body);
    EXPECT_TRUE(cylinder.IsValid());
    body.SetLinearVelocity(glm::vec3(INFINITY, 0.0f, 0.0f));
    EXPECT_EQ(body.LinearVelocity(), glm::vec3(0.0f));
    body.SetMass(0.0f);
    EXPECT_EQ(body.Mass(), 1.0f);
    world.Step(-1.0f);
    world.Step(std::nanf(""));
    // Neither the negative nor the NaN step may move the clock, so the time is still exactly zero.
    EXPECT_EQ(world.SimulatedTime(), 0.0);
    world.SetFixedStep(0.0f);
    EXPECT_EQ(world.FixedStep(), 0.002f);
    // Three points in one plane enclose no volume, yet the call must still return a usable
    // collider and log the problem.
    const glm::vec3 flat[3] = {glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f),
                               glm::vec3(0.0f, 1.0f, 0.0f)};
    EXPECT_TRUE(world.CreateConvexMeshCollider(flat).IsValid());
    // A zero direction points nowhere, so the raycast reports no hit.
    EXPECT_FALSE(world.Raycast(glm::vec3(0.0f), glm::vec3(0.0f), 1.0f).has_value());
    for (const char* expected : {"mass", "position", "rotation", "radius", "height", "non-finite",
                                 "not positive", "no volume", "raycast"}) {
        EXPECT_TRUE(log.Contains(expected)) << expected << " in\n" << log.Text();
    }
}

TEST(WorldTest, RaycastFindsTheNearestEnabledCollider) {
    CoinWorld scene(Metres(), kStep);
    scene.AddCoin(0.1f, FlatHeadsUp());
    const auto hit =
        scene.world.Raycast(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, -2.0f, 0.0f), 5.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userValue, CoinWorld::kCoinValue);
    EXPECT_TRUE(hit->collider == scene.coinCollider);
    // Rays meet the shape Bullet casts against, rounded by its (small) margin.
    EXPECT_NEAR(hit->point.y, 0.1f + 0.5f * kCoinThickness, 0.1f * kCoinThickness);
    // The direction passed in has length 2, yet the distance comes back in world units, close to
    // 0.9 less half a thickness, so it must not depend on that length.
    EXPECT_NEAR(hit->distance, 1.0f - 0.1f - 0.5f * kCoinThickness, 0.1f * kCoinThickness);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    // With the coin disabled, the same downward ray has to pass through it and reach the floor.
    scene.coinCollider.SetEnabled(false);
    const auto floorHit =
        scene.world.Raycast(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 5.0f);
    ASSERT_TRUE(floorHit.has_value());
    EXPECT_EQ(floorHit->userValue, CoinWorld::kFloorValue);
    EXPECT_FALSE(
        scene.world.Raycast(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 5.0f));
}

// Bullet keeps contact distances process-wide; each world must keep its own.
TEST(WorldTest, WorldsOfDifferentScalesStepSideBySide) {
    CoinWorld real(Metres(), kStep);
    CoinWorld game(GameUnits(), kStep);
    real.AddCoin(0.1f, FlatHeadsUp());
    game.AddCoin(10.0f, FlatHeadsUp());
    float realDeepest = 0.0f;
    float gameDeepest = 0.0f;
    for (int i = 0; i < 1500; ++i) {
        // The worlds take turns step by step, so a contact distance left over from one would
        // affect the other straight away.
        real.world.Step();
        game.world.Step();
        // Dividing by the thickness lets one limit of 5% serve both scales. The minimum starts at
        // zero, so heights above the floor are not recorded.
        realDeepest = std::min(realDeepest, real.LowestPoint() / real.thickness);
        gameDeepest = std::min(gameDeepest, game.LowestPoint() / game.thickness);
    }
    EXPECT_TRUE(real.AtRest());
    EXPECT_TRUE(game.AtRest());
    EXPECT_GT(realDeepest, -0.05f);
    EXPECT_GT(gameDeepest, -0.05f);
    EXPECT_NEAR(real.world.FeatureSize(), kCoinThickness, 1e-7f);
    EXPECT_NEAR(game.world.FeatureSize(), 100.0f * kCoinThickness, 1e-5f);
}

TEST(WorldTest, ColliderMovesBetweenBodiesAndStatic) {
    CoinWorld scene(Metres(), kStep);
    scene.AddCoin(0.02f, FlatHeadsUp());
    // Detaching parts the two: the collider stays where it was as a static shape, and the body
    // goes on without one.
    scene.coinCollider.Detach();
    EXPECT_FALSE(scene.coinCollider.Body().IsValid());
    EXPECT_FALSE(scene.coin.Collider().IsValid());
    for (int i = 0; i < 100; ++i) {
        scene.world.Step();
    }
    ExpectNear(scene.coinCollider.Position(), glm::vec3(0.0f, 0.02f, 0.0f), 1e-6f);
    EXPECT_LT(scene.coin.Position().y, 0.0f) << "the shapeless body falls through everything";

    scene.coin.SetPose(glm::vec3(0.0f, 0.05f, 0.0f), FlatHeadsUp());
    // The body has been falling for 100 steps, so its speed is cleared along with its pose before
    // it gets the collider back.
    scene.coin.SetLinearVelocity(glm::vec3(0.0f));
    scene.coinCollider.AttachTo(scene.coin);
    EXPECT_TRUE(scene.coin.Collider() == scene.coinCollider);
    for (int i = 0; i < 500; ++i) {
        scene.world.Step();
    }
    // A coin lying flat has its centre half a thickness above the floor, which shows that the
    // collider attached again carries the body.
    EXPECT_NEAR(scene.coin.Position().y, 0.5f * kCoinThickness, 0.05f * kCoinThickness);
}

}  // namespace
}  // namespace engine::physics::testing
