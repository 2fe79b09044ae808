// tossmere-floor-drop: drops the reference coin on every floor of floors.txt in the physics
// alone and prints what each floor's material does with it: the rebound of a flat and an
// edge-on drop and the distance a flat coin slides, with the restitution and the friction
// they amount to. The figures in floors.txt come from here.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/physics/world.h"
#include "game/content/floor_catalogue.h"
#include "game/flip/coin_template.h"

namespace {

using engine::physics::BodyHandle;
using engine::physics::BodySettings;
using engine::physics::ColliderSettings;
using engine::physics::PhysicsMaterial;
using engine::physics::World;

constexpr float GRAVITY = 9.81f;
// The game's normal physics step.
constexpr float STEP = 0.002f;

struct Scene {
    World world;
    BodyHandle coin;
};

// The coin body as the game makes it (its size, mass, friction, bounce and resistances)
// over a floor plane with material, placed at position and rotation.
void Make(Scene& scene, const game::flip::CoinBodyTuning& coin, const PhysicsMaterial& floor,
          glm::vec3 position, glm::quat rotation, glm::vec3 velocity) {
    scene.world.SetGravity({0.0f, -GRAVITY, 0.0f});
    scene.world.SetFixedStep(STEP);
    ColliderSettings floorSettings;
    floorSettings.material = floor;
    floorSettings.rollingFriction = 0.0f;
    floorSettings.spinningFriction = 0.0f;
    scene.world.CreatePlaneCollider({0.0f, 1.0f, 0.0f}, 0.0f, floorSettings);
    BodySettings body;
    body.mass = coin.mass;
    body.position = position;
    body.rotation = rotation;
    body.linearVelocity = velocity;
    body.linearDamping = coin.linearDamping;
    body.angularDamping = coin.angularDamping;
    scene.coin = scene.world.CreateBody(body);
    ColliderSettings coinSettings;
    coinSettings.material = coin.material;
    coinSettings.rollingFriction = coin.rollingFriction;
    coinSettings.spinningFriction = coin.spinningFriction;
    scene.world.CreateCylinderCollider(0.5f * coin.diameter, coin.thickness, coinSettings,
                                       scene.coin);
}

// The highest the centre climbs after its first bounce, above restHeight, as a share of the
// drop; from a drop of `drop` units (the centre restHeight + drop above the floor).
float ReboundShare(const game::flip::CoinBodyTuning& coin, const PhysicsMaterial& floor,
                   glm::quat rotation, float restHeight, float drop) {
    Scene scene;
    Make(scene, coin, floor, {0.0f, restHeight + drop, 0.0f}, rotation, glm::vec3(0.0f));
    bool bounced = false;
    float peak = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        scene.world.Step();
        const float vy = scene.coin.LinearVelocity().y;
        const float height = scene.coin.Position().y - restHeight;
        if (!bounced && vy > 0.0f)
            bounced = true;
        if (bounced) {
            peak = std::max(peak, height);
            if (vy < 0.0f)
                break;
        }
    }
    return peak / drop;
}

// How far a coin lying flat, set sliding at speed, goes before it stops.
float SlideDistance(const game::flip::CoinBodyTuning& coin, const PhysicsMaterial& floor,
                    float speed) {
    Scene scene;
    const glm::quat flat = game::flip::FlatHeadsUp();
    Make(scene, coin, floor, {0.0f, 0.5f * coin.thickness, 0.0f}, flat, {speed, 0.0f, 0.0f});
    for (int i = 0; i < 50000; ++i) {
        scene.world.Step();
        if (i > 10 && glm::length(scene.coin.LinearVelocity()) < 0.01f)
            break;
    }
    const glm::vec3 p = scene.coin.Position();
    return std::hypot(p.x, p.z);
}

}  // namespace

int main() {
    engine::core::SetLogLevel(engine::core::LogLevel::WARNING);
    const game::flip::CoinBodyTuning coin = game::flip::CoinBodyTuning::Load();
    const std::vector<game::content::Floor> floors = game::content::FloorCatalogue::Load();
    std::printf("reference coin %.3f x %.4f units, mass %.2f, friction %.2f, bounciness %.2f; "
                "step %.3f s, g %.2f units/s2\n",
                coin.diameter, coin.thickness, coin.mass, coin.material.dynamicFriction,
                coin.material.bounciness, STEP, GRAVITY);
    std::printf("%-16s %8s %8s | %-22s %-22s %-22s | %-24s\n", "floor", "pair mu", "pair e",
                "flat drop 2 / 10 u", "edge drop 2 / 10 u", "", "slide from 2 / 6 u/s");
    const glm::quat flat = game::flip::FlatHeadsUp();
    // Upright: the coin's axis (+z) horizontal, resting on its rim.
    const glm::quat edge(1.0f, 0.0f, 0.0f, 0.0f);
    for (const game::content::Floor& floor : floors) {
        const PhysicsMaterial& m = floor.physicsMaterial;
        const float mu = engine::physics::CombineMaterialValue(
            coin.material.dynamicFriction, coin.material.frictionCombine, m.dynamicFriction,
            m.frictionCombine);
        const float e = engine::physics::CombineMaterialValue(
            coin.material.bounciness, coin.material.bounceCombine, m.bounciness, m.bounceCombine);
        const float flatLow = ReboundShare(coin, m, flat, 0.5f * coin.thickness, 2.0f);
        const float flatHigh = ReboundShare(coin, m, flat, 0.5f * coin.thickness, 10.0f);
        const float edgeLow = ReboundShare(coin, m, edge, 0.5f * coin.diameter, 2.0f);
        const float edgeHigh = ReboundShare(coin, m, edge, 0.5f * coin.diameter, 10.0f);
        const float slow = SlideDistance(coin, m, 2.0f);
        const float fast = SlideDistance(coin, m, 6.0f);
        // A block sliding with friction mu stops after v^2 / (2 mu g).
        const float muSlow = 4.0f / (2.0f * GRAVITY * std::max(slow, 1e-4f));
        const float muFast = 36.0f / (2.0f * GRAVITY * std::max(fast, 1e-4f));
        std::printf(
            "%-16s %8.2f %8.2f | rebound %4.2f / %4.2f, e %4.2f / %4.2f | rebound %4.2f / %4.2f "
            "| %5.3f / %5.3f u, mu %4.2f / %4.2f\n",
            floor.name.c_str(), mu, e, flatLow, flatHigh, std::sqrt(flatLow), std::sqrt(flatHigh),
            edgeLow, edgeHigh, slow, fast, muSlow, muFast);
    }
    return 0;
}
