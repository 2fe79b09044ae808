// Contact events read after each step: BEGIN once, STAY while touching, END when apart,
// disabled or destroyed; the impact speed in the relative velocity.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/engine/physics/coin_world.h"

namespace engine::physics::testing {
namespace {

// The coin's events of one step, from the coin's point of view.
struct Seen {
    std::vector<ContactPhase> phases;
    ContactEvent event;  // the last one, turned to the coin's side
};

Seen CoinEvents(const World& world) {
    Seen seen;
    for (ContactEvent e : world.ContactEvents()) {
        if (e.userValueA != CoinWorld::kCoinValue && e.userValueB != CoinWorld::kCoinValue) {
            continue;
        }
        if (e.userValueA != CoinWorld::kCoinValue) {
            std::swap(e.userValueA, e.userValueB);
            std::swap(e.colliderA, e.colliderB);
            e.normal = -e.normal;
            e.relativeVelocity = -e.relativeVelocity;
            e.impulse = -e.impulse;
        }
        seen.phases.push_back(e.phase);
        seen.event = e;
    }
    return seen;
}

// A flat coin with no bounce at height, so that it lands and stays.
void AddDeadCoin(CoinWorld& scene, float height) {
    scene.AddCoin(height, FlatHeadsUp());
    PhysicsMaterial dead = CoinMaterial();
    dead.bounciness = 0.0f;
    scene.coinCollider.SetMaterial(dead);
    dead = FloorMaterial();
    dead.bounciness = 0.0f;
    scene.floor.SetMaterial(dead);
}

// Steps until the coin's first contact; returns that step's events (or none after 2 s).
Seen StepToFirstContact(CoinWorld& scene) {
    for (int i = 0; i < 1000; ++i) {
        scene.world.Step();
        Seen seen = CoinEvents(scene.world);
        if (!seen.phases.empty()) {
            return seen;
        }
    }
    return {};
}

class ContactEventsTest : public ::testing::TestWithParam<CoinScale> {};

TEST_P(ContactEventsTest, LandingBeginsOnceThenStaysWithImpactSpeed) {
    const CoinScale scale = GetParam();
    const float height = 0.2f * scale.lengthScale;  // 20 cm
    CoinWorld scene(scale, 0.002f);
    AddDeadCoin(scene, height);
    const Seen first = StepToFirstContact(scene);
    ASSERT_EQ(first.phases, std::vector<ContactPhase>{ContactPhase::BEGIN});
    const ContactEvent& hit = first.event;
    EXPECT_EQ(hit.userValueA, CoinWorld::kCoinValue);
    EXPECT_EQ(hit.userValueB, CoinWorld::kFloorValue);
    EXPECT_TRUE(hit.colliderA == scene.coinCollider);

    // Falling from the coin's lowest point: v = sqrt(2 g h).
    const float drop = height - 0.5f * scene.thickness;
    const float expected = std::sqrt(2.0f * scale.gravity * drop);
    const float speed = glm::length(hit.relativeVelocity);
    std::printf("[ figures  ] %s: impact speed %.4f, expected %.4f\n", scale.name.c_str(), speed,
                expected);
    EXPECT_NEAR(speed, expected, 0.03f * expected);
    // Seen from the coin, the floor comes up at it and pushes it up.
    EXPECT_GT(hit.relativeVelocity.y, 0.0f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_GT(hit.impulse.y, 0.0f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f * scene.thickness);

    // Resting: STAY on every step, nothing else.
    for (int i = 0; i < 500; ++i) {
        scene.world.Step();
        const Seen seen = CoinEvents(scene.world);
        ASSERT_EQ(seen.phases, std::vector<ContactPhase>{ContactPhase::STAY}) << "step " << i;
    }
    // At rest the floor carries the coin's weight: impulse per step = m g dt.
    const float weight = scale.mass * scale.gravity * 0.002f;
    EXPECT_NEAR(CoinEvents(scene.world).event.impulse.y, weight, 0.05f * weight);

    // Lifted off: END on the next step, then nothing.
    scene.coin.SetPose(glm::vec3(0.0f, height, 0.0f), FlatHeadsUp());
    scene.world.Step();
    EXPECT_EQ(CoinEvents(scene.world).phases, std::vector<ContactPhase>{ContactPhase::END});
    scene.world.Step();
    EXPECT_TRUE(CoinEvents(scene.world).phases.empty());
}

INSTANTIATE_TEST_SUITE_P(Scales, ContactEventsTest, ::testing::Values(Metres(), GameUnits()),
                         [](const ::testing::TestParamInfo<CoinScale>& info) {
                             return info.param.lengthScale == 1.0f ? std::string("Metres")
                                                                   : std::string("GameUnits");
                         });

// What ends a resting coin's contact, and what the coin does then.
enum class Ending { DISABLE_COIN, DISABLE_FLOOR, DESTROY_COIN_COLLIDER, DESTROY_FLOOR };

class ContactEndTest : public ::testing::TestWithParam<Ending> {};

TEST_P(ContactEndTest, EndsOnceAndTheCoinFallsThrough) {
    CoinWorld scene(Metres(), 0.002f);
    AddDeadCoin(scene, 0.05f);
    StepToFirstContact(scene);
    for (int i = 0; i < 100; ++i) {
        scene.world.Step();
    }
    ASSERT_EQ(CoinEvents(scene.world).phases, std::vector<ContactPhase>{ContactPhase::STAY});
    switch (GetParam()) {
        case Ending::DISABLE_COIN:
            scene.coinCollider.SetEnabled(false);
            break;
        case Ending::DISABLE_FLOOR:
            scene.floor.SetEnabled(false);
            break;
        case Ending::DESTROY_COIN_COLLIDER:
            scene.coinCollider.Destroy();
            break;
        case Ending::DESTROY_FLOOR:
            scene.floor.Destroy();
            break;
    }
    scene.world.Step();
    const std::vector<ContactEvent> events = scene.world.ContactEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, ContactPhase::END);
    // The user values survive the collider, so the scene can still tell who stopped touching.
    EXPECT_EQ(events[0].userValueA + events[0].userValueB,
              CoinWorld::kCoinValue + CoinWorld::kFloorValue);
    // Whatever went, the coin keeps falling (it was kept awake) and nothing more is reported.
    for (int i = 0; i < 200; ++i) {
        scene.world.Step();
        ASSERT_TRUE(scene.world.ContactEvents().empty()) << "step " << i;
    }
    EXPECT_LT(scene.coin.Position().y, -0.1f);
}

INSTANTIATE_TEST_SUITE_P(Endings, ContactEndTest,
                         ::testing::Values(Ending::DISABLE_COIN, Ending::DISABLE_FLOOR,
                                           Ending::DESTROY_COIN_COLLIDER, Ending::DESTROY_FLOOR));

TEST(ContactEventsTest, DisabledColliderFallsThroughSilentlyAndCollidesAgainWhenEnabled) {
    CoinWorld scene(Metres(), 0.002f);
    AddDeadCoin(scene, 0.05f);
    scene.coinCollider.SetEnabled(false);
    for (int i = 0; i < 250; ++i) {
        scene.world.Step();
        ASSERT_TRUE(scene.world.ContactEvents().empty());
    }
    EXPECT_LT(scene.coin.Position().y, -0.1f);
    EXPECT_FALSE(
        scene.world.Raycast(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 3.0f)
            ->userValue == CoinWorld::kCoinValue);

    // Back above the floor and enabled: it keeps its fall speed and lands again.
    const glm::vec3 velocity = scene.coin.LinearVelocity();
    scene.coin.SetPosition(glm::vec3(0.0f, 0.05f, 0.0f));
    scene.coinCollider.SetEnabled(true);
    EXPECT_EQ(scene.coin.LinearVelocity(), velocity);
    const Seen again = StepToFirstContact(scene);
    EXPECT_EQ(again.phases, std::vector<ContactPhase>{ContactPhase::BEGIN});
    EXPECT_GT(glm::length(again.event.relativeVelocity), glm::length(velocity));
}

}  // namespace
}  // namespace engine::physics::testing
