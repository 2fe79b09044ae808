// Fixed steps run on game time: their count per frame follows the step, the frame time and
// the time scale, and a stalled frame is clamped and capped instead of snowballing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/test_fixture.h"

namespace engine {
namespace {

using core::Time;

struct StepCase {
    const char* name;
    float fixedDeltaTime;
    float timeScale;
    double expectedStepsPerFrame;
};

class FixedStepRateTest : public test::EngineTest,
                          public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepRateTest, AverageStepsPerFrameFollowStepAndTimeScale) {
    const StepCase& c = GetParam();
    Time::SetFixedDeltaTime(c.fixedDeltaTime);
    Time::SetTimeScale(c.timeScale);
    const int frames = 600;
    app.runFrames(frames);
    double average = static_cast<double>(app.fixedStepCount()) / frames;
    EXPECT_NEAR(average, c.expectedStepsPerFrame, 0.01);
    EXPECT_EQ(app.droppedFixedTime(), 0.0);
    // Fixed time never runs ahead of game time, and lags it by less than one step.
    double lag = Time::timeAsDouble() - Time::fixedTime();
    EXPECT_GE(lag, -1e-4);
    EXPECT_LT(lag, c.fixedDeltaTime + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedStepRateTest,
    ::testing::Values(StepCase{"normal_0_002", 0.002f, 1.0f, (1.0 / 60) / 0.002},
                      StepCase{"fast_forward_0_006_at_3_6", 0.006f, 3.6f, (3.6 / 60) / 0.006},
                      StepCase{"low_quality_0_02", 0.02f, 1.0f, (1.0 / 60) / 0.02},
                      StepCase{"fine_steps_fast_forward", 0.002f, 3.6f, (3.6 / 60) / 0.002},
                      StepCase{"stopped_time", 0.02f, 0.0f, 0.0}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

class ClockTest : public test::EngineTest {};

TEST_F(ClockTest, DeltaTimeReadsTheStepInsideFixedCodeAndTheFrameOutside) {
    struct Probe : scene::Component {
        std::vector<float> fixedDeltas, frameDeltas, unscaledDeltas;
        bool sawFixedFlagInUpdate = false;
        void FixedUpdate() override { fixedDeltas.push_back(Time::deltaTime()); }
        void Update() override {
            frameDeltas.push_back(Time::deltaTime());
            unscaledDeltas.push_back(Time::unscaledDeltaTime());
            sawFixedFlagInUpdate |= Time::inFixedTimeStep();
        }
    };
    Time::SetFixedDeltaTime(0.006f);
    Time::SetTimeScale(3.6f);
    Probe* probe = Make()->AddComponent<Probe>();
    app.runFrames(3);

    ASSERT_FALSE(probe->fixedDeltas.empty());
    for (float d : probe->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.006f);
    for (float d : probe->frameDeltas) EXPECT_FLOAT_EQ(d, 3.6f / 60.0f);
    for (float d : probe->unscaledDeltas) EXPECT_FLOAT_EQ(d, 1.0f / 60.0f);
    EXPECT_FALSE(probe->sawFixedFlagInUpdate);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_NEAR(Time::time(), 3 * 3.6f / 60.0f, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 3.0f / 60.0f, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 3.0f / 60.0f, 1e-6);
}

TEST_F(ClockTest, AStalledFrameIsClampedAndItsStepsCapped) {
    Time::SetFixedDeltaTime(0.002f);
    app.SetMaxFixedStepsPerFrame(100);
    // A two-second hitch counts as the maximum delta (1/3 s): 166 steps, over the cap.
    app.StepFrame(2.0);
    EXPECT_EQ(app.fixedStepsLastFrame(), 100);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0f, 1e-6);
    EXPECT_NEAR(app.droppedFixedTime(), 1.0 / 3.0 - 0.2, 0.002 + 1e-6);
    // The next ordinary frame is ordinary again: the dropped time is not made up for.
    app.StepFrame(1.0 / 60.0);
    EXPECT_LE(app.fixedStepsLastFrame(), 10);
}

TEST_F(ClockTest, InvalidClockSettingsAreRefusedWithALogLine) {
    Time::SetFixedDeltaTime(0.0f);
    Time::SetFixedDeltaTime(std::nanf(""));
    Time::SetTimeScale(-1.0f);
    app.SetFrameTime(-0.1f);
    app.SetMaxFixedStepsPerFrame(0);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(app.frameTime(), 1.0f / 60.0f);
    EXPECT_EQ(app.maxFixedStepsPerFrame(), 100);
    EXPECT_EQ(log.Count("is invalid"), 5) << log.Text();
}

TEST_F(ClockTest, RunUntilStopsWhenThePredicateHoldsOrAtTheLimit) {
    EXPECT_TRUE(app.runUntil([] { return Time::frameCount() >= 30; }, 1.0f));
    EXPECT_EQ(Time::frameCount(), 30);
    EXPECT_FALSE(app.runUntil([] { return false; }, 0.5f));
    EXPECT_EQ(Time::frameCount(), 60) << "half a second of 1/60 s frames";
    // Game time does not shorten the limit: it is real (virtual) seconds.
    Time::SetTimeScale(4.0f);
    EXPECT_FALSE(app.runUntil([] { return false; }, 0.25f));
    EXPECT_EQ(Time::frameCount(), 75);
}

}  // namespace
}  // namespace engine
