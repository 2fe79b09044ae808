#include "game/flip/coin_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/mathf.h"
#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/haptics.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/recording_haptics_backend.h"
#include "game/flip/camera_tracker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_audio.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/coin_template.h"
#include "game/flip/haptics_manager.h"
#include "game/flip/intro_camera_tracker.h"
#include "game/tuning/tuning.h"
#include "game/state/game_data.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/silent_services.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/state/isolated_settings.h"

namespace game::flip {
namespace {

using engine::core::Mathf;

constexpr float kDt = 1.0f / 60.0f;

// The camera on its own object, looking at a tracked point the test moves by hand.
class CoinCameraTest : public engine::test::EngineTest {
  protected:
    CoinCameraTest() {
        app.SetFrameTime(kDt);
        tracked = Make("Tracked");
        Tuning tuning;
        tuning.Set("distanceDamping", "2");
        tuning.Set("heightDamping", "2");
        camera = AddCoinCamera(*Make("Camera"), tuning);
        camera->target = tracked;
    }

    glm::vec3 CameraPos() const { return camera->transform().position(); }
    // Where the coin view settles above a bare body of that scale (radius half the
    // reference coin's 1.213 across): its scale, or the height from which the body's disc
    // fits the narrower half of a 50-degree view of the screen with 5 % to spare.
    static float CoinViewHeight(float scale) {
        const glm::ivec2 screen = engine::input::Input::screenSize();
        const float aspect = screen.y > 0 ? float(screen.x) / float(screen.y) : 1.0f;
        const float halfAngle =
            std::atan(std::tan(glm::radians(25.0f)) * std::min(aspect, 1.0f));
        return std::max(scale, 1.05f * 0.5f * 1.213f * scale / std::sin(halfAngle));
    }
    float HorizontalDistance() const {
        const glm::vec3 d = CameraPos() - tracked->transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    // How far the camera's view direction is from pointing at the tracked point, in degrees.
    float LookError() const {
        const glm::vec3 toTarget = glm::normalize(tracked->transform().position() - CameraPos());
        const float c = glm::dot(toTarget, camera->transform().forward());
        return std::acos(std::min(1.0f, c)) * Mathf::RAD2DEG;
    }

    engine::scene::Object* tracked = nullptr;
    CoinCamera* camera = nullptr;
};

TEST_F(CoinCameraTest, YawEasesTheShortWayRound) {
    struct Case {
        float from;
        float to;
        float direction;  // +1 up, -1 down
        float span;       // degrees travelled on the short way
    };
    const Case cases[] = {
        {350.0f, 10.0f, +1.0f, 20.0f},  {10.0f, 350.0f, -1.0f, 20.0f},
        {179.0f, -179.0f, +1.0f, 2.0f}, {-179.0f, 179.0f, -1.0f, 2.0f},
        {90.0f, 45.0f, -1.0f, 45.0f},   {0.0f, 720.0f + 30.0f, +1.0f, 30.0f},
    };
    for (const Case& c : cases) {
        camera->camState = CameraState::FINISHIED;
        camera->currentRotationAngle = c.from;
        camera->targetRotationAngle = c.to;
        float previous = c.from;
        for (int frame = 0; frame < 600; ++frame) {
            app.runFrames(1);
            const float now = camera->currentRotationAngle;
            ASSERT_GE((now - previous) * c.direction, 0.0f)
                << c.from << " toward " << c.to << ": turned the long way at frame " << frame;
            ASSERT_LE((now - c.from) * c.direction, c.span + 1e-3f)
                << c.from << " toward " << c.to << ": overshot to " << now;
            previous = now;
        }
        EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(camera->currentRotationAngle, c.to)), 0.0f, 0.01f)
            << c.from << " toward " << c.to << " ended at " << camera->currentRotationAngle;
        // The camera stands behind the point along its yaw: 0 looks along +z.
        const glm::vec3 look = camera->transform().forward();
        EXPECT_NEAR(Mathf::DeltaAngle(std::atan2(look.x, look.z) * Mathf::RAD2DEG, c.to), 0.0f,
                    0.05f);
    }
}

TEST_F(CoinCameraTest, DistanceNeverFallsBelowTheMinimum) {
    struct Case {
        const char* what;
        CameraState state;
        float targetDistance;
        float accelYVal;
    };
    const Case cases[] = {
        {"target inside the point", CameraState::FINISHIED, -5.0f, 0.0f},
        {"tilt offset past the target", CameraState::LIFTOFF, 1.0f, 3.0f},
        {"held camera", CameraState::BEGIN, 0.0f, 0.0f},
        {"coin view", CameraState::COINSELECT, 10.0f, 0.0f},
    };
    tracked->transform().SetPosition({1.0f, 2.0f, 3.0f});
    for (const Case& c : cases) {
        camera->camState = c.state;
        camera->currentDistance = 10.0f;
        camera->distanceDamping = 1000.0f;  // reach the target within one frame
        camera->accelYVal = c.accelYVal;
        camera->camHeldStill = std::string(c.what) == "held camera";
        for (int frame = 0; frame < 600; ++frame) {
            camera->targetDistance = c.targetDistance;
            app.runFrames(1);
            ASSERT_GE(camera->currentDistance, 0.01f) << c.what << ", frame " << frame;
        }
        EXPECT_NEAR(camera->currentDistance, 0.01f, 1e-4f) << c.what;
        EXPECT_NEAR(HorizontalDistance(), 0.01f, 1e-3f) << c.what;
        EXPECT_LT(LookError(), 0.5f) << c.what << ": the view still points at the coin";
    }
}

TEST_F(CoinCameraTest, HeldCameraEasesAtRateThreeAndKeepsItsDistance) {
    struct Case {
        bool held;
        float distanceRate;
        float yawRate;
        bool targetPulledBack;
    };
    const Case cases[] = {{true, 3.0f, 3.0f, false}, {false, 0.5f, 1.0f, true}};
    for (const Case& c : cases) {
        camera->camState = CameraState::FINISHIED;
        camera->distanceDamping = 0.5f;
        camera->camHeldStill = c.held;
        camera->currentDistance = 10.0f;
        camera->targetDistance = 14.0f;
        camera->currentRotationAngle = 0.0f;
        camera->targetRotationAngle = 90.0f;
        app.runFrames(1);
        EXPECT_NEAR(camera->currentDistance, 10.0f + 4.0f * c.distanceRate * kDt, 1e-4f)
            << "held " << c.held;
        EXPECT_NEAR(camera->currentRotationAngle, 90.0f * c.yawRate * kDt, 1e-3f)
            << "held " << c.held;
        const float pulled = 14.0f + (camera->adjustedDistance - 14.0f) * 2 * 0.5f * kDt;
        EXPECT_NEAR(camera->targetDistance, c.targetPulledBack ? pulled : 14.0f, 1e-4f)
            << "held " << c.held;
    }
}

TEST_F(CoinCameraTest, StartCamHoldFreezesTheViewWhereItIsDespiteTilt) {
    camera->camState = CameraState::FINISHIED;
    camera->accelXVal = 25.0f;
    camera->accelYVal = 1.5f;
    app.runFrames(120);  // mid-way through easing toward a tilted view
    camera->StartCamHold();
    const glm::vec3 before = CameraPos();
    const float yaw = camera->currentRotationAngle;
    const float distance = camera->currentDistance;
    app.runFrames(60);
    EXPECT_NEAR(camera->currentRotationAngle, yaw, 1e-4f);
    EXPECT_NEAR(camera->currentDistance, distance, 1e-4f);
    EXPECT_NEAR(CameraPos().x, before.x, 1e-3f);
    EXPECT_NEAR(CameraPos().z, before.z, 1e-3f);

    camera->CoinLiftOff();
    EXPECT_FALSE(camera->camHeldStill);
    EXPECT_EQ(camera->camState, CameraState::LIFTOFF);
    EXPECT_FLOAT_EQ(camera->targetDistance, camera->airDistance);
}

TEST_F(CoinCameraTest, ViewGrowsWithTheCoinScale) {
    struct Case {
        float scale;
        float distance;
        float height;
    };
    const Case cases[] = {{1.0f, 10.0f, 0.67f}, {1.2f, 10.1f, 0.75f}, {0.8f, 9.9f, 0.59f}};
    engine::scene::Object* coin = Make("CoinBody");
    camera->coin = coin;
    for (const Case& c : cases) {
        coin->transform().SetLocalScale(glm::vec3(c.scale));
        camera->GetAdjustedDistance();
        EXPECT_NEAR(camera->adjustedDistance, c.distance, 1e-5f) << "scale " << c.scale;
        EXPECT_NEAR(camera->adjustedHeight, c.height, 1e-5f) << "scale " << c.scale;
    }
    // At rest the camera settles on the adjusted view of the last coin.
    camera->camState = CameraState::FINISHIED;
    app.runFrames(60 * 20);
    EXPECT_NEAR(camera->currentDistance, 9.9f, 1e-3f);
    EXPECT_NEAR(CameraPos().y, 0.59f, 1e-3f);
}

// One frame's record of what the camera did while the tracked point flew.
struct FlightFrame {
    float y;
    CameraState state;
};

TEST_F(CoinCameraTest, StateTargets) {
    struct Case {
        CameraState state;
        int menuLevel;
        float distance;  // where currentDistance settles
        float height;    // where the camera's height settles, above the tracked point
    };
    const float scale = 1.2f;
    const Case cases[] = {
        {CameraState::FINISHIED, 0, 10.1f, 0.75f},   {CameraState::BEGIN, 0, 10.1f, 0.75f},
        {CameraState::INTRO, 0, 10.0f, 0.75f},       {CameraState::ENVSELECT, 0, 4.0f, 0.67f},
        {CameraState::COINSELECT, 0, 0.01f, 0.0f},   {CameraState::COINSELECT, 2, 0.01f, 20.0f},
        {CameraState::COINSELECT, -1, 0.01f, -10.0f},
    };
    engine::scene::Object* coin = Make("CoinBody");
    coin->transform().SetLocalScale(glm::vec3(scale));
    camera->coin = coin;
    // The coin view stands the coin's scale above it (no recording zoom without a flip
    // scene), or higher where the whole coin would not fit in the view from there; the
    // menu levels add to that.
    const float coinView = CoinViewHeight(scale);
    ASSERT_GT(coinView, scale) << "from its scale above, a coin of 1.2 fills more than the view";
    camera->GetAdjustedDistance();
    tracked->transform().SetPosition({2.0f, 0.5f, -1.0f});
    for (const Case& c : cases) {
        camera->camState = c.state;
        camera->menuLevel = c.menuLevel;
        camera->targetDistance = 10.0f;
        camera->targetRotationAngle = 30.0f;
        app.runFrames(60 * 20);
        EXPECT_NEAR(camera->currentDistance, c.distance, 2e-3f) << CameraStateName(c.state);
        EXPECT_NEAR(CameraPos().y - 0.5f,
                    c.height + (c.state == CameraState::COINSELECT ? coinView : 0.0f), 2e-3f)
            << CameraStateName(c.state) << " level " << c.menuLevel;
        EXPECT_NEAR(HorizontalDistance(), c.distance, 2e-3f) << CameraStateName(c.state);
        EXPECT_LT(LookError(), 0.05f) << CameraStateName(c.state);
    }
}

TEST_F(CoinCameraTest, OrbitsAndSwingsAtTheirSpeeds) {
    struct Case {
        CameraState state;
        float degreesPerSecond;
    };
    const Case cases[] = {{CameraState::ENVSELECT, 15.0f},
                          {CameraState::DESCENT, -25.0f},
                          {CameraState::FINISHIED, 0.0f},
                          {CameraState::COINSELECT, 0.0f}};
    for (const Case& c : cases) {
        camera->camState = c.state;
        camera->targetRotationAngle = 100.0f;
        // A falling point keeps DESCENT going for the whole second.
        for (int frame = 0; frame < 60; ++frame) {
            if (c.state == CameraState::DESCENT)
                tracked->transform().Translate({0, -0.01f, 0});
            app.runFrames(1);
        }
        EXPECT_EQ(camera->camState, c.state);
        EXPECT_NEAR(camera->targetRotationAngle, 100.0f + c.degreesPerSecond, 1e-2f)
            << CameraStateName(c.state);
    }
}

TEST_F(CoinCameraTest, PausedLeavesTheCameraExactlyWhereItWas) {
    camera->camState = CameraState::FINISHIED;
    app.runFrames(30);
    camera->PauseForGraphicsDetect();
    const glm::vec3 position = CameraPos();
    const glm::quat rotation = camera->transform().rotation();
    const float yaw = camera->currentRotationAngle;
    camera->targetRotationAngle = 200.0f;
    camera->targetDistance = 3.0f;
    for (int frame = 0; frame < 60; ++frame) {
        tracked->transform().Translate({0.1f, 0.2f, 0.0f});
        app.runFrames(1);
    }
    EXPECT_EQ(CameraPos(), position);
    EXPECT_EQ(camera->transform().rotation(), rotation);
    EXPECT_EQ(camera->currentRotationAngle, yaw);
    EXPECT_EQ(camera->camState, CameraState::PAUSED);
}

TEST_F(CoinCameraTest, FlightGoesLiftOffDescentFinishedAtTheTopAndTheBottom) {
    // A point thrown up at 6 units/s under gravity, landing on y = 0.
    camera->camState = CameraState::FINISHIED;
    app.runFrames(5);
    camera->CoinLiftOff();
    float v = 6.0f;
    float y = 0.0f;
    int topFrame = -1;
    std::vector<FlightFrame> frames;
    for (int frame = 0; frame < 120; ++frame) {
        const float before = y;
        v -= 9.81f * kDt;
        y = std::max(0.0f, y + v * kDt);
        if (topFrame < 0 && y - before < -0.001f)
            topFrame = frame;
        tracked->transform().SetPosition({0.0f, y, 0.0f});
        app.runFrames(1);
        frames.push_back({y, camera->camState});
    }
    ASSERT_GT(topFrame, 0);
    int descents = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].state == CameraState::DESCENT &&
            frames[i - 1].state != CameraState::DESCENT) {
            ++descents;
            EXPECT_EQ(static_cast<int>(i), topFrame) << "descent starts when the fall begins";
        }
    }
    EXPECT_EQ(descents, 1);
    for (int i = 0; i < topFrame; ++i) ASSERT_EQ(frames[i].state, CameraState::LIFTOFF) << i;
    EXPECT_EQ(frames.back().state, CameraState::FINISHIED) << "landed: the fall is over";
    EXPECT_NEAR(camera->targetDistance, camera->defaultDist, 1e-4f)
        << "after the fall the camera heads back to its resting distance";
}

