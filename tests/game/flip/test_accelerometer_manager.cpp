#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flip/accelerometer_manager.h"
#include "game/flip/swipe_manager.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::flip {
namespace {

using game::state::GameData;

// The flip scene with a flick detector; the tests hand it one reading a frame, as the
// controller does, unless a test gives the device an accelerometer for the controller.
class FlickTest : public test::CoinSceneTest {
  protected:
    void SetUp() override {
        StartReady();
        accel = AccelerometerManager::instance;
        ASSERT_NE(accel, nullptr);
        // Without an accelerometer on the device the controller passes no readings.
        ASSERT_FALSE(engine::input::Input::hasAccelerometer());
    }

    /// One reading a frame: z values, with x and y at 0 unless given.
    void Feed(const std::vector<glm::vec3>& readings) {
        for (glm::vec3 r : readings) {
            app.runFrames(1);
            accel->AccelerometerUpdate(r);
        }
    }
    static std::vector<glm::vec3> Z(std::initializer_list<float> zs) {
        std::vector<glm::vec3> out;
        for (float z : zs) out.push_back({0.0f, 0.0f, z});
        return out;
    }

    AccelerometerManager* accel = nullptr;
};

struct FlickCase {
    const char* name;
    std::vector<float> z;  // one reading a frame, in g
    float minAccelTime;
    bool launches;
    float strength;  // when it launches
};

void PrintTo(const FlickCase& c, std::ostream* os) {
    *os << c.name;
}

class Flicks : public FlickTest, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(Flicks, LaunchOnlyOnASharpRise) {
    const FlickCase& c = GetParam();
    accel->minAccelTime = c.minAccelTime;
    std::vector<glm::vec3> readings;
    for (float z : c.z) readings.push_back({0.0f, 0.0f, z});
    Feed(readings);
    EXPECT_EQ(controller()->flipsLaunched, c.launches ? 1 : 0) << log.Text();
    EXPECT_EQ(accel->flicksCompleted, c.launches ? 1 : 0);
    if (c.launches) {
        EXPECT_EQ(analytics()->lastFlipType, services::FlipType::ACCELEROMETER);
        EXPECT_NEAR(analytics()->lastStrength, c.strength, 1e-4f);
        EXPECT_TRUE(controller()->isFlipping);
    }
}

// The phone lies face up (z = -1 g); the first readings settle the window. Strength with
// the scene's swipe scales: 0.3 at 2 g of change, 3.1 at 6 g.
INSTANTIATE_TEST_SUITE_P(
    Scene, Flicks,
    ::testing::Values(
        FlickCase{"Rise2point5gLaunches", {-1, -1, -1, -1, 0.0f, 1.5f}, 0.0f, true, 0.65f},
        FlickCase{"Rise1point9gDoesNot", {-1, -1, -1, -1, -0.1f, 0.9f, 0.9f}, 0.0f, false, 0},
        // With a long minimum span only a rise above maxAccelMag completes, in one step.
        FlickCase{"Rise7gInOneStepLaunches", {-1, -1, -1, -1, 6.0f}, 1.0f, true, 3.1f},
        FlickCase{"Rise5gInOneStepWaitsForTheSpan", {-1, -1, -1, -1, 4.0f}, 1.0f, false, 0},
        // A partial rise of 1.5 g, three steady readings, then 0.7 g more: the steady
        // readings threw the partial rise away, so 2.2 g in all does not launch.
        FlickCase{"SteadyReadingsDiscardAPartialRise",
                  {-1, -1, -1, -1, 0.5f, 0.5f, 0.5f, 0.5f, 1.2f},
                  0.0f,
                  false,
                  0},
        FlickCase{"TheSameRiseWithoutThePauseLaunches",
                  {-1, -1, -1, -1, 0.5f, 1.2f},
                  0.0f,
                  true,
                  0.3f + 0.2f / 4.0f * 2.8f}),
    [](const ::testing::TestParamInfo<FlickCase>& info) { return info.param.name; });

TEST_F(FlickTest, StrongestFlickLaunchesAtMaxWithTheReducedSpin) {
    Feed({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {3.0f, 0, 6.5f}});
    ASSERT_EQ(controller()->flipsLaunched, 1);
    EXPECT_FLOAT_EQ(accel->lastLaunch.strength, 3.1f);
    EXPECT_NEAR(accel->lastLaunch.spin, 2.945f, 1e-5f);
    // A sideways flick aims sideways, no further than the widest swipe.
    EXPECT_FLOAT_EQ(accel->lastLaunch.x, 2.2f);
    const float scale = controller()->flipObject->transform().localScale().x;
    const float baseTorque = SwipeManager::instance->baseTorque;
    EXPECT_GE(accel->lastLaunch.torque, baseTorque * 0.1f * scale * 2.945f - 1e-5f);
    EXPECT_LE(accel->lastLaunch.torque, baseTorque * scale * 2.945f + 1e-5f);
    EXPECT_EQ(GameData::accelerometerPressed, 1) << "the first flick removes the tilt hint";
}

TEST_F(FlickTest, NoFlickWhileDisabledOrNotReady) {
    accel->isEnabled = false;
    Feed(Z({-1, -1, -1, -1, 6.0f}));
    EXPECT_EQ(controller()->flipsLaunched, 0);
    EXPECT_TRUE(accel->accelFrames.empty()) << "readings are not even kept";

    accel->isEnabled = true;
    controller()->isFlipReady = false;
    Feed(Z({-1, -1, -1, -1, 6.0f}));
    EXPECT_EQ(controller()->flipsLaunched, 0);
    EXPECT_EQ(accel->flicksCompleted, 0);
}

TEST_F(FlickTest, TheControllerFeedsDeviceReadingsWhenTheOptionIsOn) {
    GameData::accelerometerEnabled = 1;
    input->SetHasAccelerometer(true);
    for (float z : {-1.0f, -1.0f, -1.0f, -1.0f, -0.5f, 0.5f, 1.8f}) {
        input->Accelerate({0.0f, 0.0f, z});
        app.runFrames(1);
    }
    EXPECT_EQ(controller()->flipsLaunched, 1) << log.Text();
    EXPECT_EQ(analytics()->lastFlipType, services::FlipType::ACCELEROMETER);
    EXPECT_NEAR(analytics()->lastStrength, 0.3f + 0.8f / 4.0f * 2.8f, 1e-4f);
}

}  // namespace
}  // namespace game::flip
