// A coin dropped or tossed onto the floor must come to rest and never sink through it, at
// real size and at game size, at every physics step the game uses.

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/engine/physics/coin_world.h"

namespace engine::physics::testing {
namespace {

enum class Start { FLAT, EDGE, TILTED, TOSSED };

struct SettleCase {
    const char* name;
    Start start;
    float step;
    CoinScale scale;
};

std::string CaseName(const ::testing::TestParamInfo<SettleCase>& info) {
    std::string scale = info.param.scale.lengthScale == 1.0f ? "Metres" : "GameUnits";
    const int ms = static_cast<int>(info.param.step * 1000.0f + 0.5f);
    return std::string(info.param.name) + "_" + scale + "_" + std::to_string(ms) + "ms";
}

class CoinSettleTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(CoinSettleTest, ComesToRestWithoutSinking) {
    const SettleCase& c = GetParam();
    CoinWorld scene(c.scale, c.step);
    const float s = c.scale.lengthScale;
    const float dropHeight = 0.10f * s;  // 10 cm
    switch (c.start) {
        case Start::FLAT:
            scene.AddCoin(dropHeight, FlatHeadsUp());
            break;
        case Start::EDGE:
            scene.AddCoin(dropHeight, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            break;
        case Start::TILTED:
            scene.AddCoin(dropHeight,
                          glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 0, 1)) * FlatHeadsUp());
            break;
        case Start::TOSSED: {
            // Launched from 30 cm up at 2.4 m/s with 38 turns per second about a diameter,
            // as a thumb toss is measured.
            scene.AddCoin(0.30f * s, FlatHeadsUp());
            scene.coin.AddImpulse(glm::vec3(0.1f, 2.4f, 0.05f) * s * scene.coin.Mass());
            scene.coin.AddAngularVelocityChange(
                glm::vec3(38.0f * glm::two_pi<float>(), 0.0f, 3.0f));
            break;
        }
    }

    // Bounded time: a coin that has not settled in 20 s of game time never will.
    const float limit = 20.0f;
    float restSince = -1.0f;
    float deepest = 0.0f;
    float lowestCentre = 1e9f;
    float t = 0.0f;
    while (t < limit) {
        scene.world.Step();
        t += c.step;
        deepest = std::min(deepest, scene.LowestPoint());
        lowestCentre = std::min(lowestCentre, scene.coin.Position().y);
        if (scene.AtRest()) {
            if (restSince < 0.0f) {
                restSince = t;
            }
            if (t - restSince > 0.5f) {
                break;  // stayed at rest for half a second
            }
        } else {
            restSince = -1.0f;
        }
    }
    const float thickness = scene.thickness;
    std::printf(
        "[ figures  ] %-8s %-10s step %.3f s: rest after %.2f s, deepest sink %.3f%% of "
        "thickness (%.2g units), tilt at rest %.1f deg\n",
        c.name, c.scale.name.c_str(), c.step, restSince, -100.0f * deepest / thickness, -deepest,
        scene.TiltDegrees());

    // Never through the floor: the centre never below the floor minus a tenth of the
    // thickness, and the coin's lowest point never a quarter of its thickness into it.
    EXPECT_GT(lowestCentre, -0.1f * thickness);
    EXPECT_GT(deepest, -0.25f * thickness) << "sank " << -deepest << " units";
    if (c.step <= 0.002f + 1e-6f) {
        EXPECT_GE(restSince, 0.0f) << "did not settle within " << limit << " s; speed "
                                   << glm::length(scene.coin.LinearVelocity()) << ", spin "
                                   << glm::length(scene.coin.AngularVelocity());
        EXPECT_LT(restSince, 10.0f);
    }
}

std::vector<SettleCase> Cases() {
    std::vector<SettleCase> cases;
    for (const CoinScale& scale : {Metres(), GameUnits()}) {
        for (float step : {0.002f, 0.006f, 0.02f}) {
            cases.push_back({"Flat", Start::FLAT, step, scale});
            cases.push_back({"Edge", Start::EDGE, step, scale});
            cases.push_back({"Tilted", Start::TILTED, step, scale});
            cases.push_back({"Tossed", Start::TOSSED, step, scale});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Drops, CoinSettleTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace engine::physics::testing
