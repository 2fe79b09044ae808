// One physics step for one coin on a floor plane, at rest and in flight, at the game's step.

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/world.h"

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

}  // namespace

BENCHMARK_MAIN();
