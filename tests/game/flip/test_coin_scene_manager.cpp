// The flip scene's controller, headless with real physics: launch, rest check and wind,
// reveal and save, readiness, start-up, touch dispatch, back key and fast forward.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/rotation.h"
#include "engine/input/key.h"
#include "engine/physics/rigidbody.h"
#include "game/content/asset_load_manager.h"
#include "game/content/environment_picker.h"
#include "game/flip/accelerometer_manager.h"
#include "game/ui/menus/flip_result.h"
#include "game/ui/menus/temp_history.h"
#include "game/ui/widgets/simple_popup.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::flip::test {
namespace {

using engine::core::Time;

// Screen points: the middle of a 1080 x 1920 screen, well above the bottom dead zone.
constexpr glm::vec2 middle{540.0f, 900.0f};

TEST_F(CoinSceneTest, ReturningPlayerReachesAFlipReadyCoinAtTheStartPose) {
    std::vector<float> sleepTimeouts;
    CoinSceneManager::setScreenSleepTimeout = [&](float s) { sleepTimeouts.push_back(s); };
    StartReady();
    EXPECT_EQ(sleepTimeouts, std::vector<float>{30.0f});
    EXPECT_TRUE(controller()->graphicsSet);
    EXPECT_TRUE(controller()->initCoinLoaded);
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    EXPECT_FALSE(controller()->isFlipping);
    EXPECT_EQ(game::content::CoinPicker::instance->handOvers, 1);
    // The stored coin, found by its identifier.
    EXPECT_EQ(game::content::CoinPicker::GetCurCoinID(), "usa_washington_quarter");
    EXPECT_EQ(GameData::curCoinIndex,
              game::content::CoinPicker::instance->IndexOf("usa_washington_quarter"));
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.002f);
    EXPECT_TRUE(log.Contains("fade in finished time: ")) << log.Text();
    EXPECT_EQ(ui::onboarding::OnboardingManager::instance, nullptr);
}

TEST_F(CoinSceneTest, StreaksFollowTheRevealsAndTheRecordStreakIsSaved) {
    StartReady();
    controller()->RevealHeadsOrTails(true);
    controller()->RevealHeadsOrTails(true);
    EXPECT_EQ(controller()->headsInARow, 2);
    controller()->RevealHeadsOrTails(false);
    EXPECT_EQ(controller()->headsInARow, 0);
    EXPECT_EQ(controller()->tailsInARow, 1);
    EXPECT_GE(GameData::saveData->mostHeadsInARow, 2);
    EXPECT_GE(GameData::saveData->mostTailsInARow, 1);
    EXPECT_EQ(totalFlips(), 3);
    const auto& strip = ui::menus::TempHistory::instance->results;
    ASSERT_EQ(strip.size(), 3u);
    EXPECT_FALSE(strip[0]);  // newest first
    EXPECT_TRUE(strip[1]);

    // The record survives a restart: it was written to the save file.
    game::state::SaveDataManager::ResetStatics();
    game::state::SaveDataManager::LoadGameData();
    EXPECT_EQ(GameData::saveData->totalFlips, 3);
    EXPECT_GE(GameData::saveData->mostHeadsInARow, 2);
}

