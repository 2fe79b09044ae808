// What the whole game loop costs over the physics it runs: the headless game playing flips
// (swipe, launch, flight, landing, reveal, save, the wait until the coin is ready) against a
// raw loop of engine/physics alone (one coin body on a floor plane, launched like a flip and
// stepped at 0.002 s until it rests, then launched again) run for the same simulated time.
//
// The two run interleaved, one flip of the game and then the raw loop until it has caught up
// with the game's simulated time, so a machine that gets slower or faster during the run
// changes both alike. Counters: processor milliseconds per simulated second of each, and
// their ratio (game over raw).

#include <benchmark/benchmark.h>

#include <time.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "apps/tossmere-sim/flip_simulator.h"
#include "apps/tossmere-sim/temporary_folder.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/world.h"

namespace {

using namespace engine::physics;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The game's coin and floor as the coin tuning sets them (1.213 units across, 0.0875 thick,
// mass 1.9, the tuned frictions and damping), in a world of its own with sleeping allowed as
// in the game.
class RawCoinLoop {
  public:
    static constexpr float step = 0.002f;

    RawCoinLoop() {
        WorldSettings settings;
        settings.fixedStep = step;
        world = std::make_unique<World>(settings);
        ColliderSettings floor;
        floor.material.dynamicFriction = 0.7f;
        floor.material.staticFriction = 0.7f;
        floor.material.bounciness = 0.5f;
        floor.rollingFriction = 0.0f;
        floor.spinningFriction = 0.0f;
        world->CreatePlaneCollider(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, floor);
        BodySettings body;
        body.mass = 1.9f;
        body.angularDamping = 0.05f;
        coin = world->CreateBody(body);
        ColliderSettings coinSettings;
        coinSettings.material.dynamicFriction = 0.5f;
        coinSettings.material.staticFriction = 0.5f;
        coinSettings.material.bounciness = 0.5f;
        coinSettings.rollingFriction = 0.02f;
        coinSettings.spinningFriction = 0.002f;
        collider = world->CreateCylinderCollider(radius, thickness, coinSettings, coin);
        Launch();
    }

    /// Steps until it has simulated the given seconds in all, launching again at each rest.
    void RunUntil(double simulatedSeconds) {
        while (simulated < simulatedSeconds) {
            if (!collider.IsEnabled() && coin.LinearVelocity().y < 0.0f)
                collider.SetEnabled(true);
            world->Step();
            simulated += step;
            stepsSinceLaunch++;
            if (AtRest() || stepsSinceLaunch >= maxStepsPerFlip)
                Launch();
        }
    }

  private:
    static constexpr float radius = 0.6065f;
    static constexpr float thickness = 0.0875f;
    // The game's rest test (the controller reveals a coin slower than this, both ways).
    static constexpr float restSpeed = 0.01f;
    // The longest normal flips take about 15 s of game time.
    static constexpr int maxStepsPerFlip = 7500;
    // Launch strengths across the normal swipe range (0.3 to 3.1), weighted to the gentle
    // end as players swipe; a fixed cycle, so the loop needs no random numbers and leaves the
    // game's random source alone.
    static constexpr std::array<float, 8> strengths{0.3f, 0.5f, 0.7f, 0.8f,
                                                    1.0f, 1.4f, 2.2f, 3.1f};

    bool AtRest() const {
        // Not before it has come down on the floor.
        return collider.IsEnabled() && stepsSinceLaunch > 50 &&
               glm::length(coin.LinearVelocity()) < restSpeed &&
               glm::length(coin.AngularVelocity()) < restSpeed;
    }

    void Launch() {
        const glm::quat flat =
            glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
        const glm::vec3 start(0.0f, 0.5f * thickness, 0.0f);
        coin.SetPose(start, flat);
        coin.SetLinearVelocity(glm::vec3(0.0f));
        coin.SetAngularVelocity(glm::vec3(0.0f));
        const float strength = strengths[launches % strengths.size()];
        coin.AddImpulseAtPosition(glm::vec3(0.0f, 6.0f * strength, 0.0f),
                                  start + glm::vec3(0.0f, 0.0f, 0.05f));
        coin.AddTorqueImpulse(glm::vec3(0.0f, 0.1f * strength, 0.0f));
        collider.SetEnabled(false);
        stepsSinceLaunch = 0;
        launches++;
    }

    std::unique_ptr<World> world;
    BodyHandle coin;
    ColliderHandle collider;
    double simulated = 0.0;
    int stepsSinceLaunch = 0;
    std::size_t launches = 0;
};

// One flip of the game per iteration (the normal mix of swipes, seed 1), then the raw loop
// for the same simulated time.
void BM_GameLoopOverRawLoop(benchmark::State& state) {
    engine::core::SetLogLevel(engine::core::LogLevel::WARNING);
    sim::TemporaryFolder folder("tossmere-ratio");
    sim::SimOptions options;
    sim::FlipSimulator simulator(options, folder.path());
    if (!simulator.Start()) {
        state.SkipWithError(simulator.error().c_str());
        return;
    }
    RawCoinLoop raw;
    const double simulatedAtStart = engine::core::TimeDriver::FrameGameTime();
    double gameCpu = 0.0;
    double rawCpu = 0.0;
    double simulated = 0.0;
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        if (!simulator.RunFlip()) {
            state.SkipWithError(simulator.error().c_str());
            return;
        }
        const double t1 = ThreadCpuSeconds();
        simulated = engine::core::TimeDriver::FrameGameTime() - simulatedAtStart;
        raw.RunUntil(simulated);
        const double t2 = ThreadCpuSeconds();
        gameCpu += t1 - t0;
        rawCpu += t2 - t1;
    }
    if (simulated <= 0.0 || rawCpu <= 0.0)
        return;
    state.SetItemsProcessed(state.iterations());
    state.counters["game_ms_per_sim_s"] = benchmark::Counter(1000.0 * gameCpu / simulated);
    state.counters["raw_ms_per_sim_s"] = benchmark::Counter(1000.0 * rawCpu / simulated);
    state.counters["game_over_raw"] = benchmark::Counter(gameCpu / rawCpu);
}

BENCHMARK(BM_GameLoopOverRawLoop)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
