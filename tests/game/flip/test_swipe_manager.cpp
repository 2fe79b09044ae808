#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/script_source.h"
#include "engine/input/swipe_script.h"
#include "game/flip/coin_camera.h"
#include "game/flip/swipe_manager.h"
#include "game/tuning/tuning.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::flip {
namespace {

using engine::input::Input;

// Round values so a failure reads easily: strength = 0.3 + (m - 100) / 1000 * 2.8.
Tuning TestTuning() {
    Tuning t;
    t.Set("minSwipeMag", "100");
    t.Set("maxSwipeMag", "1100");
    t.Set("minSwipeTime", "0.05");
    t.Set("minStrength", "0.3");
    t.Set("maxStrength", "3.1");
    return t;
}

// The swipe analysis on its own (no controller): the algorithm's results are read from
// its own fields.
class SwipeAlone : public engine::test::EngineTest {
  protected:
    SwipeAlone() {
        Input::Reset();
        engine::core::Random::Seed(1);
        swipe = Make("Swipe")->AddComponent<SwipeManager>(TestTuning());
        swipe->GetUnit();
        app.runFrames(1);
    }
    ~SwipeAlone() override { Input::Reset(); }

    void SetFrames(const std::vector<SwipeFrame>& frames) { SwipeManager::swipeFrames = frames; }