TEST_F(CoinSceneTest, TwoLaunchesInOneFrameLaunchOnce) {
    StartReady();
    const float mass = coin()->rb->mass();
    controller()->FlipCoin(1.0f, 0.0f, 0.0f);
    controller()->FlipCoin(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(controller()->flipsLaunched, 1);
    // One impulse of lift 5.85..6.15 times strength 1: the coin rises at lift / mass.
    const float vy = coin()->Velocity().y;
    EXPECT_GE(vy, 5.85f / mass - 1e-3f);
    EXPECT_LE(vy, 6.15f / mass + 1e-3f);
    EXPECT_FALSE(controller()->isFlipReady);
    EXPECT_TRUE(controller()->isFlipping);
    EXPECT_EQ(CoinCamera::instance->camState, CameraState::LIFTOFF);
}

TEST_F(CoinSceneTest, ALaunchWithValuesThatAreNotNumbersIsDropped) {
    StartReady();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    controller()->FlipCoin(nan, 0.5f, 0.0f);
    controller()->FlipCoin(3.1f, inf, 0.0f);
    controller()->FlipCoin(3.1f, 0.5f, -inf);
    EXPECT_EQ(controller()->flipsLaunched, 0);
    EXPECT_TRUE(controller()->isFlipReady);
    EXPECT_TRUE(log.Contains("FlipCoin: launch values not finite")) << log.Text();
    app.runFrames(10);
    EXPECT_TRUE(std::isfinite(coin()->Position().y));
    Flip();
    EXPECT_EQ(controller()->flipsLaunched, 1);
}

TEST_F(CoinSceneTest, ACoinRestingOnItsEdgeIsBlownOverByGrowingGustsAndCountedOnceFlat) {
    StartReady();
    Flip(0.3f, 0.0f, 0.0f);
    // Stands the coin still on its edge, collider on, as if it had landed that way (the
    // coin's forward axis is its face normal: level, the coin stands on its rim).
    const auto standOnEdge = [&] {
        Coin* c = coin();
        c->rb->SetPositionAndRotation({0.0f, 1.213f * 0.5f, 0.0f},
                                      engine::core::QuatFromEuler({0.0f, 30.0f, 0.0f}));
        c->rb->SetVelocity(glm::vec3(0.0f));
        c->rb->SetAngularVelocity(glm::vec3(0.0f));
    };
    standOnEdge();
    coin()->StartDescent();

    // The first two gusts are undone (the coin is stood up again, as one that keeps
    // landing on its edge), so the third must blow harder still.
    constexpr std::size_t gustsUndone = 2;
    std::vector<float> gustSpeeds;
    float lastFails = controller()->Watch().windFails;
    const bool revealed = app.runUntil(
        [&] {
            if (controller()->Watch().windFails > lastFails) {
                // The gust changed the velocity after this frame's physics: what the coin
                // moves at now is the gust's push (it was at rest before).
                const glm::vec3 v = coin()->Velocity();
                gustSpeeds.push_back(std::hypot(v.x, v.z));
                EXPECT_NEAR(v.y, 0.0f, 1e-3f) << "a gust blows along the floor";
                if (gustSpeeds.size() <= gustsUndone)
                    standOnEdge();
            }
            lastFails = controller()->Watch().windFails;
            if (controller()->isFlipping) {
                EXPECT_EQ(totalFlips(), 0) << "counted while not lying flat";
            }
            return !controller()->isFlipping;
        },
        60.0f);
    ASSERT_TRUE(revealed) << "the coin was never blown flat";
    ASSERT_GT(gustSpeeds.size(), gustsUndone);
    // 0.48, 1.44, 2.40, ... units per second: 4.8 across the gust's circle times 0.1, 0.3, ...
    for (std::size_t i = 0; i < gustSpeeds.size(); ++i)
        EXPECT_NEAR(gustSpeeds[i], 0.48f + 0.96f * static_cast<float>(i), 0.02f) << "gust " << i;
    EXPECT_EQ(totalFlips(), 1);
    const glm::vec3 n = engine::core::Rotate(coin()->Rotation(), engine::core::FORWARD);
    EXPECT_GT(std::abs(n.y), 0.99f);
    EXPECT_FLOAT_EQ(controller()->Watch().windFails, 0.1f);
    EXPECT_FALSE(controller()->Watch().hasWindBlew);
    EXPECT_EQ(analytics()->Last("FlipEnded")->Get("windBlew"), "True");
    EXPECT_EQ(controller()->Watch().windPFXPlays, static_cast<int>(gustSpeeds.size()));
    EXPECT_EQ(std::count(menu()->menuAudioPlayed.begin(), menu()->menuAudioPlayed.end(), "wind"),
              static_cast<long>(gustSpeeds.size()));
}

// Still on its edge after landing, the coin is blown over by the first gust or two on every
// floor, and lies down near where it stood. On ice a push through its centre only slid it
// away on its rim, further with every stronger gust, until the flip was never revealed.
class EdgeRestOnFloor : public CoinSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EdgeRestOnFloor, IsBlownFlatByTheFirstGustsWithoutSlidingAway) {
    StartAs as;
    as.floor = GetParam();
    StartReady(as);
    Flip(0.3f, 0.0f, 0.0f);
    Coin* c = coin();
    const glm::vec3 stood{0.0f, 1.213f * 0.5f, 0.0f};
    c->rb->SetPositionAndRotation(stood, engine::core::QuatFromEuler({0.0f, 30.0f, 0.0f}));
    c->rb->SetVelocity(glm::vec3(0.0f));
    c->rb->SetAngularVelocity(glm::vec3(0.0f));
    c->StartDescent();

