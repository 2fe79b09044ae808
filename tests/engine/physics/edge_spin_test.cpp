// A coin spun on its edge spins down, tips over and wobbles ever faster onto its face
// (Euler's disk), and lies flat within a few seconds, as a real coin does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/engine/physics/coin_world.h"

namespace engine::physics::testing {
namespace {

class EdgeSpinTest : public ::testing::TestWithParam<CoinScale> {};

TEST_P(EdgeSpinTest, WobblesDownFasterAndLiesFlatWithinSeconds) {
    const CoinScale scale = GetParam();
    CoinWorld scene(scale, 0.002f);
    // Upright but for 5 degrees, spun at 10 turns per second about the vertical.
    scene.AddCoin(1.0f * scale.lengthScale,
                  glm::angleAxis(glm::radians(5.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    scene.coin.SetPosition(glm::vec3(0.0f, 1.0f * scale.lengthScale - scene.LowestPoint(), 0.0f));
    scene.coin.SetAngularVelocity(glm::vec3(0.0f, 10.0f * glm::two_pi<float>(), 0.0f));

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

INSTANTIATE_TEST_SUITE_P(Scales, EdgeSpinTest, ::testing::Values(Metres(), GameUnits()),
                         [](const ::testing::TestParamInfo<CoinScale>& info) {
                             return info.param.lengthScale == 1.0f ? std::string("Metres")
                                                                   : std::string("GameUnits");
                         });

}  // namespace
}  // namespace engine::physics::testing
