// The flip scene's controller.
//
// [SECTION] Helpers
// [SECTION] Lifecycle: wake, start, wait-to-continue, the frame loop
// [SECTION] Launch, reveal, readiness
// [SECTION] View changes and the other operations

#include "game/flip/coin_scene_manager.h"

#include <cmath>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine/waits.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "game/flip/accelerometer_manager.h"
#include "game/flip/coin.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_template.h"
#include "game/flip/fast_forward.h"
#include "game/flip/flip_touch_dispatch.h"
#include "game/flip/flip_watch.h"
#include "game/flip/haptics_manager.h"
#include "game/flip/swipe_manager.h"
#include "game/tuning/tuning.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"

namespace game::flip {

using engine::core::Mathf;
using engine::core::Random;
using engine::core::Time;
using engine::routine::EndOfFrame;
using engine::routine::FixedStep;
using engine::routine::Routine;
using engine::routine::Seconds;
using game::state::GameData;

// [SECTION] Helpers

namespace {

// The coins the first run picks by language, and the one every miss falls back to.
constexpr const char* japaneseStartCoin = "jpn_100_yen_b";
constexpr const char* chineseStartCoin = "chn_1_yuan";
constexpr const char* fallbackStartCoin = "usa_washington_quarter";

// The launch's lift: the vertical part of the launch direction before it is scaled.
constexpr float minLift = 5.85f;
constexpr float maxLift = 6.15f;
// The wind effect's size.
constexpr float windEffectScale = 0.2f;
// The revealed result shows after this delay.
constexpr float endFlipDelaySeconds = 0.5f;
// The backdrop under the inspected coin sits just above the floor.
constexpr float coinSelectBGHeight = 0.001f;
// The screen's sleep time-out while the flip scene runs.
constexpr float screenSleepSeconds = 30.0f;
// A hop that is not a flip.
constexpr glm::vec3 dudImpulse{0.05f, 0.25f, 0.05f};

Coin* CoinOf(const engine::scene::Ref<engine::scene::Object>& object) {
    engine::scene::Object* o = object.Get();
    return o ? o->GetComponent<Coin>() : nullptr;
}

void Notify(FlipStep step) {
    FlipEvents().step.Emit(step);
}

// The catalogue's index of a coin id; -1 when the catalogue lacks it.
int CatalogueIndex(const std::string& uniqueID) {
    return FlipHooks().coinIndexOf.Ask(-1, uniqueID);
}

void ChangeCoin(int index, bool init) {
    if (!FlipHooks().changeCoin.Ask(false, index, init))
        engine::core::LogError("no coin catalogue to put coin " + std::to_string(index) +
                               " in play");
}

// Puts the coin body at a new rotation: the rigid body when it has one, and the transform.
void SetCoinRotation(Coin& coin, glm::quat rotation) {
    if (coin.rb)
        coin.rb->SetPositionAndRotation(coin.rb->position(), rotation);
    coin.transform().SetRotation(rotation);
}

}  // namespace

Coin* CoinSceneManager::CurrentCoin() const {
    return CoinOf(flipObject);
}

float CoinSceneManager::CoinYaw() const {
    const Coin* coin = CurrentCoin();
    return coin ? engine::core::Yaw(coin->Rotation()) : 0.0f;
}

void CoinSceneManager::ApplyTuning(const Tuning& tuning) {
    tuning.Apply("recMode", recMode);
    tuning.Apply("debugMode", debugMode);
    tuning.Apply("showResult", showResult);
    tuning.Apply("yDistTest", yDistTest);
    tuning.Apply("zDistTest", zDistTest);
}

void CoinSceneManager::SetPhysicsSteps(float normal, float warping) {
    fastForward->SetPhysicsSteps(normal, warping);
}

void CoinSceneManager::CheckFlippingStatus() {
    watch->CheckFlippingStatus();
}

void CoinSceneManager::HandleTouchInput() {
    touch->HandleTouchInput();
}

void CoinSceneManager::StartTimeWarp() {
    fastForward->StartTimeWarp();
}

void CoinSceneManager::EndTimeWarp() {
    fastForward->EndTimeWarp();
}

// [SECTION] Lifecycle: wake, start, wait-to-continue, the frame loop

void CoinSceneManager::Awake() {
    // The scene builder puts the three beside the controller, tuned; a controller made on
    // its own (a test) gets them with their defaults.
    engine::scene::Object& object = gameObject();
    referenceCoinMass = CoinBodyTuning::Load().mass;
    fastForward = GetComponent<FastForward>();
    if (!fastForward)
        fastForward = object.AddComponent<FastForward>();
    watch = GetComponent<FlipWatch>();
    if (!watch)
        watch = object.AddComponent<FlipWatch>();
    touch = GetComponent<FlipTouchDispatch>();
    if (!touch)
        touch = object.AddComponent<FlipTouchDispatch>();

    // The scene builder makes the camera rig, the gestures and the haptics before the
    // controller; the controller cannot run without them.
    camera = CoinCamera::instance;
    accelerometer = AccelerometerManager::instance;
    haptics = HapticsManager::instance;
    TOSSMERE_ASSERT(camera, "CoinSceneManager needs the camera rig: CreateCameraRig before the "
                            "controller wakes");
    TOSSMERE_ASSERT(accelerometer, "CoinSceneManager needs an AccelerometerManager: add the "
                                   "gestures before the controller wakes");
    TOSSMERE_ASSERT(haptics, "CoinSceneManager needs a HapticsManager: add it before the "
                             "controller wakes");

    // The flip scene may start without the boot scene (tests, the simulator, a reload).
    if (!GameData::preferencesRetrieved)
        GameData::RetrievePreferences();
    if (!game::state::SaveDataManager::saveDataLoaded)
        game::state::SaveDataManager::LoadGameData();

    // The catalogues answer the flip core's questions through its hooks; a scene started
    // without them (a test, a reload) makes them from their templates.
    if (!FlipHooks().coinIndexOf) {
        if (engine::scene::Templates::Has(coinPicker))
            engine::scene::Templates::Instantiate(coinPicker);
        else
            engine::core::LogError("no coin catalogue and no template \"" + coinPicker + "\"");
    }
    if (!FlipHooks().floorName) {
        if (engine::scene::Templates::Has(envPicker))
            engine::scene::Templates::Instantiate(envPicker);
        else
            engine::core::LogError("no environment catalogue and no template \"" + envPicker +
                                   "\"");
    }

    if (engine::scene::Object* coin = flipObject.Get()) {
        startPosition = coin->transform().position();
        startRotation = coin->transform().rotation();
    }
    // Multi-touch stays off: the input module tracks the first finger only.
}

void CoinSceneManager::Start() {
    // The screen may sleep soon after the last touch: nothing happens in the scene between
    // flips that needs the screen on.
    if (setScreenSleepTimeout)
        setScreenSleepTimeout(screenSleepSeconds);
    curState = GameState::FLIP;

    if (GameData::onboardingComplete != 0) {
        if (GameData::termsAccepted == 1) {
            const int index = CatalogueIndex(GameData::curCoinID);
            GameData::curCoinIndex = index < 0 ? 0 : index;
        } else {
            StartRoutine(OpenPrivacyPolicyNextFrame());
        }
    } else {
        Notify(FlipStep::SCENE_STARTED_FIRST_RUN);
        ChooseFirstCoin();
        if (GameData::termsAccepted != 1)
            StartRoutine(OpenPrivacyPolicyNextFrame());
    }

    // Floor, environment and the coin list come first, then the graphics level starts
    // settling; the catalogues and graphics detection subscribe in that order.
    FlipEvents().sceneStarting.Emit();
    ChangeCoin(GameData::curCoinIndex, true);

    if (engine::scene::Object* effect = watch->windPFX.Get())
        effect->transform().SetLocalScale(glm::vec3(windEffectScale));
    FlipEvents().graphicsStarting.Emit();

    StartRoutine(WaitToContinue());
}

void CoinSceneManager::ChooseFirstCoin() {
    const std::string& language = GameData::curLanguage;
    std::string id;
    if (language == "ja")
        id = japaneseStartCoin;
    else if (language == "zh-CN" || language == "zh-TW")
        id = chineseStartCoin;
    else
        id = GameData::startingCoin.empty() ? std::string(fallbackStartCoin)
                                            : GameData::startingCoin;
    const int index = CatalogueIndex(id);
    if (index >= 0) {
        GameData::curCoinIndex = index;
        return;
    }
    FlipEvents().startingCoinMissing.Emit(id);
    GameData::curCoinIndex = std::max(0, CatalogueIndex(fallbackStartCoin));
}

Routine CoinSceneManager::OpenPrivacyPolicyNextFrame() {
    FlipEvents().privacyPolicyNeeded.Emit();
    co_await engine::routine::NextFrame{};
    FlipEvents().privacyPolicyWindowDue.Emit();
}

Routine CoinSceneManager::WaitToContinue() {
    while (true) {
        co_await EndOfFrame{};
        if (graphicsSet && GameData::termsAccepted != 0 && initCoinLoaded) {
            if (Coin* coin = CurrentCoin(); coin && coin->orientation) {
                glm::vec3 euler = engine::core::EulerFromQuat(coin->Rotation());
                euler.y += 180.0f;
                SetCoinRotation(*coin, engine::core::QuatFromEuler(euler));
            }
            FlipEvents().sceneReady.Emit();
            co_return;
        }
        if (startCoinChanged) {
            initCoinLoaded = false;
            startCoinChanged = false;
            ChangeCoin(std::max(0, CatalogueIndex(startingCoin)), true);
        }
    }
}

void CoinSceneManager::Update() {
    // The finger first, then the phone's tilt, every frame.
    touch->HandleTouchInput();
    if (!engine::input::Input::hasAccelerometer())
        return;
    const glm::vec3 reading = engine::input::Input::acceleration();
    if (GameData::tiltViewEnabled == 1)
        camera->GetAccelInput(reading.x, reading.y, reading.z);
    if (GameData::accelerometerEnabled == 1)
        accelerometer->AccelerometerUpdate(reading);
}

// [SECTION] Launch, reveal, readiness

void CoinSceneManager::FlipCoin(float strengthParam, float torqueParam, float xParam) {
    if (isFlipping || !isFlipReady)
        return;
    // A broken reading upstream must not reach the physics: one bad value spreads to the
    // whole body and never comes to rest.
    if (!std::isfinite(strengthParam) || !std::isfinite(torqueParam) || !std::isfinite(xParam)) {
        engine::core::LogWarning(
            "FlipCoin: launch values not finite (" + std::to_string(strengthParam) + ", " +
            std::to_string(torqueParam) + ", " + std::to_string(xParam) + "); no launch");
        return;
    }
    Coin* coin = CurrentCoin();
    if (!coin) {
        engine::core::LogError("FlipCoin: no coin body to flip");
        return;
    }
    Notify(FlipStep::FLIP);

    const bool heads = coin->IsHeadsUp();

    // A random start face: turn the coin over where it lies.
    if (Random::Range(0, 2) == 1) {
        glm::vec3 euler = engine::core::EulerFromQuat(coin->Rotation());
        euler.x += 180.0f;
        if (!coin->orientation)
            euler.y += 180.0f;
        SetCoinRotation(*coin, engine::core::QuatFromEuler(euler));
    }

    camera->camState = CameraState::LIFTOFF;
    camera->targetDistance = camera->airDistance;
    camera->camHeldStill = false;

    coin->Flick(strengthParam);

    // The launch is tuned on the reference coin. Any other coin leaves the thumb at the same
    // speed, struck at the same share of its radius and spun as fast: its impulse grows with
    // its mass, the strike's lever with its size, and the spin with its inertia (mass times
    // size squared; the swipe's torque already carries one factor of size). Without this a
    // heavy coin (a 27 g dollar is five times the quarter) only hops.
    const float massShare = coin->rb ? coin->rb->mass() / referenceCoinMass : 1.0f;
    const float sizeShare = coin->transform().localScale().x;
    const float lift = Random::Range(minLift, maxLift);
    const float viewYaw = camera->currentRotationAngle;
    const glm::vec3 impulse =
        engine::core::TurnAboutVertical(glm::vec3(xParam, lift, 0.0f), viewYaw) * strengthParam *
        massShare;

    // Struck off-centre the coin tumbles end over end; which way depends on the face up, so
    // that heads and tails tumble alike as seen from the camera.
    const float side = (!coin->orientation && heads) ? -1.0f : 1.0f;
    const float cameraYaw = engine::core::Yaw(camera->transform().rotation());
    const glm::vec3 point =
        coin->Position() +
        engine::core::TurnAboutVertical(
            glm::vec3(0.0f, yDistTest, side * zDistTest) * sizeShare, cameraYaw);

    const float spin =
        (Random::Range(0, 2) == 0 ? torqueParam : -torqueParam) * massShare * sizeShare;
    if (coin->rb) {
        coin->rb->AddForceAtPosition(impulse, point, engine::physics::ForceMode::IMPULSE);
        coin->rb->AddTorque(glm::vec3(0.0f, spin, 0.0f), engine::physics::ForceMode::IMPULSE);
    }
    // The camera switches the collider back on once the coin starts to come down, so a
    // launch from the floor is not caught by the floor at once; meanwhile the coin is
    // lifted as far as its rim would go into the floor on the way up.
    if (coin->basicCollider)
        coin->basicCollider->SetEnabled(false);
    coin->ClearLaunch();

    isFlipping = true;
    isFlipReady = false;
    ++flipsLaunched;
    watch->Watch();
    FlipEvents().launched.Emit();
}

void CoinSceneManager::AccelFlipComplete(glm::vec3 deltaAcceleration) {
    accelerometer->LaunchFromFlick(deltaAcceleration);
}

void CoinSceneManager::FlipSettled(bool heads) {
    RevealHeadsOrTails(heads);
    isFlipping = false;
    StartRoutine(EndFlipDelay());

    // The camera turns to read the face upright, as a person turns their head to read a
    // coin: the face's own up, not the coin's Euler yaw, which leaves out its roll.
    if (Coin* coin = CurrentCoin())
        camera->CoinFinished(coin->ReadingYaw());
}

void CoinSceneManager::RevealHeadsOrTails(bool heads) {
    if (fastForward->fastForwardEnabled)
        fastForward->EndTimeWarp();

    game::state::SaveData* save = GameData::saveData.get();
    if (heads) {
        ++headsInARow;
        tailsInARow = 0;
        if (save && headsInARow > save->mostHeadsInARow)
            save->mostHeadsInARow = headsInARow;
    } else {
        ++tailsInARow;
        headsInARow = 0;
        if (save && tailsInARow > save->mostTailsInARow)
            save->mostTailsInARow = tailsInARow;
    }

    if (Coin* coin = CurrentCoin())
        coin->headsUp = heads;
    game::state::SaveDataManager::AddCoinFlipped(heads);
    FlipEvents().revealed.Emit(heads, watch->hasWindBlew);
    watch->hasWindBlew = false;
}

Routine CoinSceneManager::EndFlipDelay() {
    co_await Seconds{endFlipDelaySeconds};
    FlipEvents().resultShown.Emit(CurrentCoin() ? CurrentCoin()->headsUp : true);
    ReadyForNextFlip();
    Notify(FlipStep::FLIP_END);
}

void CoinSceneManager::ReadyForNextFlip() {
    isFlipReady = false;
    if (GameData::onboardingComplete == 1 && GameData::appRatePromptedCount < 1) {
        appRatePromptedThisSession = true;
        isFlipReady = true;
        FlipEvents().ratePromptDue.Emit();
        return;
    }
    if (isFirstFlip) {
        // Onboarding makes the coin ready when its next step is shown.
        isFirstFlip = false;
        return;
    }
    isFlipReady = true;
    FlipEvents().ready.Emit();
}

// [SECTION] View changes and the other operations

void CoinSceneManager::SetView(GameState next) {
    const GameState previous = curState;
    curState = next;
    if (previous != next)
        FlipEvents().viewChanged.Emit(previous, next);
}

void CoinSceneManager::CoinTapped() {
    if (coinTapDisabled)
        return;
    Notify(FlipStep::INSPECT);
    curState = GameState::COIN;
    ResetBackgroundLoadQueue();
    isFlipReady = false;

    Coin* coin = CurrentCoin();
    coinSelectBGActive = true;
    if (engine::scene::Object* backdrop = coinSelectBG.Get(); backdrop && coin) {
        const glm::vec3 p = coin->Position();
        backdrop->transform().SetPosition(glm::vec3(p.x, coinSelectBGHeight, p.z));
    }
    if (coin)
        coin->SetInspectMode(true);
    camera->camState = CameraState::COINSELECT;
    camera->SetDOFEnabled(false);
    FlipEvents().viewChanged.Emit(GameState::FLIP, GameState::COIN);
}

void CoinSceneManager::EnvSwiped() {
    isFlipReady = false;
    Notify(FlipStep::OPEN_ENV);
    curState = GameState::ENV;
    ResetBackgroundLoadQueue();
    if (engine::scene::Object* hitbox = envBackExtendedHitbox.Get())
        hitbox->SetActive(true);
    camera->camState = CameraState::ENVSELECT;
    if (CameraTracker* tracker = cameraTracker.Get())
        tracker->SetEnvMode(true);
    // The catalogue, the chooser panel (its "EnvMenuIn" animation), the menus and the
    // result label follow the view.
    FlipEvents().viewChanged.Emit(GameState::FLIP, GameState::ENV);
}

void CoinSceneManager::BackButtonPressed() {
    switch (curState) {
        case GameState::FLIP:
            MinimizeAndroid();
            break;
        case GameState::ENV: {
            isFlipReady = true;
            haptics->MenuOut();
            camera->camState = CameraState::FINISHIED;
            camera->SetDOFEnabled(true);
            if (const Coin* coin = CurrentCoin())
                camera->targetRotationAngle = coin->ReadingYaw();
            if (CameraTracker* tracker = cameraTracker.Get())
                tracker->SetEnvMode(false);
            curState = GameState::FLIP;
            if (engine::scene::Object* hitbox = envBackExtendedHitbox.Get())
                hitbox->SetActive(false);
            FlipEvents().viewChanged.Emit(GameState::ENV, GameState::FLIP);
            ReadyForNextFlip();
            Notify(FlipStep::LEAVE_ENV);
            break;
        }
        case GameState::COIN:
            // A page opened from the coin view (the coin list) closes first.
            if (FlipHooks().interfaceTakesBackKey.Ask(false))
                break;
            Notify(FlipStep::LEAVE_INSPECT);
            camera->camState = CameraState::FINISHIED;
            camera->SetDOFEnabled(true);
            curState = GameState::FLIP;
            coinSelectBGActive = false;
            // The coin settles back and runs the readiness step when it lies down again.
            if (Coin* coin = CurrentCoin())
                coin->SetInspectMode(false);
            FlipEvents().viewChanged.Emit(GameState::COIN, GameState::FLIP);
            break;
        case GameState::MENU:
            // The open page steps back.
            FlipHooks().interfaceTakesBackKey.Ask(false);
            break;
    }
}

void CoinSceneManager::SideUpButtonPressed(bool heads) {
    if (Coin* coin = CurrentCoin())
        coin->RotateToSide(heads);
    FlipEvents().sideChosen.Emit(heads);
}

void CoinSceneManager::CoinPressed(int id) {
    // The coin list closes itself before it asks for the coin.
    ChangeCoin(id, false);
}

void CoinSceneManager::SetAccelerometerOn(int lvl) {
    GameData::accelerometerEnabled = lvl;
    GameData::SaveAccelerometerSettings();
}

void CoinSceneManager::SetStartingCoin(const std::string& sc) {
    if (GameData::onboardingComplete != 0)
        return;
    if (FlipHooks().onboardingBegun.Ask(false))
        return;
    startingCoin = sc;
    int id = CatalogueIndex(sc);
    if (id < 0)
        id = std::max(0, CatalogueIndex(fallbackStartCoin));
    if (id != GameData::curCoinIndex)
        startCoinChanged = true;
}

void CoinSceneManager::CheckForUpdate(const std::string& liveVer) {
    if (liveVer != GameData::ver && liveVer != GameData::checkedVer)
        StartRoutine(UpdatePromptRoutine());
}

Routine CoinSceneManager::UpdatePromptRoutine() {
    while (true) {
        co_await EndOfFrame{};
        if (GameData::onboardingComplete != 0 && isFlipReady &&
            !FlipHooks().onboardingBegun) {
            FlipEvents().updatePromptDue.Emit();
            co_return;
        }
    }
}

void CoinSceneManager::StartBackgroundLoading() {
    FlipHooks().startBackgroundLoading.Ask(false);
}

void CoinSceneManager::ResetBackgroundLoadQueue() {
    FlipHooks().reprioritizeLoading.Ask(false, curState);
}

void CoinSceneManager::MinimizeAndroid() {
    ++minimizeCount;
    engine::core::LogInfo("back key in the flip view: sending the app to the background");
    if (sendToBackground)
        sendToBackground();
}

void CoinSceneManager::DudFlip() {
    if (!isFlipReady)
        return;
    if (Coin* coin = CurrentCoin(); coin && coin->rb)
        coin->rb->AddForce(dudImpulse * (coin->rb->mass() / referenceCoinMass),
                           engine::physics::ForceMode::IMPULSE);
}

}  // namespace game::flip