TEST_F(CoinCameraTest, SmallSettlingDropsDoNotStartTheDescent) {
    camera->CoinLiftOff();
    tracked->transform().SetPosition({0.0f, 1.0f, 0.0f});
    app.runFrames(1);
    for (int frame = 0; frame < 20; ++frame) {
        tracked->transform().Translate({0.0f, -0.0009f, 0.0f});
        app.runFrames(1);
    }
    EXPECT_EQ(camera->camState, CameraState::LIFTOFF);
    tracked->transform().Translate({0.0f, -0.0011f, 0.0f});
    app.runFrames(1);
    EXPECT_EQ(camera->camState, CameraState::DESCENT);
    EXPECT_FLOAT_EQ(camera->targetDistance, 1.0f);
}

TEST_F(CoinCameraTest, TiltTurnsAndRaisesTheView) {
    camera->smoothSpeed = 1.0f / kDt;  // no smoothing: one reading is the smoothed value
    camera->minAccelView = -1.0f;
    camera->maxAccelView = 0.0f;
    camera->minAccelViewTarget = 0.0f;
    camera->maxAccelViewTarget = 2.0f;
    struct Case {
        glm::vec3 reading;
        float yaw;
        float lift;
    };
    const Case cases[] = {
        {{0.5f, -0.5f, 0.0f}, -60.0f, 1.0f},
        {{-0.25f, -1.0f, 0.0f}, 30.0f, 0.0f},
        {{0.0f, -2.0f, 0.0f}, 0.0f, 0.0f},
        {{0.0f, 0.5f, 0.0f}, 0.0f, 2.0f},
    };
    app.runFrames(1);  // a frame has run, so the readings are smoothed over its time step
    for (const Case& c : cases) {
        camera->GetAccelInput(c.reading.x, c.reading.y, c.reading.z);
        EXPECT_NEAR(camera->accelXVal, c.yaw, 1e-3f) << c.reading.x;
        EXPECT_NEAR(camera->accelYVal, c.lift, 1e-3f) << c.reading.y;
    }
    // With smoothing, half a reading's change arrives when rate × step is one half.
    camera->ResetAccelInput();
    EXPECT_EQ(camera->accelXVal, 0.0f);
    camera->smoothAccel = glm::vec3(0.0f);
    camera->smoothSpeed = 0.5f / kDt;
    camera->GetAccelInput(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(camera->accelXVal, -60.0f, 1e-3f);

    engine::core::LogCapture capture;
    camera->GetAccelInput(NAN, 0.0f, 0.0f);
    EXPECT_NEAR(camera->accelXVal, -60.0f, 1e-3f) << "a broken reading is ignored";
    EXPECT_TRUE(capture.Contains("not finite"));
}

TEST_F(CoinCameraTest, IntroFollowsTheIntroTracker) {
    engine::scene::Object* intro = Make("IntroTracker");
    engine::scene::Object* introGoal = Make("IntroGoal");
    IntroCameraTracker* introTracker = intro->AddComponent<IntroCameraTracker>(2.0f);
    introTracker->target = introGoal;
    introGoal->transform().SetPosition({5.0f, 1.0f, 5.0f});
    camera->introTarget = intro;
    camera->BeginIntro();
    EXPECT_EQ(camera->camState, CameraState::INTRO);
    EXPECT_FLOAT_EQ(CameraPos().y, 16.0f);
    EXPECT_FLOAT_EQ(camera->currentRotationAngle, -20.0f);
    EXPECT_FLOAT_EQ(camera->currentDistance, 20.0f);
    app.runFrames(60 * 10);
    EXPECT_NEAR(glm::length(intro->transform().position() - introGoal->transform().position()),
                0.0f, 1e-3f);
    const glm::vec3 d = CameraPos() - intro->transform().position();
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), camera->targetDistance, 0.05f)
        << "the camera follows the intro's point, not the coin's";
}

