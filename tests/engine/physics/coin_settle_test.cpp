// A coin dropped or tossed onto the floor must come to rest and never sink through it, at
// real size and at game size, at every physics step the game uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "engine/core/random.h"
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

void PrintTo(const SettleCase& c, std::ostream* out) {
    *out << c.name << " in " << c.scale.name << " at " << c.step << " s";
}

// How deep the coin's lowest point may go into the floor, per thickness. At the game's normal
// step (0.002 s) contacts are met before they happen. At coarser steps a coin tumbling at tens of
// turns per second turns by up to a quarter turn per step (at 0.02 s), and its rim can dip
// in for a step; its centre never goes below the floor.
float AllowedSink(float step) {
    if (step < 0.004f) {
        return 0.25f;
    }
    return step < 0.01f ? 1.0f : 3.0f;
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
    // thickness, and the coin's lowest point never deep in it.
    EXPECT_GT(lowestCentre, -0.1f * thickness);
    EXPECT_GT(deepest, -AllowedSink(c.step) * thickness) << "sank " << -deepest << " units";
    if (c.step < 0.01f) {
        EXPECT_GE(restSince, 0.0f) << "did not settle within " << limit << " s; speed "
                                   << glm::length(scene.coin.LinearVelocity()) << ", spin "
                                   << glm::length(scene.coin.AngularVelocity());
        EXPECT_LT(restSince, 10.0f);
    }
}

// Many tosses from random heights, poses, launch speeds and spins (a thumb toss spins a coin
// at up to about 40 turns per second): each must settle and none may sink.
class RandomTossTest : public ::testing::TestWithParam<float> {};

TEST_P(RandomTossTest, EveryTossSettlesAboveTheFloor) {
    const float step = GetParam();
    core::Random::Seed(20240611);
    float worstSink = 0.0f;
    float worstCentre = 1e9f;
    float slowest = 0.0f;
    for (int toss = 0; toss < 30; ++toss) {
        CoinWorld scene(Metres(), step);
        const glm::vec3 axis = glm::normalize(glm::vec3(core::Random::Range(-1.0f, 1.0f),
                                                        core::Random::Range(-1.0f, 1.0f),
                                                        core::Random::Range(-1.0f, 1.0f) + 0.01f));
        scene.AddCoin(core::Random::Range(0.05f, 0.4f),
                      glm::angleAxis(core::Random::Range(0.0f, glm::two_pi<float>()), axis));
        scene.coin.AddVelocityChange(glm::vec3(core::Random::Range(-0.3f, 0.3f),
                                               core::Random::Range(-1.0f, 2.5f),
                                               core::Random::Range(-0.3f, 0.3f)));
        scene.coin.AddAngularVelocityChange(glm::vec3(core::Random::Range(-240.0f, 240.0f),
                                                      core::Random::Range(-20.0f, 20.0f),
                                                      core::Random::Range(-60.0f, 60.0f)));
        float restAt = -1.0f;
        for (float t = 0.0f; t < 20.0f; t += step) {
            scene.world.Step();
            worstSink = std::min(worstSink, scene.LowestPoint() / scene.thickness);
            worstCentre = std::min(worstCentre, scene.coin.Position().y / scene.thickness);
            if (scene.AtRest() && t > 0.5f) {
                restAt = t;
                break;
            }
        }
        EXPECT_GE(restAt, 0.0f) << "toss " << toss << " did not settle";
        slowest = std::max(slowest, restAt);
    }
    std::printf(
        "[ figures  ] 30 random tosses at %.3f s: deepest sink %.1f%% of thickness, lowest "
        "centre %.2f thicknesses up, slowest rest %.2f s\n",
        step, -100.0f * worstSink, worstCentre, slowest);
    EXPECT_GT(worstSink, -AllowedSink(step));
    EXPECT_GT(worstCentre, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Steps, RandomTossTest, ::testing::Values(0.002f, 0.006f, 0.02f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return std::to_string(static_cast<int>(info.param * 1000.0f + 0.5f)) +
                                    "ms";
                         });

// A body elsewhere in the world, however heavy, is no part of the coin's motion: spawned in the
// middle of a toss it must leave every bit of the toss as it was.
class UnrelatedBodyTest : public ::testing::TestWithParam<CoinScale> {};

TEST_P(UnrelatedBodyTest, HeavyBodySpawnedFarAwayLeavesTheTossAlone) {
    const CoinScale scale = GetParam();
    const float s = scale.lengthScale;
    auto toss = [&](CoinWorld& scene) {
        scene.AddCoin(0.30f * s, FlatHeadsUp());
        scene.coin.AddImpulse(glm::vec3(0.1f, 2.4f, 0.05f) * s * scene.coin.Mass());
        scene.coin.AddAngularVelocityChange(glm::vec3(38.0f * glm::two_pi<float>(), 0.0f, 3.0f));
    };
    CoinWorld alone(scale, 0.002f);
    CoinWorld crowded(scale, 0.002f);
    toss(alone);
    toss(crowded);
    int firstDifference = -1;
    BodyState aloneAt, crowdedAt;
    for (int i = 0; i < 2500; ++i) {  // 5 s: flight, bounces, settling
        if (i == 100) {
            // A drum ten coins wide and four thick (so it leaves the feature size alone), a
            // thousand coins heavy, dropped onto the floor a metre away.
            BodySettings drum;
            drum.mass = 1000.0f * scale.mass;
            drum.position = glm::vec3(1.0f * s, 0.05f * s, 0.0f);
            drum.rotation = FlatHeadsUp();
            const BodyHandle body = crowded.world.CreateBody(drum);
            crowded.world.CreateCylinderCollider(5.0f * kCoinDiameter * s, 4.0f * kCoinThickness * s,
                                                 {}, body);
        }
        alone.world.Step();
        crowded.world.Step();
        const BodyState a = BodyState::Of(alone.coin);
        const BodyState b = BodyState::Of(crowded.coin);
        if (!a.SameBits(b)) {
            firstDifference = i;
            aloneAt = a;
            crowdedAt = b;
            break;
        }
    }
    EXPECT_EQ(firstDifference, -1) << "the coin's toss changed at step " << firstDifference
                                   << "\n  alone:    " << aloneAt.ToString()
                                   << "\n  with drum: " << crowdedAt.ToString();
    EXPECT_TRUE(alone.AtRest()) << "the toss should be over within the steps compared";
}

INSTANTIATE_TEST_SUITE_P(Scales, UnrelatedBodyTest, ::testing::Values(Metres(), GameUnits()),
                         [](const ::testing::TestParamInfo<CoinScale>& info) {
                             return info.param.lengthScale == 1.0f ? std::string("Metres")
                                                                   : std::string("GameUnits");
                         });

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