    SwipeManager* swipe = nullptr;
};

TEST_F(SwipeAlone, ShortSegmentsBesideALongOneAreDropped) {
    struct Case {
        const char* name;
        std::vector<float> lengths;  // upward segments, 0.05 s each
        std::vector<float> kept;
    };
    const std::vector<Case> cases = {
        {"one long among short", {400, 100, 150, 199}, {400}},
        {"half as long is kept", {100, 200, 99.9f, 150}, {100, 200, 150}},
        {"even segments all count", {120, 120, 120}, {120, 120, 120}},
    };
    for (const Case& c : cases) {
        std::vector<SwipeFrame> frames = {{0.0f, {500, 500}}};
        for (float length : c.lengths) {
            const SwipeFrame& last = frames.back();
            frames.push_back({last.time + 0.05f, last.position + glm::vec2(0, length)});
        }
        SetFrames(frames);
        SwipeManager::Launch launch = swipe->ComputeLaunch(1.0f);
        EXPECT_EQ(SwipeManager::magFrames.size(), c.kept.size()) << c.name;
        float m = 0.0f;
        for (std::size_t i = 0; i < c.kept.size() && i < SwipeManager::magFrames.size(); ++i) {
            EXPECT_NEAR(SwipeManager::magFrames[i], c.kept[i], 1e-3) << c.name;
            EXPECT_NEAR(SwipeManager::timeFrames[i], 0.05f, 1e-5) << c.name;
            m += c.kept[i];
        }
        // The kept segments last at least minSwipeTime, so no quick-swipe scaling.
        EXPECT_NEAR(launch.strength, 0.3f + (m - 100.0f) / 1000.0f * 2.8f, 1e-3) << c.name;
    }
}

TEST_F(SwipeAlone, QuickSwipesCountAsLonger) {
    // 200 px in 0.025 s counts as 200 x 0.05 / 0.025 = 400 px.
    SetFrames({{0.0f, {500, 500}}, {0.025f, {500, 700}}});
    EXPECT_NEAR(swipe->ComputeLaunch(1.0f).strength, 0.3f + 300.0f / 1000.0f * 2.8f, 1e-3);
    // All points at one time: unbounded length, the strongest launch.
    SetFrames({{0.5f, {500, 500}}, {0.5f, {500, 520}}, {0.5f, {500, 540}}});
    EXPECT_FLOAT_EQ(swipe->ComputeLaunch(1.0f).strength, 3.1f);
    // No movement at all stays the weakest, never undefined.
    SetFrames({{0.5f, {500, 500}}, {0.5f, {500, 500}}});
    EXPECT_FLOAT_EQ(swipe->ComputeLaunch(1.0f).strength, 0.3f);
}

TEST_F(SwipeAlone, AimFollowsTheLeanWithinTheCone) {
    struct Case {
        float angle;  // direction of the swipe, degrees; 90 straight up
        float x;
    };
    // The cone is 76 degrees either side of straight up: 14 and 166 are its edges.
    const std::vector<Case> cases = {
        {90, 0.0f}, {14, 2.2f}, {166, -2.2f}, {52, 1.1f}, {128, -1.1f}, {0, 2.2f}, {-30, 2.2f},
    };
    for (const Case& c : cases) {
        float r = glm::radians(c.angle);
        SetFrames({{0.0f, {500, 500}},
                   {0.1f, glm::vec2(500, 500) + 300.0f * glm::vec2(std::cos(r), std::sin(r))}});
        EXPECT_NEAR(swipe->ComputeLaunch(1.0f).x, c.x, 1e-4) << "angle " << c.angle;
    }
    SetFrames({});
    EXPECT_NEAR(swipe->ComputeLaunch(1.0f).x, 2.2f, 1e-4) << "no points: angle 0";
}

TEST_F(SwipeAlone, ExtraStrengthDoublesTheStrongestLaunchNotTheSpinFactor) {
    for (bool extra : {false, true}) {
        swipe->SetExtraStrengthEnabled(extra);
        const float max = extra ? 6.2f : 3.1f;
        EXPECT_FLOAT_EQ(swipe->maxStrength, max);
        float lowest = 1e9f, highest = 0.0f;
        for (int seed = 0; seed < 200; ++seed) {
            engine::core::Random::Seed(seed);
            SetFrames({{0.0f, {500, 300}}, {0.1f, {500, 1800}}});
            SwipeManager::Launch launch = swipe->ComputeLaunch(1.5f);
            EXPECT_FLOAT_EQ(launch.strength, max);
            EXPECT_FLOAT_EQ(launch.strMulti, 5.0f);
            lowest = std::min(lowest, launch.torque);
            highest = std::max(highest, launch.torque);
        }
        // torque = baseTorque x r x coin scale x 5, r in [minTorque, 1].
        EXPECT_GE(lowest, 0.2f * 0.1f * 1.5f * 5.0f - 1e-5f);
        EXPECT_LE(highest, 0.2f * 1.0f * 1.5f * 5.0f + 1e-5f);
        EXPECT_GT(highest - lowest, 0.5f) << "the spin factor is drawn at random";
    }
}

TEST_F(SwipeAlone, SidewaysDragNarrowsTheUpwardConeForAWhile) {
    // A movement 70 degrees from vertical, up and to the right: inside the 76-degree cone,
    // outside the 56-degree one.
    const glm::vec2 leaning =
        100.0f * glm::vec2(std::sin(glm::radians(70.0f)), std::cos(glm::radians(70.0f)));
    glm::vec2 at(300, 600);
    swipe->StartSwipe(at);
    app.runFrames(1);
    at += glm::vec2(150, 0);
    swipe->SwipeMoved(at);  // sideways
    EXPECT_FLOAT_EQ(swipe->lastSideswipeXDiff, 150.0f);
    EXPECT_FLOAT_EQ(swipe->camMoveAmt, 150.0f);

    app.runFrames(1);
    EXPECT_FLOAT_EQ(swipe->swipeUpAngleDiff, 56.0f);
    at += leaning;
    swipe->SwipeMoved(at);
    EXPECT_FALSE(SwipeManager::swipingUp) << "counted as upward right after the drag";
    EXPECT_GT(swipe->camMoveAmt, 150.0f) << "it orbited the camera instead";

    // 250 at most decays at 400 per second: after 0.65 s the cone is whole again.
    app.runFrames(39);
    EXPECT_FLOAT_EQ(swipe->swipeUpAngleDiff, 76.0f);
    EXPECT_FLOAT_EQ(swipe->camMoveAmt, 0.0f);
    at += leaning;
    swipe->SwipeMoved(at);
    EXPECT_TRUE(SwipeManager::swipingUp);
}

TEST_F(SwipeAlone, TouchesInTheBottomDeadZoneAreIgnoredUntilLifted) {
    SwipeManager::bottomDeadZone = 100.0f;
    swipe->lastLaunch = {};
    swipe->StartSwipe({500, 99});
    EXPECT_TRUE(SwipeManager::invalidSwipe);
    for (int i = 1; i <= 5; ++i) {
        app.runFrames(1);
        swipe->SwipeMoved({500, 99.0f + 200.0f * i});
    }
    EXPECT_TRUE(SwipeManager::swipeFrames.empty());
    swipe->TouchUp({500, 1099});
    EXPECT_FALSE(SwipeManager::invalidSwipe);
    EXPECT_EQ(swipe->lastLaunch.strength, 0.0f) << "no launch was computed";

    swipe->StartSwipe({500, 100});
    EXPECT_FALSE(SwipeManager::invalidSwipe);
    EXPECT_EQ(SwipeManager::swipeFrames.size(), 1u);
}

TEST_F(SwipeAlone, OnlyTheLastPointsCount) {
    // A slow drag: one point every 0.1 s; points older than 0.4 s drop out.
    swipe->StartSwipe({500, 300});
    for (int i = 1; i <= 10; ++i) {
        app.runFrames(6);
        swipe->SwipeMoved({500, 300.0f + 20.0f * i});
    }
    ASSERT_GE(SwipeManager::swipeFrames.size(), 4u);
    ASSERT_LE(SwipeManager::swipeFrames.size(), 5u);
    EXPECT_LE(engine::core::Time::time() - SwipeManager::swipeFrames.front().time, 0.4f + 1e-4f);
}

TEST_F(SwipeAlone, AVerboseSwipeDownLogsItsPoints) {
    const std::vector<SwipeFrame> frames = {{0.5f, {500, 900}}, {0.75f, {510.5f, 600}}};
    SetFrames(frames);
    swipe->SwipeDownComplete();
    EXPECT_FALSE(log.Contains("t: 0.5")) << "quiet unless verbose";

    Tuning verbose = TestTuning();
    verbose.Set("isVerbose", "true");
    SwipeManager* loud = Make("Verbose")->AddComponent<SwipeManager>(verbose);
    SetFrames(frames);
    loud->SwipeDownComplete();
    EXPECT_TRUE(log.Contains("t: 0.5 x: 500 y: 900")) << log.Text();
    EXPECT_TRUE(log.Contains("t: 0.75 x: 510.5 y: 600")) << log.Text();
    EXPECT_FALSE(SwipeManager::swipeCompleted) << "no controller, so no coin was ready";
}

TEST_F(SwipeAlone, FindNewStrengthClampsAndMaps) {
    EXPECT_FLOAT_EQ(SwipeManager::FindNewStrength(5, 0, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(SwipeManager::FindNewStrength(-5, 0, 10, 100, 200), 100);
    EXPECT_FLOAT_EQ(SwipeManager::FindNewStrength(50, 0, 10, 100, 200), 200);
    EXPECT_FLOAT_EQ(SwipeManager::FindNewStrength(2, 0, 10, 1, 0), 0.8f);
    // An empty range or NaN gives the low target, never NaN.
    EXPECT_FLOAT_EQ(SwipeManager::FindNewStrength(3, 5, 5, 1, 2), 1);
    EXPECT_FLOAT_EQ(SwipeManager::FindNewStrength(std::nanf(""), 0, 10, 1, 2), 1);
}

TEST_F(SwipeAlone, EqualSwipeLengthsAreReportedAtWake) {
    Tuning t;  // the component's own defaults: minSwipeMag == maxSwipeMag
    Make("Other")->AddComponent<SwipeManager>(t);
    EXPECT_TRUE(log.Contains("minSwipeMag 0.05 is not below maxSwipeMag 0.05")) << log.Text();
}

// ---------------------------------------------------------------------------------------
// In the flip scene: swipes played as touches through the scene's touch dispatch.

class SwipeInScene : public test::CoinSceneTest {
  protected:
    void SetUp() override {
        StartReady();
        swipe = SwipeManager::instance;
        ASSERT_NE(swipe, nullptr);
    }

    /// Plays script from the next frame on, then one more frame, and returns to the
    /// fixture's programmatic source.
    void Play(const engine::input::InputScript& script) {
        auto source = std::make_shared<engine::input::ScriptSource>(
            script, engine::core::TimeDriver::FrameRealTime());
        Input::SetSource(source);
        app.runUntil([&] { return source->finished(); }, 5.0f);
        app.runFrames(1);
        Input::SetSource(input);
    }

    /// A touch that goes down at start and moves by each step, one step a frame.
    void Drag(glm::vec2 start, const std::vector<glm::vec2>& steps, int holdFrames = 0) {
        input->Press(start);
        app.runFrames(1);
        glm::vec2 at = start;
        for (glm::vec2 step : steps) {
            at += step;
            input->Move(at);
            app.runFrames(1);
        }
        app.runFrames(holdFrames);
        input->Release(at);
        app.runFrames(1);
    }

    int flipBegans() const { return controller()->flipsLaunched; }

    SwipeManager* swipe = nullptr;
};

struct TunedSwipe {
    const char* name;
    float length;    // reference pixels
    float duration;  // seconds
    float minStrength, maxStrength;
};

void PrintTo(const TunedSwipe& c, std::ostream* os) {
    *os << c.name;
}

class TunedSwipes : public SwipeInScene, public ::testing::WithParamInterface<TunedSwipe> {};

TEST_P(TunedSwipes, LaunchWithTheStrengthTheTuningPromises) {
    const TunedSwipe& c = GetParam();
    engine::input::SwipeScript::Shape shape;
    shape.start = {540.0f, 500.0f};
    shape.length = c.length;
    shape.duration = c.duration;
    Play(engine::input::SwipeScript::Generate(shape));
    ASSERT_EQ(flipBegans(), 1) << log.Text();
    EXPECT_TRUE(controller()->isFlipping);
    EXPECT_EQ(analytics()->lastFlipType, services::FlipType::SWIPE);
    EXPECT_GE(analytics()->lastStrength, c.minStrength);
    EXPECT_LE(analytics()->lastStrength, c.maxStrength);
    EXPECT_NEAR(analytics()->lastAngle, 0.0f, 1e-3f) << "a straight swipe aims straight";
}

INSTANTIATE_TEST_SUITE_P(Scene, TunedSwipes,
                         ::testing::Values(TunedSwipe{"Gentle300px", 300.0f, 0.35f, 0.3f, 0.35f},
                                           TunedSwipe{"Medium600px", 600.0f, 0.18f, 1.0f, 2.0f},
                                           TunedSwipe{"Fast900px", 900.0f, 0.13f, 3.1f, 3.1f}),
                         [](const ::testing::TestParamInfo<TunedSwipe>& info) {
                             return info.param.name;
                         });

TEST_F(SwipeInScene, ExtraStrengthGivesTheStrongestSwipeDoubleStrength) {
    swipe->SetExtraStrengthEnabled(true);
    engine::input::SwipeScript::Shape shape;
    shape.length = 900.0f;
    shape.duration = 0.13f;
    Play(engine::input::SwipeScript::Generate(shape));
    ASSERT_EQ(flipBegans(), 1);
    EXPECT_FLOAT_EQ(analytics()->lastStrength, 6.2f);
    EXPECT_FLOAT_EQ(swipe->lastLaunch.strMulti, 5.0f);
}

TEST_F(SwipeInScene, ASwipeThatStopsStillCompletesAtTouchUp) {
    // The first upward step starts the measured swipe; then 9 steps a frame. The tuned
    // minSwipeMag is 200, lowered by 20 at touch up: 190 px completes only at the lift,
    // 172 px not at all.
    for (float stepLength : {19.0f, 21.0f}) {
        std::vector<glm::vec2> steps(1, glm::vec2(0.0f, 1.0f));
        for (int i = 0; i < 9; ++i) steps.push_back({0.0f, stepLength});
        input->Press({540, 600});
        app.runFrames(1);
        glm::vec2 at(540, 600);
        for (glm::vec2 step : steps) {
            at += step;
            input->Move(at);
            app.runFrames(1);
        }
        EXPECT_EQ(flipBegans(), 0) << "completed during the move with steps of " << stepLength;
        app.runFrames(6);
        input->Release(at);
        app.runFrames(1);
        EXPECT_EQ(flipBegans(), stepLength == 21.0f ? 1 : 0) << "steps of " << stepLength;
    }
}

TEST_F(SwipeInScene, DownwardAt45DegreesOpensTheChooserAt70OrbitsTheCamera) {
    auto downward = [](float degreesFromVertical) {
        float r = glm::radians(degreesFromVertical);
        return std::vector<glm::vec2>(8, 40.0f * glm::vec2(std::sin(r), -std::cos(r)));
    };
    const float yawBefore = CoinCamera::instance->targetRotationAngle;
    Drag({300, 1500}, downward(70.0f));
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    EXPECT_NEAR(swipe->lastSideswipeXDiff, 40.0f * std::sin(glm::radians(70.0f)), 1e-3f);
    EXPECT_NE(CoinCamera::instance->targetRotationAngle, yawBefore) << "the camera orbited";

    app.runFrames(60);
    Drag({300, 1500}, downward(45.0f));
    EXPECT_EQ(controller()->curState, GameState::ENV) << log.Text();
    EXPECT_EQ(flipBegans(), 0);
}

TEST_F(SwipeInScene, ASwipeWhileTheCoinIsNotReadyIsDropped) {
    engine::input::SwipeScript::Shape shape;
    shape.length = 900.0f;
    shape.duration = 0.13f;
    Play(engine::input::SwipeScript::Generate(shape));
    ASSERT_EQ(flipBegans(), 1);
    Play(engine::input::SwipeScript::Generate(shape));
    EXPECT_EQ(flipBegans(), 1);
    EXPECT_FALSE(SwipeManager::swipeCompleted);
}

// The finger's path does not depend on how often the game draws: an ordinary swipe played
// through the real input path (script -> Input -> touch dispatch -> swipe analysis) at a
// low frame rate launches exactly as at 60 frames per second.
struct SwipeAtFrameRates {
    const char* name;
    float length;    // reference pixels (the fixture's screen is 1920 high)
    float duration;  // seconds of the sweep
    float angle;     // degrees, 90 straight up
};

void PrintTo(const SwipeAtFrameRates& c, std::ostream* os) {
    *os << c.name;
}

class FrameRateSwipes : public SwipeInScene,
                        public ::testing::WithParamInterface<SwipeAtFrameRates> {
  protected:
    /// Plays script at framesPerSecond, starting lead seconds after the current frame so
    /// the swipe does not begin on a frame boundary, then returns to 60 frames per second.
    void PlayAt(const engine::input::InputScript& script, float framesPerSecond, double lead) {
        app.SetFrameTime(1.0f / framesPerSecond);
        auto source = std::make_shared<engine::input::ScriptSource>(
            script, engine::core::TimeDriver::FrameRealTime() + lead);
        Input::SetSource(source);
        app.runUntil([&] { return source->finished(); }, 10.0f);
        app.runFrames(1);
        Input::SetSource(input);
        app.SetFrameTime(1.0f / 60.0f);
    }
};

TEST_P(FrameRateSwipes, LaunchAsStrongAtEveryFrameRate) {
    const SwipeAtFrameRates& c = GetParam();
    engine::input::SwipeScript::Shape shape;
    shape.start = {540.0f, 420.0f};
    shape.length = c.length;
    shape.duration = c.duration;
    shape.angle = c.angle;
    shape.holdBefore = 0.08f;
    const engine::input::InputScript script = engine::input::SwipeScript::Generate(shape);

    float reference = 0.0f;
    float referenceAim = 0.0f;
    for (float fps : {60.0f, 10.0f, 5.0f, 2.0f}) {
        const int before = flipBegans();
        swipe->lastLaunch = {};
        PlayAt(script, fps, 0.037);
        ASSERT_EQ(flipBegans(), before + 1) << fps << " frames per second: no flip\n" << log.Text();
        const float strength = swipe->lastLaunch.strength;
        if (fps == 60.0f) {
            reference = strength;
            referenceAim = swipe->lastLaunch.x;
        }
        std::printf("[ strength ] %s at %g fps: %.4f\n", c.name, fps, strength);
        EXPECT_NEAR(strength, reference, 0.01f * reference)
            << fps << " frames per second against 60";
        EXPECT_NEAR(swipe->lastLaunch.x, referenceAim, 0.01f) << fps << " frames per second";
        ASSERT_TRUE(RunUntilRevealed()) << "the flip at " << fps << " fps never ended";
        ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 20.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scene, FrameRateSwipes,
    ::testing::Values(SwipeAtFrameRates{"Gentle300px", 300.0f, 0.35f, 90.0f},
                      SwipeAtFrameRates{"Ordinary500px", 500.0f, 0.25f, 90.0f},
                      SwipeAtFrameRates{"Medium600px", 600.0f, 0.18f, 90.0f},
                      SwipeAtFrameRates{"Leaning700px", 700.0f, 0.2f, 75.0f},
                      SwipeAtFrameRates{"Fast900px", 900.0f, 0.13f, 90.0f}),
    [](const ::testing::TestParamInfo<SwipeAtFrameRates>& info) { return info.param.name; });

// A swipe that is read and not taken says why, once, at information level.
struct RefusedSwipe {
    const char* name;
    float length;
    float duration;
    float angle;
    bool afterALaunch;  // played while the coin of a first swipe is still in the air
    const char* why;
};

void PrintTo(const RefusedSwipe& c, std::ostream* os) {
    *os << c.name;
}

class RefusedSwipes : public SwipeInScene, public ::testing::WithParamInterface<RefusedSwipe> {};

TEST_P(RefusedSwipes, SayWhyInTheLog) {
    const RefusedSwipe& c = GetParam();
    engine::input::SwipeScript::Shape shape;
    shape.start = {540.0f, 420.0f};
    if (c.afterALaunch) {
        shape.length = 900.0f;
        shape.duration = 0.13f;
        Play(engine::input::SwipeScript::Generate(shape));
        ASSERT_EQ(flipBegans(), 1);
    }
    const int before = flipBegans();
    shape.length = c.length;
    shape.duration = c.duration;
    shape.angle = c.angle;
    log.Clear();
    Play(engine::input::SwipeScript::Generate(shape));
    EXPECT_EQ(flipBegans(), before);
    EXPECT_EQ(log.Count("SwipeManager: swipe not taken"), 1) << log.Text();
    EXPECT_TRUE(log.Contains(std::string("swipe not taken, ") + c.why)) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Scene, RefusedSwipes,
    ::testing::Values(RefusedSwipe{"TooShort", 180.0f, 0.2f, 90.0f, false, "too short: "},
                      RefusedSwipe{"TooSlow", 700.0f, 3.0f, 90.0f, false, "too slow: "},
                      RefusedSwipe{"Sideways", 500.0f, 0.3f, 10.0f, false, "sideways: "},
                      RefusedSwipe{"CoinNotReady", 600.0f, 0.2f, 90.0f, true,
                                   "the coin is not ready"}),
    [](const ::testing::TestParamInfo<RefusedSwipe>& info) { return info.param.name; });

TEST_F(SwipeInScene, APressThatDoesNotMoveIsNoRefusedSwipe) {
    input->Press({540, 800});
    app.runFrames(30);
    input->Release({540, 800});
    app.runFrames(1);
    EXPECT_FALSE(log.Contains("swipe not taken")) << log.Text();
}

// The screen's size can arrive after the swipe analysis woke (a window reports it at the
// first poll): the low band where upward moves restart a swipe must follow it.
TEST_F(SwipeInScene, ASwipeFromTheBottomOfAShortScreenIsMeasuredWhole) {
    input->SetScreenSize(540, 960);
    app.runFrames(2);
    EXPECT_FLOAT_EQ(SwipeManager::unit, 2.0f);
    EXPECT_FLOAT_EQ(swipe->screenLowestY, 960.0f / 7.0f - std::fmod(960.0f / 7.0f, 1.0f));
    engine::input::SwipeScript::Shape shape;
    shape.start = {270.0f, 150.0f};  // inside the band a 1920-pixel screen would have
    shape.length = 160.0f;            // 320 reference pixels
    shape.duration = 0.35f;
    Play(engine::input::SwipeScript::Generate(shape));
    EXPECT_EQ(flipBegans(), 1) << log.Text();
}

// A frame lifetime below zero (a tuning slip) drops every point, even the one the lift
// adds: the lift must then end the swipe without measuring anything.
TEST_F(SwipeAlone, ALiftWithNoPointsLeftEndsTheSwipe) {
    for (const char* lifetime : {"-1", "-0.001"}) {
        Tuning tuning = TestTuning();
        tuning.Set("swipeFrameLifetime", lifetime);
        SwipeManager* forgetful = Make("Forgetful")->AddComponent<SwipeManager>(tuning);
        forgetful->lastLaunch = {};
        forgetful->StartSwipe({500, 300});
        for (int i = 1; i <= 3; ++i) {
            app.runFrames(1);
            forgetful->SwipeMoved({500, 300.0f + 200.0f * i});
        }
        forgetful->TouchUp({500, 1100});
        EXPECT_TRUE(SwipeManager::swipeFrames.empty()) << lifetime;
        EXPECT_FALSE(SwipeManager::swipingUp) << lifetime;
        EXPECT_FALSE(SwipeManager::swipeCompleted) << lifetime;
        EXPECT_EQ(forgetful->lastLaunch.strength, 0.0f) << lifetime << ": no launch was computed";
    }
}

}  // namespace
}  // namespace game::flip