    int gusts = 0;
    bool wasWaiting = false;
    const bool revealed = app.runUntil(
        [&] {
            const bool waiting = controller()->Watch().waitingForWind;
            gusts += waiting && !wasWaiting ? 1 : 0;
            wasWaiting = waiting;
            return !controller()->isFlipping;
        },
        30.0f);
    ASSERT_TRUE(revealed) << "still not flat after " << gusts << " gusts";
    EXPECT_LE(gusts, 2);
    const glm::vec3 rest = coin()->Position();
    EXPECT_LT(std::hypot(rest.x - stood.x, rest.z - stood.z), 3.0f) << "blown away, not over";
    const glm::vec3 n = engine::core::Rotate(coin()->Rotation(), engine::core::FORWARD);
    EXPECT_GT(std::abs(n.y), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Floors, EdgeRestOnFloor, ::testing::Values("wood", "felt", "ice"),
                         [](const auto& info) { return std::string(info.param); });

struct TapCase {
    const char* name;
    float seconds;
    float pixels;
    bool flipReady;
    bool tapOnly;
    GameState expected;
};

class TapDispatch : public CoinSceneTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapDispatch, ShortStillTouchesOpenTheCoinViewOthersGoToTheSwipe) {
    StartReady();
    app.SetFrameTime(0.01f);
    const TapCase& c = GetParam();
    controller()->isFlipReady = c.flipReady;
    controller()->tapOnlyEnabled = c.tapOnly;
    Touch(middle, c.seconds, {c.pixels, 0.0f});
    EXPECT_EQ(controller()->curState, c.expected) << c.name;
    EXPECT_FALSE(controller()->Touch().touchIsDown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TapDispatch,
    ::testing::Values(TapCase{"tap", 0.29f, 7.0f, true, false, GameState::COIN},
                      // Frame times add up in floats, so exactly 0.3 s may land either
                      // side of the strict limit; one frame more is unambiguous.
                      TapCase{"too long", 0.31f, 0.0f, true, false, GameState::FLIP},
                      TapCase{"too far", 0.10f, 8.0f, true, false, GameState::FLIP},
                      TapCase{"not ready", 0.10f, 0.0f, false, false, GameState::FLIP},
                      TapCase{"not ready, taps allowed", 0.10f, 0.0f, false, true,
                              GameState::COIN}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(CoinSceneTest, TouchesThatBeginOnTheInterfaceAreLeftToIt) {
    StartReady();
    app.SetFrameTime(0.01f);
    bool overInterface = true;
    FlipTouchDispatch::uiRaycast = [&](glm::vec2) { return overInterface; };

    // Neither a tap nor a hard swipe up on a button reaches the coin.
    Touch(middle, 0.1f);
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    EXPECT_FALSE(controller()->Touch().touchIsDown);
    Touch({540.0f, 300.0f}, 0.12f, {0.0f, 1200.0f});
    EXPECT_FALSE(controller()->isFlipping);
    EXPECT_FALSE(CoinCamera::instance->camHeldStill);
    // The swipe analysis saw the touch's end only, with no start: nothing was launched.
    EXPECT_EQ(controller()->flipsLaunched, 0);

    // A finger held still on the interface keeps that frame's back key from the scene.
    int sent = 0;
    CoinSceneManager::sendToBackground = [&] { ++sent; };
    input->Press(middle);
    app.runFrames(2);
    input->KeyPress(engine::input::Key::ESCAPE);
    app.runFrames(3);
    EXPECT_EQ(sent, 0);
    input->Release(middle);
    app.runFrames(1);

    // Off the interface the same touches are the scene's.
    overInterface = false;
    input->KeyPress(engine::input::Key::ESCAPE);
    app.runFrames(3);
    EXPECT_EQ(sent, 1);
    Touch(middle, 0.1f);
    EXPECT_EQ(controller()->curState, GameState::COIN);
}

TEST_F(CoinSceneTest, InTheCoinViewATapLeavesAndADragSpinsTheCoin) {
    StartReady();
    app.SetFrameTime(0.01f);
    Touch(middle, 0.1f);
    ASSERT_EQ(controller()->curState, GameState::COIN);
    EXPECT_TRUE(coin()->inspectMode);
    app.runFrames(30);

    // A drag across the coin spins it and stays in the coin view.
    input->Press(middle);
    app.runFrames(1);
    for (int i = 1; i <= 10; ++i) {
        input->Move(middle + glm::vec2(20.0f * i, 0.0f));
        app.runFrames(1);
    }
    const float spin = glm::length(coin()->AngularVelocity());
    input->Release(middle + glm::vec2(200.0f, 0.0f));
    app.runFrames(1);
    EXPECT_EQ(controller()->curState, GameState::COIN);
    EXPECT_GT(spin, 1.0f);

    // A tap leaves; the coin lies down again and is ready when it has settled.
    Touch(middle, 0.1f);
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    EXPECT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 5.0f));
    EXPECT_EQ(analytics()->Last("screen_view")->Get("screen_name"), "FLIP");
}

struct TiltCase {
    const char* name;
    bool hasAccelerometer;
    int tiltView;
    int tiltFlick;
};

class TiltReadings : public CoinSceneTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltReadings, GoToTheTiltViewAndTheFlickDetectionThatAreOn) {
    const TiltCase& c = GetParam();
    StartReady();
    GameData::tiltViewEnabled = c.tiltView;
    GameData::accelerometerEnabled = c.tiltFlick;
    input->SetHasAccelerometer(c.hasAccelerometer);
    const glm::vec3 reading{0.25f, -0.5f, -0.75f};
    input->Accelerate(reading);
    app.runFrames(2);
    const bool viewGotIt = CoinCamera::instance->rawAccel == reading;
    const bool flickGotIt = AccelerometerManager::instance->lastAccelInput == reading;
    EXPECT_EQ(viewGotIt, c.hasAccelerometer && c.tiltView == 1);
    EXPECT_EQ(flickGotIt, c.hasAccelerometer && c.tiltFlick == 1);
}