// The views the controller and the menus switch to, told through the rig's own operations,
// end where the state table above says: the camera moves, not only a field.
TEST_F(CoinCameraTest, ModeSwitchesAndMenuStepsEndWhereTheirStatesDo) {
    engine::scene::Object* coin = Make("CoinBody");
    coin->transform().SetLocalScale(glm::vec3(1.2f));
    camera->coin = coin;
    camera->GetAdjustedDistance();
    tracked->transform().SetPosition({2.0f, 0.5f, -1.0f});
    auto settle = [&] { app.runFrames(60 * 20); };

    camera->SetCoinMode();
    settle();
    EXPECT_NEAR(camera->currentDistance, 0.01f, 2e-3f);
    const float coinView = CoinViewHeight(1.2f);
    EXPECT_NEAR(CameraPos().y - 0.5f, coinView, 2e-3f);
    EXPECT_FALSE(camera->dofEnabled) << "the coin view is sharp from edge to edge";

    // Two pages up and three down: one below the coin view, as level -1 is.
    camera->MoveUpMenuLevel(2);
    camera->MoveDownMenuLevel(3);
    settle();
    EXPECT_NEAR(CameraPos().y - 0.5f, coinView - 10.0f, 2e-3f);

    camera->MoveToMenuLevel(0);
    camera->SetMainMode();
    camera->targetDistance = 10.0f;
    camera->CoinFinished(123.0f);
    settle();
    EXPECT_NEAR(camera->currentDistance, 10.1f, 2e-3f);
    EXPECT_NEAR(CameraPos().y - 0.5f, 0.75f, 2e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(camera->currentRotationAngle, 123.0f), 0.0f, 0.05f);
    EXPECT_LT(LookError(), 0.05f);
    EXPECT_TRUE(camera->dofEnabled);

    // The menu blur comes on and goes with the page (the renderer draws what it says).
    camera->StartBlur();
    EXPECT_TRUE(camera->blurActive && camera->blurSettings.enabled);
    camera->EndBlur();
    EXPECT_FALSE(camera->blurActive || camera->blurSettings.enabled);
}

