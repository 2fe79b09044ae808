// A coin spun on its edge spins down, tips over and wobbles ever faster onto its face
// (Euler's disk), and lies flat within a few seconds, as a real coin does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/engine/physics/coin_world.h"

namespace engine::physics::testing {
namespace {

// Upright but for 5 degrees, resting on its rim, spun at 10 turns per second about the vertical.
void StartEdgeSpin(CoinWorld& scene) {
    const float height = 1.0f * scene.scale.lengthScale;
    scene.AddCoin(height, glm::angleAxis(glm::radians(5.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    scene.coin.SetPosition(glm::vec3(0.0f, height - scene.LowestPoint(), 0.0f));
    scene.coin.SetAngularVelocity(glm::vec3(0.0f, 10.0f * glm::two_pi<float>(), 0.0f));
}

class EdgeSpinTest : public ::testing::TestWithParam<CoinScale> {};

TEST_P(EdgeSpinTest, WobblesDownFasterAndLiesFlatWithinSeconds) {
    const CoinScale scale = GetParam();
    CoinWorld scene(scale, 0.002f);
    StartEdgeSpin(scene);

    // The wobble: how fast the coin's axis swings round the vertical, measured while its face
    // is 20-30 degrees off the floor and again at 4-8 degrees.
    auto azimuth = [&] {
        const glm::vec3 axis = scene.coin.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        const float sign = axis.y < 0.0f ? -1.0f : 1.0f;  // the face looking up
        return std::atan2(sign * axis.z, sign * axis.x);
    };
    struct Band {
        float low, high;
        double turned = 0.0;
        double time = 0.0;
    };
    Band high{20.0f, 30.0f};
    Band low{4.0f, 8.0f};
    float previous = azimuth();
    float flatAt = -1.0f;
    float restAt = -1.0f;
    const float step = 0.002f;
    for (float t = step; t < 20.0f; t += step) {
        scene.world.Step();
        const float now = azimuth();
        float delta = now - previous;
        delta = std::remainder(delta, glm::two_pi<float>());
        previous = now;
        const float faceTilt = scene.TiltDegrees();
        for (Band* band : {&high, &low}) {
            if (faceTilt >= band->low && faceTilt <= band->high) {
                band->turned += std::abs(delta);
                band->time += step;
            }
        }
        if (flatAt < 0.0f && faceTilt < 1.0f) {
            flatAt = t;
        }
        if (flatAt > 0.0f && scene.AtRest()) {
            restAt = t;
            break;
        }
    }
    const double highRate = high.time > 0.0 ? high.turned / high.time : 0.0;
    const double lowRate = low.time > 0.0 ? low.turned / low.time : 0.0;
    std::printf(
        "[ figures  ] %s: flat after %.2f s, at rest after %.2f s; wobble %.1f rad/s at "
        "20-30 deg, %.1f rad/s at 4-8 deg\n",
        scale.name.c_str(), flatAt, restAt, highRate, lowRate);
    EXPECT_GT(flatAt, 1.0f) << "fell over at once instead of spinning";
    EXPECT_LT(flatAt, 10.0f);
    EXPECT_GT(restAt, 0.0f);
    EXPECT_GT(lowRate, 1.3 * highRate) << "the wobble must speed up as the coin settles";
    // Euler's disk: at a tilt a (radians) a disk of radius r wobbles at about 2 sqrt(g / (r a)).
    auto theory = [&](const Band& band) {
        const double tilt = glm::radians(0.5 * (band.low + band.high));
        return 2.0 * std::sqrt(scale.gravity / (scene.radius * tilt));
    };
    EXPECT_NEAR(highRate, theory(high), 0.25 * theory(high));
    EXPECT_NEAR(lowRate, theory(low), 0.25 * theory(low));
}

// The mass unit is the game's choice: the same spin with every mass scaled alike must be the
// same simulation. Contact impulses scale with the mass, so any bound on them that does not
// (Bullet caps a rolling resistance impulse at its bare lever arm), any rescaling of the
// masses inside the world or any fixed epsilon on an inertia shows up here.
//
// Scaled by a power of two every product is exact, so the runs must agree to the bit for the
// whole spin. Scaled by 1000 the inverse masses round differently; the spin is chaotic (which
// rim point touches first) and those last-bit differences grow, so that run must agree to
// rounding while they are small and lie flat at the same time.
struct SpinRun {
    std::vector<BodyState> states;
    float flatAt = -1.0f;
    float radius = 0.0f;
};

SpinRun RunEdgeSpin(const CoinScale& scale, float mass) {
    CoinScale unit = scale;
    unit.mass = mass;
    CoinWorld scene(unit, 0.002f);
    StartEdgeSpin(scene);
    SpinRun run;
    run.radius = scene.radius;
    for (int i = 0; i < 5000; ++i) {  // 10 s: spin, wobble, lie flat, rest
        scene.world.Step();
        run.states.push_back(BodyState::Of(scene.coin));
        if (run.flatAt < 0.0f && scene.TiltDegrees() < 1.0f) {
            run.flatAt = 0.002f * static_cast<float>(i + 1);
        }
    }
    return run;
}

TEST_P(EdgeSpinTest, IsTheSameSimulationWhateverTheMassUnit) {
    const CoinScale scale = GetParam();
    const SpinRun unit = RunEdgeSpin(scale, 1.0f);

    const SpinRun binary = RunEdgeSpin(scale, 1024.0f);
    for (size_t i = 0; i < unit.states.size(); ++i) {
        if (!unit.states[i].SameBits(binary.states[i])) {
            ADD_FAILURE() << "mass 1 and 1024 part at step " << i
                          << "\n  mass 1:    " << unit.states[i].ToString()
                          << "\n  mass 1024: " << binary.states[i].ToString();
            break;
        }
    }

    const SpinRun decimal = RunEdgeSpin(scale, 1000.0f);
    // Differences per the spin's own sizes: the radius, 10 turns per second, the rim's speed.
    const float spin = 10.0f * glm::two_pi<float>();
    float worst = 0.0f;
    int worstAt = 0;
    constexpr int kRoundingSteps = 100;  // 0.2 s, some 2 turns
    for (int i = 0; i < kRoundingSteps; ++i) {
        const BodyState& a = unit.states[i];
        const BodyState& b = decimal.states[i];
        const float difference = std::max(
            {glm::length(a.position - b.position) / unit.radius,
             glm::length(glm::vec4(a.rotation.x - b.rotation.x, a.rotation.y - b.rotation.y,
                                   a.rotation.z - b.rotation.z, a.rotation.w - b.rotation.w)),
             glm::length(a.linearVelocity - b.linearVelocity) / (spin * unit.radius),
             glm::length(a.angularVelocity - b.angularVelocity) / spin});
        if (difference > worst) {
            worst = difference;
            worstAt = i;
        }
    }
    std::printf(
        "[ figures  ] %s, mass 1 and 1000: worst difference in the first %d steps %.2g (step "
        "%d); flat after %.3f s and %.3f s\n",
        scale.name.c_str(), kRoundingSteps, worst, worstAt, unit.flatAt, decimal.flatAt);
    EXPECT_LT(worst, 1e-3f) << "mass 1 and 1000 part at step " << worstAt
                            << "\n  mass 1:    " << unit.states[worstAt].ToString()
                            << "\n  mass 1000: " << decimal.states[worstAt].ToString();
    // Rounding alone moves the end of a chaotic spin by some 10 %; a resistance that does not
    // scale with the mass keeps the heavy coin spinning for twice as long or more.
    EXPECT_GT(unit.flatAt, 0.0f);
    EXPECT_NEAR(decimal.flatAt, unit.flatAt, 0.25f * unit.flatAt);
}

INSTANTIATE_TEST_SUITE_P(Scales, EdgeSpinTest, ::testing::Values(Metres(), GameUnits()),
                         [](const ::testing::TestParamInfo<CoinScale>& info) {
                             return info.param.lengthScale == 1.0f ? std::string("Metres")
                                                                   : std::string("GameUnits");
                         });

}  // namespace
}  // namespace engine::physics::testing
