#pragma once
// The flip scene's controller. It brings the scene up (also when started without the boot
// scene), owns the scene's view state, turns a finished gesture into the launch of the coin
// body, watches the coin after every physics step until it lies still and flat (blowing a
// coin that stays on its edge over with gusts of wind), reveals and records the result, and
// moves the scene between the flip view, the coin view, the environment chooser and the
// menu. It also reads the finger and the back key every frame and drives fast forward.

#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/curve.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_handle.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/flip/camera_tracker.h"
#include "game/flip/flip_events.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

using tuning::Tuning;
class Coin;

/// The single controller of the flip scene.
class CoinSceneManager : public engine::scene::Component {
  public:
    // --- Fields, in the order the scene documents them ---
    /// The camera adds its recording zoom in the coin view while this is on.
    bool recMode = true;
    /// While on, analytics logs no events (user properties are still set).
    bool debugMode = true;
    /// The one live controller; set in Awake, cleared in OnDestroy.
    static inline CoinSceneManager* instance = nullptr;
    GameState curState = GameState::FLIP;
    /// The current coin body; replaced whole by the coin catalogue when the coin changes.
    engine::scene::Ref<engine::scene::Object> flipObject;
    /// A launched flip is being watched.
    bool isFlipping = false;
    /// A new flip may be launched.
    bool isFlipReady = false;
    /// The camera's tracked point, raised while the environment chooser is open.
    engine::scene::Ref<CameraTracker> cameraTracker;
    /// The environment chooser panel and its enlarged back area.
    engine::scene::Ref<engine::scene::Object> envMenu;
    engine::scene::Ref<engine::scene::Object> envBackExtendedHitbox;
    /// Show the result label after a flip (the options page sets it).
    bool showResult = true;
    /// Backdrop under the inspected coin; its "Active" flag is coinSelectBGActive.
    engine::scene::Ref<engine::scene::Object> coinSelectBG;
    bool coinSelectBGActive = false;
    /// The current touch at its start and at its last event (screen pixels).
    glm::vec2 touchStartPos{0.0f, 0.0f};
    glm::vec2 lastTouchPos{0.0f, 0.0f};
    /// Longest touch (seconds) that counts as a tap.
    float tapTimeThreshold = 0.3f;
    /// Game time at which the current touch began.
    float touchDowntime = FLT_MAX;
    /// Longest travel (pixels) that counts as a tap.
    float fingerSlipThreshold = 8.0f;
    /// Templates used at wake when no environment or coin catalogue exists yet.
    std::string envPicker = "EnvironmentPicker";
    std::string coinPicker = "CoinPicker";
    /// Onboarding's guided first flip: the readiness step after it leaves the coin unready.
    bool isFirstFlip = false;
    /// A tap counts as a tap even while no flip is ready.
    bool tapOnlyEnabled = false;
    /// Touching the screen does not freeze the camera.
    bool camHoldDisabled = false;
    /// A tap does not open the coin view.
    bool coinTapDisabled = false;
    /// Strength factor of the next gust; grows by 0.2 per gust, back to 0.1 at each reveal.
    float windFails = 0.1f;
    /// A gust is in progress: the rest check waits.
    bool waitingForWind = false;
    /// Name of the clip played on the menu's audio source at the start of each gust.
    std::string windSound = "wind";
    /// A gust blew during the current flip (read by analytics at the reveal).
    bool hasWindBlew = false;
    /// Streaks since the scene started (not stored; the record streaks are).
    std::int32_t headsInARow = 0;
    std::int32_t tailsInARow = 0;
    /// The wind effect, placed at each gust's start looking along it.
    engine::scene::Ref<engine::scene::Object> windPFX;
    /// Times the wind effect was cleared and played (the renderer plays the particles).
    int windPFXPlays = 0;
    /// A touch that began outside the user interface is down.
    bool touchIsDown = false;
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
    /// Fast forward: the ramp shapes (input 0..1, output 0..1), the running ramps, and the
    /// tunables (time scale at full speed, ramp lengths, physics steps outside and during).
    engine::core::Curve timeWarpIn = engine::core::Curve::EaseInOut();
    engine::core::Curve timeWarpOut = engine::core::Curve::EaseInOut();
    engine::routine::RoutineHandle timeWarpInRoutine;
    engine::routine::RoutineHandle timeWarpOutRoutine;
    float maxWarpSpeed = 3.6f;
    float timeWarpInLength = 0.2f;
    float timeWarpOutLength = 0.05f;
    float normalTimeStep = 0.002f;
    float warpingTimeStep = 0.006f;
    /// The user's fast-forward option.
    bool fastForwardEnabled = false;
    /// The trail effect following the coin (rebound to each new coin body).
    engine::scene::Ref<engine::scene::Object> coinTrailFX;
    /// The rate prompt was shown since the app started.
    bool appRatePromptedThisSession = false;
    /// Offset of the launch impulse's point from the coin's centre: up, and along the
    /// camera's view. An off-centre impulse makes the coin tumble end over end.
    float yDistTest = 0.0f;
    float zDistTest = 0.0f;