TEST_F(CoinCameraTest, BlurTweaksParseTheirTextOrChangeNothing) {
    camera->TestAdjustBlurDownsample(" 3 ");
    camera->TestAdjustBlurSize("2.5");
    camera->TestAdjustBlurIterations("4");
    EXPECT_EQ(camera->blurSettings.downsample, 3);
    EXPECT_FLOAT_EQ(camera->blurSettings.blurSize, 2.5f);
    EXPECT_EQ(camera->blurSettings.blurIterations, 4);
    for (const char* bad : {"", "abc", "2.5x", "1e999"}) {
        camera->TestAdjustBlurDownsample(bad);
        camera->TestAdjustBlurSize(bad);
        camera->TestAdjustBlurIterations(bad);
    }
    camera->TestAdjustBlurDownsample("2.5");
    EXPECT_EQ(camera->blurSettings.downsample, 3);
    EXPECT_FLOAT_EQ(camera->blurSettings.blurSize, 2.5f);
    EXPECT_EQ(camera->blurSettings.blurIterations, 4);
    EXPECT_GE(log.Count("is not"), 13) << log.Text();
}

TEST_F(CoinCameraTest, SwipeSteeringOnlyWhileAFlipIsPossible) {
    // The controller on an object that never wakes: only its readiness flag is read.
    engine::scene::Object* controllerObject = Make("Controller");
    controllerObject->SetActive(false);
    CoinSceneManager* controller = controllerObject->AddComponent<CoinSceneManager>();
    CoinSceneManager::instance = controller;
    camera->swipeSidewaysCamSpeed = 0.5f;
    camera->swipeDownCamSpeed = 0.01f;
    camera->maxCamHoldDist = 12.0f;
    struct Case {
        bool ready;
        glm::vec2 diff;
        float startDistance;
        float yaw;
        float distance;
    };
    const Case cases[] = {
        {true, {20.0f, 0.0f}, 10.0f, 10.0f, 10.0f},      // sideways turns
        {true, {0.0f, -100.0f}, 10.0f, 0.0f, 11.0f},     // down pulls back
        {true, {-10.0f, -500.0f}, 10.0f, -5.0f, 12.0f},  // ... up to the limit
        {true, {0.0f, 100.0f}, 10.0f, 0.0f, 10.0f},      // up leaves the distance
        {true, {0.0f, 100.0f}, 15.0f, 0.0f, 12.0f},      // ... but still clamps it
        {false, {20.0f, -100.0f}, 15.0f, 0.0f, 15.0f},   // no flip possible: nothing
    };
    for (const Case& c : cases) {
        controller->isFlipReady = c.ready;
        camera->targetRotationAngle = 0.0f;
        camera->targetDistance = c.startDistance;
        camera->SwipeMoveTest(c.diff);
        EXPECT_FLOAT_EQ(camera->targetRotationAngle, c.yaw) << c.diff.x << ", " << c.diff.y;
        EXPECT_FLOAT_EQ(camera->targetDistance, c.distance) << c.diff.x << ", " << c.diff.y;
    }
    CoinSceneManager::instance = nullptr;
    camera->targetDistance = 10.0f;
    camera->SwipeMoveTest({20.0f, -100.0f});
    EXPECT_FLOAT_EQ(camera->targetDistance, 10.0f) << "no controller: no flip possible";
}

