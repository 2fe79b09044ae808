#pragma once
// The flip scene's controller. It brings the scene up (also when started without the boot
// scene), owns the scene's view state, turns a finished gesture into the launch of the coin
// body, reveals and records the result, and moves the scene between the flip view, the coin
// view, the environment chooser and the menu.
//
// Three components live beside it on its object: FlipTouchDispatch (the finger and the back
// key, driven from this controller's Update), FastForward (the speed-up while a finger is
// held) and FlipWatch (the rest check after every physics step, and the wind). What happens
// is announced on FlipEvents(); what the controller must know from the layers above (the
// catalogue, the interface's back key, onboarding) it asks through FlipHooks().

#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/routine/routine.h"
#include "engine/routine/routine_handle.h"
#include "engine/scene/single_instance.h"
#include "engine/scene/ref.h"
#include "game/flip/camera_tracker.h"
#include "game/flip/flip_events.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

using tuning::Tuning;
class AccelerometerManager;
class Coin;
class CoinCamera;
class FastForward;
class HapticsManager;
class FlipTouchDispatch;
class FlipWatch;

/// The single controller of the flip scene.
class CoinSceneManager : public engine::scene::SingleInstance<CoinSceneManager> {
  public:

    // --- View and flip state ---
    GameState curState = GameState::FLIP;
    /// The current coin body; replaced whole by the coin catalogue when the coin changes.
    engine::scene::Ref<engine::scene::Object> flipObject;
    /// A launched flip is being watched.
    bool isFlipping = false;
    /// A new flip may be launched.
    bool isFlipReady = false;
    /// Flips launched since wake (each FlipCoin that passed its readiness test).
    int flipsLaunched = 0;
    /// Streaks since the scene started (not stored; the record streaks are).
    std::int32_t headsInARow = 0;
    std::int32_t tailsInARow = 0;

    // --- Scene objects ---
    /// The camera's tracked point, raised while the environment chooser is open.
    engine::scene::Ref<CameraTracker> cameraTracker;
    /// The environment chooser panel and its enlarged back area.
    engine::scene::Ref<engine::scene::Object> envMenu;
    engine::scene::Ref<engine::scene::Object> envBackExtendedHitbox;
    /// Backdrop under the inspected coin; its "Active" flag is coinSelectBGActive.
    engine::scene::Ref<engine::scene::Object> coinSelectBG;
    bool coinSelectBGActive = false;
    /// The trail effect following the coin (rebound to each new coin body).
    engine::scene::Ref<engine::scene::Object> coinTrailFX;
    /// Templates used at wake when no environment or coin catalogue exists yet.
    std::string envPicker = "EnvironmentPicker";
    std::string coinPicker = "CoinPicker";

    // --- Options and switches ---
    /// The camera adds its recording zoom in the coin view while this is on.
    bool recMode = true;
    /// While on, analytics logs no events (user properties are still set).
    bool debugMode = true;
    /// Show the result label after a flip (the options page sets it).
    bool showResult = true;
    /// Onboarding's guided first flip: the readiness step after it leaves the coin unready.
    bool isFirstFlip = false;
    /// A tap counts as a tap even while no flip is ready.
    bool tapOnlyEnabled = false;
    /// Touching the screen does not freeze the camera.
    bool camHoldDisabled = false;
    /// A tap does not open the coin view.
    bool coinTapDisabled = false;
    /// Offset of the launch impulse's point from the coin's centre: up, and along the
    /// camera's view. An off-centre impulse makes the coin tumble end over end.
    float yDistTest = 0.0f;
    float zDistTest = 0.0f;
    /// Mass of the reference coin, whose body the launch is tuned on: another coin's launch
    /// scales with its mass and size against it.
    float referenceCoinMass = 1.0f;

    // --- Start-up ---
    /// Coin suggested by remote configuration.
    std::string startingCoin;
    /// Pose of the first coin body at wake; the first coin loaded is placed there.
    glm::vec3 startPosition{0.0f, 0.0f, 0.0f};
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// The first coin body of this scene has been loaded and placed.
    bool initCoinLoaded = false;
    /// The graphics level has been settled.
    bool graphicsSet = false;
    /// Remote configuration asked for another first coin while the scene was starting.
    bool startCoinChanged = false;
    /// The rate prompt was shown since the app started.
    bool appRatePromptedThisSession = false;
    /// Times MinimizeAndroid asked to send the app to the background.
    int minimizeCount = 0;

