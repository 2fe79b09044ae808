// The physics in a running app: Rigidbody and collider components, transforms following
// their bodies, and contacts delivered to both objects' components after each fixed step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/cylinder_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/collision.h"
#include "tests/engine/physics/coin_world.h"
#include "tests/engine/test_fixture.h"

namespace engine::physics::testing {
namespace {

// Writes "<object> enter|stay|exit <other>" for each contact it is told about.
class ContactRecorder : public scene::Component {
  public:
    // The vector is borrowed and must be alive whenever a contact is reported. Recorders that
    // share one vector write into it in call order, which is how a test sees which object was told
    // first.
    explicit ContactRecorder(std::vector<std::string>* lines) : lines(lines) {}
    // A copy of the latest enter only. Stays leave it alone, so it keeps describing the impact
    // after the objects have come to rest.
    scene::Collision lastEnter;
    int stays = 0;

  protected:
    void OnCollisionEnter(const scene::Collision& collision) override {
        lines->push_back(gameObject().name() + " enter " + collision.other->name());
        lastEnter = collision;
    }
    // Counted instead of written: a resting contact would otherwise bury the few enter and exit
    // lines that tests compare by position or as a whole list.
    void OnCollisionStay(const scene::Collision& collision) override { ++stays; }
    void OnCollisionExit(const scene::Collision& collision) override {
        lines->push_back(gameObject().name() + " exit " + collision.other->name());
    }

  private:
    std::vector<std::string>* lines;
};

class ScenePhysicsTest : public engine::test::EngineTest {
  protected:
    ScenePhysicsTest() {
        // At 2 ms a step, a frame of 1/60 s holds about eight fixed steps, and 120 frames about a
        // thousand.
        core::Time::SetFixedDeltaTime(0.002f);
        app.SetPhysics(&physics);
        floor = Make("floor");
        // The floor has a collider but no Rigidbody. The rest height of half a coin thickness
        // expected below puts its surface at y = 0.
        floor->AddComponent<PlaneCollider>();
        floorRecorder = floor->AddComponent<ContactRecorder>(&lines);
    }
    // physics is a member of this class and is destroyed before the base fixture, so the app has
    // to let go of the pointer here.
    ~ScenePhysicsTest() override { app.SetPhysics(nullptr); }

    // A reference coin lying flat, its centre at height.
    scene::Object* MakeCoin(float height, bool bodyFirst = true) {
        scene::Object* coin = Make("coin");
        coin->transform().SetPositionAndRotation(glm::vec3(0.0f, height, 0.0f), FlatHeadsUp());
        if (bodyFirst) {
            coin->AddComponent<Rigidbody>()->SetMass(kCoinMassKg);
        }
        // The first argument is a radius, hence half the diameter, while the second is the full
        // thickness.
        coin->AddComponent<CylinderCollider>()->SetSize(0.5f * kCoinDiameter, kCoinThickness);
        if (!bodyFirst) {
            coin->AddComponent<Rigidbody>()->SetMass(kCoinMassKg);
        }
        // Repointed at each new coin. Once that coin is destroyed the pointer must not be used
        // until the next MakeCoin.
        coinRecorder = coin->AddComponent<ContactRecorder>(&lines);
        return coin;
    }

