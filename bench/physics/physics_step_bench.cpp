// One physics step for one coin on a floor plane, at rest, spinning, asleep and in flight at
// the game's step; and whole flips of the game's coin, the simulator's unit of work.

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/app/app.h"
#include "engine/core/random.h"
#include "engine/physics/cylinder_collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine::physics;

constexpr float kRadius = 0.01213f;
constexpr float kThickness = 0.00175f;
constexpr float kStep = 0.002f;

struct CoinOnFloor {
    explicit CoinOnFloor(bool allowSleeping) {
        WorldSettings settings;
        settings.fixedStep = kStep;
        settings.allowSleeping = allowSleeping;
        world = std::make_unique<World>(settings);
        world->CreatePlaneCollider(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f);
        BodySettings body;
        body.mass = 0.00567f;
        body.position = glm::vec3(0.0f, 0.5f * kThickness, 0.0f);
        body.rotation = glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
        coin = world->CreateBody(body);
        world->CreateCylinderCollider(kRadius, kThickness, {}, coin);
    }
    std::unique_ptr<World> world;
    BodyHandle coin;
};

// Lying on the floor and kept awake: the contact work of every step of a resting coin.
void BM_StepCoinResting(benchmark::State& state) {
    CoinOnFloor scene(false);
    for (int i = 0; i < 500; ++i) {
        scene.world->Step();
    }
    for (auto _ : state) {
        scene.world->Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepCoinResting);

// Spinning on its edge, tilted a little: the tilted-rim contact every step of an edge spin.
// Restarted every second of game time, before the spin has died and the coin lies flat.
void BM_StepCoinSpinningOnEdge(benchmark::State& state) {
    CoinOnFloor scene(false);
    const glm::quat upright = glm::angleAxis(glm::radians(5.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    int steps = 0;
    for (auto _ : state) {
        if (steps++ % 500 == 0) {
            state.PauseTiming();
            scene.coin.SetPose(glm::vec3(0.0f, kRadius, 0.0f), upright);
            scene.coin.SetLinearVelocity(glm::vec3(0.0f));
            scene.coin.SetAngularVelocity(glm::vec3(0.0f, 10.0f * glm::two_pi<float>(), 0.0f));
            state.ResumeTiming();
        }
        scene.world->Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepCoinSpinningOnEdge);

// The app's physics step for the same resting coin as scene objects: what the game pays on
// top of the world's step (transforms in and out, contacts to both objects' components).
void BM_SceneStepCoinResting(benchmark::State& state) {
    engine::app::App app;
    WorldSettings settings;
    settings.fixedStep = kStep;
    settings.allowSleeping = false;
    PhysicsScene physics(settings);
    app.SetPhysics(&physics);
    engine::scene::CreateObject("floor")->AddComponent<PlaneCollider>();
    engine::scene::Object* coin = engine::scene::CreateObject("coin");
    coin->transform().SetPositionAndRotation(
        glm::vec3(0.0f, 0.5f * kThickness, 0.0f),
        glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f)));
    coin->AddComponent<Rigidbody>()->SetMass(0.00567f);
    coin->AddComponent<CylinderCollider>()->SetSize(kRadius, kThickness);
    for (int i = 0; i < 500; ++i) {
        physics.Step(kStep);
    }
    for (auto _ : state) {
        physics.Step(kStep);
    }
    state.SetItemsProcessed(state.iterations());
    app.SetPhysics(nullptr);
}
BENCHMARK(BM_SceneStepCoinResting);

// Resting and asleep, as a settled coin is.
void BM_StepCoinAsleep(benchmark::State& state) {
    CoinOnFloor scene(true);
    for (int i = 0; i < 2000 && !scene.coin.IsSleeping(); ++i) {
        scene.world->Step();
    }
    for (auto _ : state) {
        scene.world->Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepCoinAsleep);

// Tumbling in the air after a toss, far from the floor (its CCD sweep runs every step).
void BM_StepCoinInFlight(benchmark::State& state) {
    CoinOnFloor scene(false);
    int steps = 0;
    for (auto _ : state) {
        if (steps++ % 200 == 0) {
            state.PauseTiming();
            scene.coin.SetPose(glm::vec3(0.0f, 1.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            scene.coin.SetLinearVelocity(glm::vec3(0.1f, 2.0f, 0.0f));
            scene.coin.SetAngularVelocity(glm::vec3(240.0f, 0.0f, 20.0f));
            state.ResumeTiming();
        }
        scene.world->Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepCoinInFlight);

// A whole flip of the game's coin (1.213 units across, 0.0875 thick, mass 1.9, gravity 9.81,
// materials and resistance from the coin tuning): struck off-centre from rest on the floor,
// collider off until it comes down, then 10 s of game time of bouncing, rolling, spinning and
// settling. Sleeping is off so that every step is simulated, as before the game sees it rest.
// Items are steps; the flips-per-second counter is for one core doing nothing else.
void BM_GameFlip(benchmark::State& state) {
    constexpr float kGameRadius = 0.6065f;
    constexpr float kGameThickness = 0.0875f;
    constexpr int kStepsPerFlip = 5000;
    WorldSettings settings;
    settings.gravity = glm::vec3(0.0f, -9.81f, 0.0f);
    settings.fixedStep = kStep;
    settings.allowSleeping = false;
    World world(settings);
    ColliderSettings floor;
    floor.material.dynamicFriction = 0.7f;
    floor.material.staticFriction = 0.7f;
    floor.material.bounciness = 0.5f;
    floor.rollingFriction = 0.0f;
    floor.spinningFriction = 0.0f;
    world.CreatePlaneCollider(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, floor);
    BodySettings body;
    body.mass = 1.9f;
    body.angularDamping = 0.05f;
    BodyHandle coin = world.CreateBody(body);
    ColliderSettings coinSettings;
    coinSettings.material.dynamicFriction = 0.5f;
    coinSettings.material.staticFriction = 0.5f;
    coinSettings.material.bounciness = 0.5f;
    coinSettings.rollingFriction = 0.002f;
    coinSettings.spinningFriction = 0.002f;
    ColliderHandle collider =
        world.CreateCylinderCollider(kGameRadius, kGameThickness, coinSettings, coin);
    engine::core::Random::Seed(7);
    const glm::quat flat = glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    std::int64_t flips = 0;
    for (auto _ : state) {
        const glm::vec3 start(0.0f, 0.5f * kGameThickness, 0.0f);
        coin.SetPose(start, flat);
        coin.SetLinearVelocity(glm::vec3(0.0f));
        coin.SetAngularVelocity(glm::vec3(0.0f));
        const float strength = engine::core::Random::Range(2.2f, 3.1f);
        const float lift = engine::core::Random::Range(5.85f, 6.15f);
        coin.AddImpulseAtPosition(glm::vec3(0.0f, lift, 0.0f) * strength,
                                  start + glm::vec3(0.0f, 0.0f, 0.05f));
        coin.AddTorqueImpulse(glm::vec3(0.0f, engine::core::Random::Range(-1.0f, 1.0f), 0.0f));
        collider.SetEnabled(false);
        for (int i = 0; i < kStepsPerFlip; ++i) {
            if (!collider.IsEnabled() && coin.LinearVelocity().y < 0.0f) {
                collider.SetEnabled(true);
            }
            world.Step();
        }
        benchmark::DoNotOptimize(coin.Position());
        ++flips;
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerFlip);
    state.counters["flips_per_s"] =
        benchmark::Counter(static_cast<double>(flips), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameFlip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