    // --- Operations ---
    /// Launches the coin with a launch strength, a spin impulse and a sideways aim.
    /// Ignored unless not flipping and flip-ready.
    void FlipCoin(float strengthParam, float torqueParam, float xParam);
    /// Launches the coin from a flick of the phone with that change of acceleration.
    void AccelFlipComplete(glm::vec3 deltaAcceleration);
    /// A downward swipe: opens the environment chooser.
    void EnvSwiped();
    /// A tap on the coin in the flip view: opens the coin view.
    void CoinTapped();
    /// Steps back one view (back key, a tap in the coin view).
    void BackButtonPressed();
    /// Sets the view state and announces a change on FlipEvents().viewChanged (a menu page
    /// that opens sets MENU, and the view it returns to when it closes).
    void SetView(GameState next);
    /// A side button of the coin view: turns the coin to that face.
    void SideUpButtonPressed(bool heads);
    /// A coin chosen in the coin list (which closes itself first).
    void CoinPressed(int id);
    /// The tilt-flick option: stores it.
    void SetAccelerometerOn(int lvl);
    /// Remote configuration's suggested first coin (ignored once onboarding began).
    void SetStartingCoin(const std::string& sc);
    /// Remote configuration's live version: offers the update once the coin is ready.
    void CheckForUpdate(const std::string& liveVer);
    /// The graphics level is settled.
    void GraphicsDetectFinished() { graphicsSet = true; }
    /// The physics steps of the graphics level, outside and during fast forward.
    void SetPhysicsSteps(float normal, float warping);
    /// The first coin body has been loaded and placed.
    void InitCoinLoaded() { initCoinLoaded = true; }
    /// Queues every coin and environment for background loading and starts the loader.
    void StartBackgroundLoading();
    /// Refills the background queue, the view's own kind of asset first.
    void ResetBackgroundLoadQueue();
    /// Sends the app to the background (the back key in the flip view).
    void MinimizeAndroid();
    /// A small hop at the coin's centre; not a flip (nothing is watched or counted).
    void DudFlip();
    /// The readiness step after a flip or a view change.
    void ReadyForNextFlip();
    /// Reveals a coin that came to rest flat: streaks, save, then FlipEvents().revealed.
    void RevealHeadsOrTails(bool heads);
    /// The watched coin lies still and flat: reveal, end the flip, turn the camera to it.
    void FlipSettled(bool heads);
    /// The rest check run after every physics step while a flip is watched (FlipWatch).
    void CheckFlippingStatus();
    /// Reads the first touch and the back key (FlipTouchDispatch); run every frame.
    void HandleTouchInput();
    /// Fast forward on and off (FastForward).
    void StartTimeWarp();
    void EndTimeWarp();

    /// Copies the scene's tunables (the keys are the field names).
    void ApplyTuning(const Tuning& tuning);

    /// The Coin component of the current coin body, nullptr when there is none.
    Coin* CurrentCoin() const;
    /// The components beside the controller.
    FlipTouchDispatch& Touch() const { return *touch; }
    FastForward& Speed() const { return *fastForward; }
    FlipWatch& Watch() const { return *watch; }

    /// How this platform sends the app to the background (the desktop app minimises its
    /// window); headless there is nothing to send.
    static inline std::function<void()> sendToBackground;
    /// How this platform lets the screen go dark after that many seconds without a touch;
    /// the scene asks for 30 s when it starts. Headless there is no screen.
    static inline std::function<void(float)> setScreenSleepTimeout;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::routine::Routine WaitToContinue();
    engine::routine::Routine EndFlipDelay();
    engine::routine::Routine UpdatePromptRoutine();
    engine::routine::Routine OpenPrivacyPolicyNextFrame();
    void ChooseFirstCoin();
    float CoinYaw() const;

    FlipTouchDispatch* touch = nullptr;
    FastForward* fastForward = nullptr;
    FlipWatch* watch = nullptr;
    CoinCamera* camera = nullptr;
    AccelerometerManager* accelerometer = nullptr;
    HapticsManager* haptics = nullptr;
};

}  // namespace game::flip