INSTANTIATE_TEST_SUITE_P(Options, TiltReadings,
                         ::testing::Values(TiltCase{"no_accelerometer", false, 1, 1},
                                           TiltCase{"both", true, 1, 1},
                                           TiltCase{"view_only", true, 1, 0},
                                           TiltCase{"flick_only", true, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinSceneTest, HoldingAFingerDuringAFlipFastForwardsAndLiftingItStopsAtOnce) {
    StartReady();
    controller()->Speed().fastForwardEnabled = true;
    Flip(3.1f, 0.5f, 0.0f);
    app.runFrames(2);
    input->Press(middle);
    app.runFrames(1);
    const float pressed = Time::time();
    float speedUpBegan = -1.0f;
    ASSERT_TRUE(app.runUntil(
        [&] {
            if (speedUpBegan < 0.0f && Time::timeScale() > 1.0f)
                speedUpBegan = Time::time() - pressed;
            return Time::timeScale() == 3.6f;
        },
        2.0f))
        << "time scale " << Time::timeScale();
    // The ramp holds normal speed for about 0.28 s of game time, then rises over 0.2 s.
    EXPECT_NEAR(speedUpBegan, 0.28f, 0.04f);
    EXPECT_NEAR(Time::time() - pressed, 0.48f, 0.1f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.006f);
    EXPECT_TRUE(controller()->isFlipping);
    input->Release(middle);
    app.runFrames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.002f);
}

TEST_F(CoinSceneTest, AShortTouchDuringAFlipEndsBeforeTheSpeedUpBegins) {
    StartReady();
    controller()->Speed().fastForwardEnabled = true;
    Flip(3.1f, 0.5f, 0.0f);
    app.runFrames(2);
    float fastest = 0.0f;
    input->Press(middle);
    for (int i = 0; i < 12; ++i) {  // 0.2 s
        app.runFrames(1);
        fastest = std::max(fastest, Time::timeScale());
    }
    EXPECT_FLOAT_EQ(fastest, 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.006f);
    input->Release(middle);
    app.runFrames(4);  // the slow-down ramp is 0.05 s long
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.002f);
}

TEST_F(CoinSceneTest, TheRevealEndsFastForward) {
    StartReady();
    controller()->Speed().fastForwardEnabled = true;
    Flip(1.0f, 0.2f, 0.0f);
    app.runFrames(2);
    input->Press(middle);
    ASSERT_TRUE(RunUntilRevealed());
    app.runFrames(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.002f);
}

TEST_F(CoinSceneTest, TheBackKeyWithAPopupOpenClosesOnlyThePopup) {
    StartReady();
    controller()->CoinTapped();
    app.runFrames(5);
    auto* popup = menu()->simplePopup.Get();
    bool okRan = false;
    popup->InitializeSingleButton("title", "desc", "menu.ok", [&] { okRan = true; });
    popup->Open();
    input->KeyPress(engine::input::Key::ESCAPE);
    app.runFrames(3);
    EXPECT_FALSE(popup->isOpen);
    EXPECT_TRUE(okRan);
    EXPECT_EQ(controller()->curState, GameState::COIN);

    // Without the popup the same key leaves the coin view.
    input->KeyPress(engine::input::Key::ESCAPE);
    app.runFrames(3);
    EXPECT_EQ(controller()->curState, GameState::FLIP);
}