TEST_F(CoinCameraTest, AuthoredTuningReadsCleanlyAndKeepsSwipesFromPullingTheCameraIn) {
    Tuning tuning;
    ASSERT_TRUE(
        tuning.LoadFile(std::string(TOSSMERE_ASSETS_DIR "/tuning/") + CoinCamera::TUNING_FILE))
        << log.Text();
    CoinCamera* tuned = AddCoinCamera(*Make("TunedCamera"), tuning);
    EXPECT_FALSE(log.Contains("tuning")) << log.Text();
    EXPECT_GT(tuned->maxCamHoldDist, tuned->defaultDist);
    EXPECT_GT(tuned->maxAccelView, tuned->minAccelView);
    EXPECT_GT(tuned->distanceDamping, 0.0f);
    EXPECT_GT(tuned->heightDamping, 0.0f);
    EXPECT_GE(tuned->airDistance, tuned->defaultDist);
    CameraTracker* tracker = AddCameraTracker(*Make("TunedTracker"), tuning);
    EXPECT_GT(tracker->lerpSpeed, 0.0f);
    EXPECT_LT(tracker->lerpSpeed, 1.0f) << "a slow tracker turns over long after the apex";
}

TEST_F(CoinCameraTest, TheRigFollowsTheHandedOverCoin) {
    Tuning tuning;
    ASSERT_TRUE(
        tuning.LoadFile(std::string(TOSSMERE_ASSETS_DIR "/tuning/") + CoinCamera::TUNING_FILE));
    CoinCamera* rigCamera = CreateCameraRig(tuning);
    ASSERT_NE(rigCamera, nullptr);
    EXPECT_EQ(CoinCamera::instance, rigCamera);
    ASSERT_NE(CameraTracker::instance, nullptr);
    engine::scene::Object* coin = Make("CoinBody");
    coin->transform().SetPosition({4.0f, 0.05f, -2.0f});
    coin->transform().SetLocalScale(glm::vec3(1.2f));
    rigCamera->coin = coin;
    rigCamera->GetAdjustedDistance();
    CameraTracker::instance->target = coin;
    rigCamera->camState = CameraState::FINISHIED;
    app.runFrames(60 * 20);
    const glm::vec3 d = rigCamera->transform().position() - coin->transform().position();
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 10.1f, 1e-2f);
    float authoredHeight = 0.0f;
    tuning.Apply("defaultHeight", authoredHeight);
    EXPECT_NEAR(d.y, authoredHeight + 0.2f * 0.4f, 1e-2f);
    const glm::vec3 look = rigCamera->transform().forward();
    EXPECT_GT(glm::dot(look, glm::normalize(-d)), 0.9999f) << "looks at the coin";
}

