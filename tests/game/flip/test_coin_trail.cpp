// The coin's trail: its head fades with the coin's speed, it follows the coin, and a new
// coin body does not get a ribbon joining it to the old one.

#include "game/flip/coin_trail.h"

#include <gtest/gtest.h>

#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "game/tuning/tuning.h"
#include "tests/engine/test_fixture.h"

namespace {

using game::flip::CoinTrail;

class CoinTrailTest : public engine::test::EngineTest {
  protected:
    engine::scene::Object* coin = nullptr;
    CoinTrail* trail = nullptr;

    void SetUp() override {
        coin = Make("Coin");
        coin->transform().SetPosition({0.0f, 0.044f, 0.0f});
        // The shipped look, so the test also reads the file the game reads.
        trail = game::flip::CreateCoinTrail();
        trail->coinTransform = coin;
    }

    // Moves the coin at speed units per second along x for frames frames.
    void Move(float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            coin->transform().Translate({speed * app.frameTime(), 0.0f, 0.0f});
            app.runFrames(1);
        }
    }
};

TEST_F(CoinTrailTest, HeadAlphaSettlesOnTheSpeedMappedFromOneToFive) {
    struct Case {
        float speed;
        float alpha;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f},
                          {3.0f, 0.5f}, {5.0f, 1.0f}, {12.0f, 1.0f}};
    for (const Case& c : cases) {
        // Two seconds are ten easing time constants: the alpha has settled.
        Move(c.speed, 120);
        EXPECT_NEAR(trail->targetTrailAlpha, c.alpha, 1e-3f) << "at " << c.speed << " units/s";
        EXPECT_NEAR(trail->trailColor.a, c.alpha, 1e-3f) << "at " << c.speed << " units/s";
        EXPECT_EQ(trail->trailRenderer.startColor, trail->trailColor);
        EXPECT_EQ(trail->transform().position(), coin->transform().position());
    }
}

TEST_F(CoinTrailTest, AlphaEasesAtFivePerSecond) {
    Move(3.0f, 2);  // the first frame only finds where the coin is
    const float step = 5.0f / 60.0f;
    EXPECT_NEAR(trail->trailColor.a, 0.5f * step, 1e-5f);
    Move(3.0f, 1);
    EXPECT_NEAR(trail->trailColor.a, 0.5f * step + (0.5f - 0.5f * step) * step, 1e-5f);
    // Stopping fades it out again over about a fifth of a second.
    Move(0.0f, 30);
    EXPECT_LT(trail->trailColor.a, 0.01f);
}

TEST_F(CoinTrailTest, ARestingCoinHasNoVisibleTrail) {
    Move(0.0f, 60);
    EXPECT_EQ(trail->trailColor.a, 0.0f);
    EXPECT_EQ(trail->trailRenderer.startColor.a, 0.0f);
    EXPECT_EQ(trail->trailRenderer.endColor.a, 0.0f);
}

TEST_F(CoinTrailTest, ClearingLeavesNoSegmentToTheOldCoin) {
    Move(6.0f, 20);
    ASSERT_GE(trail->trailRenderer.PointCount(), 2u);

    // A new coin body far away takes over, as the catalogue's hand-over does.
    engine::scene::Object* next = Make("Next coin");
    next->transform().SetPosition({-20.0f, 0.044f, 5.0f});
    trail->coinTransform = next;
    trail->ClearTrailRenderer();
    app.runFrames(1);
    EXPECT_EQ(trail->trailRenderer.PointCount(), 1u);

    engine::render::Mesh mesh;
    for (int i = 0; i < 5; ++i) {
        next->transform().Translate({0.1f, 0.0f, 0.0f});
        app.runFrames(1);
    }
    trail->trailRenderer.BuildMesh(mesh, {0.0f, 1.0f, -10.0f}, engine::core::Time::time());
    for (const auto& vertex : mesh.Vertices())
        EXPECT_LT(vertex.position.x, -19.0f) << "a vertex lies toward the old coin";
}

TEST_F(CoinTrailTest, WithoutACoinItStaysWhereItIs) {
    trail->coinTransform = nullptr;
    const glm::vec3 before = trail->transform().position();
    app.runFrames(10);
    EXPECT_EQ(trail->transform().position(), before);
    EXPECT_EQ(trail->trailRenderer.PointCount(), 0u);
}

TEST_F(CoinTrailTest, TheRigidBodysVelocityWinsOverTheMovement) {
    // A body that is not stepped keeps the velocity it is given, while the object stays put.
    engine::physics::PhysicsScene physics;
    auto* body = coin->AddComponent<engine::physics::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({0.0f, 3.0f, 0.0f});
    trail->coinRB = body;
    app.runFrames(120);
    EXPECT_NEAR(trail->lastSpeed(), 3.0f, 1e-4f);
    EXPECT_NEAR(trail->trailColor.a, 0.5f, 1e-3f);
    trail->coinRB = nullptr;
}

TEST_F(CoinTrailTest, ASpeedRangeThatIsNotARangeFallsBack) {
    game::tuning::Tuning tuning;
    tuning.Set("minVel", "4");
    tuning.Set("maxVel", "2");
    CoinTrail* other = Make("Other trail")->AddComponent<CoinTrail>(tuning);
    EXPECT_EQ(other->minVel, 1.0f);
    EXPECT_EQ(other->maxVel, 5.0f);
    EXPECT_TRUE(log.Contains("maxVel must be above minVel")) << log.Text();
}

}  // namespace