struct BackKeyCase {
    const char* name;
    GameState state;
    ui::menus::MenuState page;
    GameState expectedState;
    ui::menus::MenuState expectedPage;
};

class BackKey : public CoinSceneTest, public ::testing::WithParamInterface<BackKeyCase> {};

// Each case opens the coin view first, as the menus are opened from there.
TEST_P(BackKey, StepsBackOneViewOrMenuPage) {
    const BackKeyCase& c = GetParam();
    StartReady();
    controller()->CoinTapped();
    app.runFrames(2);
    if (c.state == GameState::ENV) {
        controller()->BackButtonPressed();
        controller()->EnvSwiped();
    }
    controller()->curState = c.state;
    menu()->menuState = c.page;
    input->KeyPress(engine::input::Key::ESCAPE);
    app.runFrames(3);
    EXPECT_EQ(GameStateName(controller()->curState), std::string(GameStateName(c.expectedState)));
    EXPECT_EQ(static_cast<int>(menu()->menuState), static_cast<int>(c.expectedPage));
    EXPECT_EQ(controller()->minimizeCount, 0);
}

using ui::menus::MenuState;
INSTANTIATE_TEST_SUITE_P(
    States, BackKey,
    ::testing::Values(BackKeyCase{"coin_view", GameState::COIN, MenuState::MAIN, GameState::FLIP,
                                  MenuState::MAIN},
                      BackKeyCase{"coin_list", GameState::COIN, MenuState::COINSELECT,
                                  GameState::COIN, MenuState::MAIN},
                      BackKeyCase{"environment_chooser", GameState::ENV, MenuState::MAIN,
                                  GameState::FLIP, MenuState::MAIN},
                      BackKeyCase{"main_menu", GameState::MENU, MenuState::MAIN, GameState::COIN,
                                  MenuState::MAIN},
                      BackKeyCase{"options_page", GameState::MENU, MenuState::OPTIONS,
                                  GameState::MENU, MenuState::MAIN},
                      BackKeyCase{"debug_panel_ignores_it", GameState::MENU, MenuState::DEBUG,
                                  GameState::MENU, MenuState::DEBUG}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinSceneTest, TheBackKeyInTheFlipViewSendsTheAppToTheBackground) {
    StartReady();
    int sent = 0;
    CoinSceneManager::sendToBackground = [&] { ++sent; };
    input->KeyPress(engine::input::Key::ESCAPE);
    app.runFrames(3);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(controller()->curState, GameState::FLIP);
}

TEST_F(CoinSceneTest, AReturningPlayerWithoutAcceptedTermsWaitsForTheAcceptance) {
    StartAs as;
    as.termsAccepted = 0;
    Start(as);
    auto* popup = menu()->simplePopup.Get();
    EXPECT_FALSE(popup->isOpen);  // opened one frame after the start
    app.runFrames(1);
    EXPECT_TRUE(popup->isOpen);
    EXPECT_TRUE(popup->isPrivacyPolicy);

    app.runFrames(300);
    EXPECT_FALSE(controller()->isFlipReady);
    EXPECT_FALSE(log.Contains("fade in finished time")) << "the start finished without terms";
    // A tap beside the window or the back key cannot dismiss it.
    popup->UnderlayTapped();
    EXPECT_TRUE(popup->isOpen);

    popup->YesPressed();
    EXPECT_EQ(GameData::termsAccepted, 1);
    EXPECT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 5.0f));
}