    /// Flips launched since wake (each FlipCoin that passed its readiness test).
    int flipsLaunched = 0;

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
    /// that opens sets MENU, and FLIP again when it closes).
    void SetView(GameState next);
    /// A side button of the coin view: turns the coin to that face.
    void SideUpButtonPressed(bool heads);
    /// A coin chosen in the coin list.
    void CoinPressed(int id);
    /// The tilt-flick option: stores it.
    void SetAccelerometerOn(int lvl);
    /// Remote configuration's suggested first coin (ignored once onboarding began).
    void SetStartingCoin(const std::string& sc);
    /// Remote configuration's live version: offers the update once the coin is ready.
    void CheckForUpdate(const std::string& liveVer);
    /// The graphics level is settled.
    void GraphicsDetectFinished() { graphicsSet = true; }
    /// The physics steps of the graphics level: outside and during fast forward. Takes
    /// effect at the next change of speed.
    void SetPhysicsSteps(float normal, float warping) {
        normalTimeStep = normal;
        warpingTimeStep = warping;
    }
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
    /// Reveals a coin that came to rest flat: streaks, history, label, analytics, save.
    void RevealHeadsOrTails(bool heads);
    /// The rest check run after every physics step while a flip is watched.
    void CheckFlippingStatus();

    // Touch dispatch and fast forward.
    /// Reads the first touch and the back key; run every frame.
    void HandleTouchInput();
    /// True when the user interface is under the first touch (or under (0, 0) without one).
    bool IsPointerOverUIObject() const;
    void OnTouchDown(glm::vec2 touchPos);
    void OnTouchStationary(glm::vec2 touchPos);
    void OnTouchMoved(glm::vec2 touchPos);
    void OnTouchUp(glm::vec2 touchPos);
    void OnTouchCanceled(glm::vec2 touchPos);
    /// Fast forward on: the faster physics step and the speed-up ramp.
    void StartTimeWarp();
    /// Fast forward off: the normal physics step and the slow-down ramp.
    void EndTimeWarp();

    /// Copies the scene's tunables (the keys are the field names).
    void ApplyTuning(const Tuning& tuning);

    /// The Coin component of the current coin body, nullptr when there is none.
    Coin* CurrentCoin() const;
    /// Times MinimizeAndroid asked to send the app to the background.
    int minimizeCount = 0;
    /// How this platform sends the app to the background (the desktop app minimises its
    /// window); headless there is nothing to send.
    static inline std::function<void()> sendToBackground;
    /// How this platform lets the screen go dark after that many seconds without a touch;
    /// the scene asks for 30 s when it starts. Headless there is no screen.
    static inline std::function<void(float)> setScreenSleepTimeout;
    /// The user interface's ray cast at a screen point: true when an interface element is
    /// there. The interface installs it; while none is installed nothing is hit.
    static inline std::function<bool(glm::vec2)> uiRaycast;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::routine::Routine WaitToContinue();
    engine::routine::Routine FlipWatch();
    engine::routine::Routine WindGust();
    engine::routine::Routine EndFlipDelay();
    engine::routine::Routine UpdatePromptRoutine();
    engine::routine::Routine OpenPrivacyPolicyNextFrame();
    engine::routine::Routine TimeWarpInRamp();
    engine::routine::Routine TimeWarpOutRamp();
    void ChooseFirstCoin();
    void SetPhysicsStep(float seconds);
    void SetCameraState(int state) const;
    float CoinYaw() const;

    engine::routine::RoutineHandle flipWatchRoutine;
};

}  // namespace game::flip