TEST(CameraTrackerTest, FollowsTheCoinWithoutOvershootAndRisesInEnvMode) {
    engine::core::LogCapture log;
    engine::app::App app;
    app.SetFrameTime(kDt);
    engine::scene::Object* coin = engine::scene::CreateObject("Coin");
    CameraTracker* tracker =
        engine::scene::CreateObject("Tracker")->AddComponent<CameraTracker>(0.3f);
    tracker->target = coin;
    coin->transform().SetPosition({3.0f, 0.0f, 0.0f});
    float previous = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        app.runFrames(1);
        const float x = tracker->transform().position().x;
        ASSERT_GE(x, previous) << "frame " << frame;
        ASSERT_LE(x, 3.0f) << "overshot at frame " << frame;
        previous = x;
    }
    EXPECT_NEAR(previous, 3.0f, 1e-3f);

    tracker->SetEnvMode(true);
    app.runFrames(60 * 15);
    EXPECT_NEAR(tracker->curHeight, 2.35f, 1e-3f);
    EXPECT_NEAR(tracker->transform().position().y, 2.35f, 1e-2f);
    tracker->SetEnvMode(false);
    app.runFrames(60 * 15);
    EXPECT_NEAR(tracker->transform().position().y, 0.0f, 1e-2f);
    EXPECT_EQ(CameraTracker::instance, tracker);
}