TEST_F(CoinSceneTest, TheBackgroundQueueIsRefilledWithTheOpenViewsAssetsFirst) {
    StartReady();
    auto* loader = game::content::AssetLoadManager::instance;
    auto* environments = game::content::EnvironmentPicker::instance;
    // One body a frame: every coin of the catalogue and every environment.
    ASSERT_TRUE(app.runUntil([&] { return loader->AreAllAssetsLoaded(); }, 5.0f))
        << "the start's background loads never finished";

    // Once everything is loaded, opening a view queues nothing again.
    controller()->EnvSwiped();
    EXPECT_TRUE(loader->AreAllAssetsLoaded());
    controller()->BackButtonPressed();

    // With loads still waiting (held back by a priority load), each view puts its own kind
    // of asset at the head of the queue.
    // The catalogue queues the floors' materials first and the last environment's
    // reflections last.
    environments->floors.front().floorMatHQAsset = "first.floor";
    environments->environments.back().reflectionProbeAsset = "last.reflection";
    loader->priorityAssetIsloading = true;
    loader->AddAsset("still.waiting");
    controller()->EnvSwiped();
    ASSERT_FALSE(loader->assetsToLoad.empty());
    EXPECT_EQ(loader->assetsToLoad.front(), "first.floor");
    EXPECT_EQ(std::count(loader->assetsToLoad.begin(), loader->assetsToLoad.end(), "still.waiting"),
              0);
    controller()->BackButtonPressed();

    controller()->CoinTapped();
    ASSERT_FALSE(loader->assetsToLoad.empty());
    EXPECT_NE(loader->assetsToLoad.front(), "first.floor");
    EXPECT_EQ(loader->assetsToLoad.back(), "last.reflection");
}

TEST_F(CoinSceneTest, ANewVersionIsOfferedOnceTheCoinIsReadyAgain) {
    StartReady();
    auto* popup = menu()->simplePopup.Get();
    GameData::checkedVer = "1.2.0";  // declined before
    controller()->CheckForUpdate(GameData::ver);
    controller()->CheckForUpdate("1.2.0");
    app.runFrames(3);
    EXPECT_FALSE(popup->isOpen);

    Flip(1.0f, 0.2f, 0.0f);
    controller()->CheckForUpdate("1.3.0");
    app.runFrames(3);
    EXPECT_FALSE(popup->isOpen) << "offered in the middle of a flip";
    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 60.0f));
    app.runFrames(1);
    EXPECT_TRUE(popup->isOpen);
}

TEST_F(CoinSceneTest, TheFirstReadinessStepAsksForARatingOnceAndLeavesTheCoinReady) {
    StartAs as;
    as.appRatePromptedCount = 0;
    StartReady(as);
    controller()->EnvSwiped();
    EXPECT_EQ(controller()->curState, GameState::ENV);
    EXPECT_FALSE(controller()->isFlipReady);
    controller()->BackButtonPressed();
    EXPECT_EQ(controller()->curState, GameState::FLIP);
    EXPECT_TRUE(controller()->isFlipReady);
    EXPECT_TRUE(controller()->appRatePromptedThisSession);
    EXPECT_EQ(menu()->reviewFlowsRequested, 1);
    EXPECT_EQ(GameData::appRatePromptedCount, 1);

    Flip(1.0f, 0.2f, 0.0f);
    ASSERT_TRUE(RunUntilRevealed());
    ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 2.0f));
    EXPECT_EQ(menu()->reviewFlowsRequested, 1);
}

TEST_F(CoinSceneTest, AFlipIsRevealedShownAndCountedForTheCurrentCoin) {
    StartReady();
    // The player has the recent-flip strip on (it is off on a fresh install).
    ui::menus::TempHistory::instance->isEnabled = true;
    Flip(3.1f, 0.5f, 0.8f);
    EXPECT_FALSE(ui::menus::TempHistory::instance->isShown);
    ASSERT_TRUE(RunUntilRevealed()) << "no reveal within 60 s";
    EXPECT_EQ(totalFlips(), 1);
    const bool heads = coin()->IsHeadsUp();
    EXPECT_EQ(coin()->headsUp, heads);
    EXPECT_EQ(ui::menus::FlipResult::instance->heads, heads);
    EXPECT_FALSE(ui::menus::FlipResult::instance->isRevealed);
    app.runUntil([&] { return controller()->isFlipReady; }, 1.0f);
    EXPECT_TRUE(ui::menus::FlipResult::instance->isRevealed);
    EXPECT_TRUE(ui::menus::TempHistory::instance->isShown);
    const auto* ended = analytics()->Last("FlipEnded");
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->Get("result"), heads ? "HEADS" : "TAILS");
    EXPECT_EQ(ended->Get("coinID"), game::content::CoinPicker::GetCurCoinID());
    // The camera turns to face the side that landed up (half a turn further for a coin
    // whose faces are turned against each other).
    const float yaw = engine::core::Yaw(coin()->Rotation());
    EXPECT_NEAR(std::fmod(CoinCamera::instance->targetRotationAngle - yaw + 720.0f, 360.0f),
                (coin()->orientation || !heads) ? 180.0f : 0.0f, 1e-3f);
}

}  // namespace
}  // namespace game::flip::test