    PhysicsScene physics;
    std::vector<std::string> lines;
    scene::Object* floor = nullptr;
    ContactRecorder* floorRecorder = nullptr;
    ContactRecorder* coinRecorder = nullptr;
};

TEST_F(ScenePhysicsTest, CoinFallsRestsAndBothObjectsHearTheContact) {
    for (const bool bodyFirst : {true, false}) {
        SCOPED_TRACE(bodyFirst ? "body added first" : "collider added first");
        // Without this the second pass would read the first pass's lines at index 0 and 1.
        lines.clear();
        // Under earth gravity a fall of 0.1 m ends at about sqrt(2 * 9.81 * 0.1) = 1.4 m/s, which
        // clears the 1.0 asked of the relative velocity below.
        scene::Object* coin = MakeCoin(0.1f, bodyFirst);
        auto* body = coin->GetComponent<Rigidbody>();
        app.runFrames(120);  // 2 s
        EXPECT_NEAR(coin->transform().position().y, 0.5f * kCoinThickness, 0.05f * kCoinThickness);
        EXPECT_TRUE(glm::length(body->velocity()) < 0.01f);
        // An assertion, because the next two lines index into the vector.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "floor enter coin");
        EXPECT_EQ(lines[1], "coin enter floor");
        // Seen from the coin the floor came up at it and pushes it up; from the floor, the reverse.
        EXPECT_GT(coinRecorder->lastEnter.relativeVelocity.y, 1.0f);
        EXPECT_GT(coinRecorder->lastEnter.normal.y, 0.99f);
        EXPECT_LT(floorRecorder->lastEnter.normal.y, -0.99f);
        EXPECT_GT(coinRecorder->lastEnter.impulse, 0.0f);
        // The fall takes about 70 of the thousand or so steps, so a coin that stays in contact
        // passes 100 easily, while one that keeps losing contact may not.
        EXPECT_GT(coinRecorder->stays, 100);
        scene::Destroy(coin);
        // Gives the app a frame to finish the removal before another coin starts in the same
        // place. Contact lines written here are cleared at the top of the next pass.
        app.runFrames(1);
    }
}

TEST_F(ScenePhysicsTest, DisablingTheColliderEndsTheContactAndTheCoinFalls) {
    scene::Object* coin = MakeCoin(0.01f);
    app.runFrames(60);
    // Drops the enter lines of the landing, so the comparison below covers only what disabling the
    // collider causes.
    lines.clear();
    coin->GetComponent<CylinderCollider>()->SetEnabled(false);
    app.runFrames(30);
    // Comparing the whole list also rules out a repeated exit or a new enter.
    EXPECT_EQ(lines, (std::vector<std::string>{"floor exit coin", "coin exit floor"}));
    EXPECT_LT(coin->transform().position().y, -0.05f);
}

TEST_F(ScenePhysicsTest, MovingTheTransformTeleportsTheBody) {
    scene::Object* coin = MakeCoin(0.01f);
    auto* body = coin->GetComponent<Rigidbody>();
    // The coin is left to settle first, so the move has to carry along a body that has been
    // resting on the floor.
    app.runFrames(60);
    coin->transform().SetPosition(glm::vec3(1.0f, 0.5f, 0.0f));
    app.runFrames(1);
    EXPECT_NEAR(body->position().x, 1.0f, 1e-5f);
    // One frame of gravity takes only a millimetre or so off the height. Being just under 0.5
    // shows that the body was moved and then simulated on from there.
    EXPECT_LT(body->position().y, 0.5f);
    EXPECT_GT(body->position().y, 0.45f);

    // Forces through the component, in each mode.
    body->SetUseGravity(false);
    // Clears the speed gained in the frame after the move, so each check below sees only the push
    // made just before it.
    body->SetVelocity(glm::vec3(0.0f));
    // An impulse is divided by the mass: 2 * mass / mass gives 2 m/s. VELOCITY_CHANGE below takes
    // no mass into account.
    body->AddForce(glm::vec3(0.0f, 0.0f, 2.0f * kCoinMassKg), ForceMode::IMPULSE);
    EXPECT_NEAR(body->velocity().z, 2.0f, 1e-4f);
    body->AddForce(glm::vec3(1.0f, 0.0f, 0.0f), ForceMode::VELOCITY_CHANGE);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-5f);
    body->AddTorque(glm::vec3(0.0f, 3.0f, 0.0f), ForceMode::VELOCITY_CHANGE);
    EXPECT_NEAR(body->angularVelocity().y, 3.0f, 1e-5f);
}

TEST_F(ScenePhysicsTest, ConvexMeshCoinLandsOnItsFace) {
    scene::Object* coin = Make("meshCoin");
    coin->transform().SetPositionAndRotation(glm::vec3(0.0f, 0.05f, 0.0f), FlatHeadsUp());
    std::vector<glm::vec3> points;
    // 32 directions times two faces give 64 points. The faces lie at plus and minus half the
    // thickness along z, so z is the coin's axis.
    for (int i = 0; i < 32; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 32.0f;
        for (const float z : {-0.5f * kCoinThickness, 0.5f * kCoinThickness}) {
            points.emplace_back(0.5f * kCoinDiameter * std::cos(a),
                                0.5f * kCoinDiameter * std::sin(a), z);
        }
    }
    coin->AddComponent<Rigidbody>()->SetMass(kCoinMassKg);
    coin->AddComponent<MeshCollider>()->SetPoints(points);
    app.runFrames(120);
    EXPECT_NEAR(coin->transform().position().y, 0.5f * kCoinThickness, 0.1f * kCoinThickness);
    const glm::vec3 heads = coin->transform().forward();
    // A y of 0.999 allows a tilt of about 2.6 degrees, so a coin leaning on its edge or lying on
    // the other face fails.
    EXPECT_GT(heads.y, 0.999f);
}

}  // namespace
}  // namespace engine::physics::testing