// --- A real coin in flight -------------------------------------------------------------------

// The coin body stores its haptics setting and plays sounds: give it a folder and a silent
// audio system of its own, both outliving the app.
class FlightServices : protected game::state::test::IsolatedSettings,
                       protected engine::test::SilentServices {};

// The rig as the scene builds it, following a coin body that is launched straight up with
// its collider off, as a flip does.
class CameraFlightTest : public FlightServices, public engine::test::EngineTest {
  protected:
    CameraFlightTest() {
        engine::platform::Haptics::Install<engine::platform::RecordingHapticsBackend>();
        HapticsManager::ResetSharedState();
        engine::core::Time::SetFixedDeltaTime(0.002f);
        app.SetFrameTime(kDt);
        app.SetPhysics(&physics);
        AddHapticsManager(*Make("Haptics"), {});
        AddCoinAudio(*Make("CoinSounds"));
        engine::scene::Object* floor = Make("Floor");
        auto* plane = floor->AddComponent<engine::physics::PlaneCollider>();
        plane->SetMaterial(FloorTuning::Load().material);

        Tuning tuning;
        tuning.LoadFile(std::string(TOSSMERE_ASSETS_DIR "/tuning/") + CoinCamera::TUNING_FILE);
        camera = CreateCameraRig(tuning);
        body = CreateCoinBody(CoinBodyTuning::Load(), glm::vec3(0.0f, restHeight, 0.0f),
                              engine::core::QuatFromEuler(glm::vec3(-90.0f, 0.0f, 0.0f)));
        coin = body->GetComponent<Coin>();
        camera->coin = body;
        camera->GetAdjustedDistance();
        CameraTracker::instance->target = body;
        CameraTracker::instance->transform().SetPosition(body->transform().position());
        camera->camState = CameraState::FINISHIED;
        app.runFrames(60);
    }
    ~CameraFlightTest() override {
        app.SetPhysics(nullptr);
        HapticsManager::ResetSharedState();
        engine::platform::Haptics::SetBackend(nullptr);
    }

    static constexpr float restHeight = 0.0875f * 0.5f;
    CoinCamera* camera = nullptr;
    engine::scene::Object* body = nullptr;
    Coin* coin = nullptr;
};

TEST_F(CameraFlightTest, ColliderComesBackOnceJustAfterTheTopForWeakAndStrongFlips) {
    // Launch strengths of a weakest swipe, a middling one and the strongest normal one; the
    // launch impulse is about 6 times the strength.
    for (float strength : {0.3f, 1.5f, 3.1f}) {
        SCOPED_TRACE("strength " + std::to_string(strength));
        coin->rb->SetPositionAndRotation(
            glm::vec3(0.0f, restHeight, 0.0f),
            engine::core::QuatFromEuler(glm::vec3(-90.0f, 0.0f, 0.0f)));
        coin->rb->SetVelocity(glm::vec3(0.0f));
        coin->rb->SetAngularVelocity(glm::vec3(0.0f));
        app.runFrames(30);
        ASSERT_EQ(camera->camState, CameraState::FINISHIED);

        camera->CoinLiftOff();
        coin->basicCollider->SetEnabled(false);
        coin->rb->AddForce(glm::vec3(0.0f, 6.0f * strength, 0.0f),
                           engine::physics::ForceMode::IMPULSE);
        float apex = 0.0f;
        int descents = 0;
        bool wasEnabled = false;
        for (int frame = 0; frame < 60 * 10; ++frame) {
            app.runFrames(1);
            const float y = coin->Position().y;
            apex = std::max(apex, y);
            const bool enabled = coin->basicCollider->enabled();
            if (enabled && !wasEnabled) {
                ++descents;
                EXPECT_EQ(camera->camState, CameraState::DESCENT);
                EXPECT_LT(coin->rb->velocity().y, 0.0f) << "only once the coin falls";
                EXPECT_GT(y, restHeight + 0.25f * (apex - restHeight))
                    << "well before it reaches the floor (apex " << apex << ")";
            }
            wasEnabled = enabled;
        }
        EXPECT_EQ(descents, 1);
        EXPECT_EQ(camera->camState, CameraState::FINISHIED);
        EXPECT_NEAR(coin->Position().y, restHeight, 0.05f) << "the coin lies on the floor";
        EXPECT_GT(apex, restHeight + 0.02f);
    }
}

}  // namespace
}  // namespace game::flip
