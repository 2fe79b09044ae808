#pragma once
// The flip scene's one camera. It follows the tracked point (the CameraTracker, which
// follows the coin smoothly) from a yaw, a horizontal distance and a height that each ease
// toward a target every frame after all other updates. What the targets are depends on the
// camera state: resting follow, lift-off, a swing around the falling coin, an orbit in the
// environment chooser, a view straight down in the coin view, or frozen. The user steers it
// by swiping, by holding a finger down, and by tilting the phone.

#include <glm/glm.hpp>
#include <string>

#include "engine/render/blur_settings.h"
#include "engine/scene/single_instance.h"
#include "engine/scene/ref.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

using tuning::Tuning;

/// What the camera is doing. The first name keeps its historical spelling: other code and
/// saved tweaks refer to it.
enum class CameraState {
    FINISHIED = 0,   ///< Coin resting or flip over: follow, distance eases back to rest.
    LIFTOFF = 1,     ///< Coin flipped and rising: follow from the flight distance.
    DESCENT = 2,     ///< Coin falling: follow closer while swinging around it.
    BEGIN = 3,       ///< Initial and onboarding state; behaves like FINISHIED.
    ENVSELECT = 4,   ///< Environment chooser: slow orbit from a fixed distance.
    COINSELECT = 5,  ///< Coin view: straight down on the coin.
    INTRO = 6,       ///< Tutorial intro: the follow rule alone.
    PAUSED = 7,      ///< Not moved at all.
};

/// The state's name ("DESCENT"), for log lines and test output.
const char* CameraStateName(CameraState state);

/// The camera rig's camera: a component on the camera object, run in LateUpdate.
class CoinCamera : public engine::scene::SingleInstance<CoinCamera> {
  public:

    /// The tuning file the scene reads for the camera rig (under assets/tuning/). Keys are
    /// the field names; the trackers' keys start with "cameraTracker." and
    /// "introCameraTracker.".
    static constexpr const char* TUNING_FILE = "coin_camera.txt";

    /// The lens the flip view is drawn with: vertical field of view in degrees and the near
    /// clip distance in world units. The coin view keeps the whole coin inside it; the flip
    /// view's renderer draws with these (its test checks they agree).
    static constexpr float lensFieldOfView = 50.0f;
    static constexpr float lensNearClip = 0.05f;
    /// The coin view keeps this share of the narrower half of the view round the coin's
    /// bounding sphere free, so a spin of the finger never takes the rim off screen.
    static constexpr float coinViewMargin = 1.05f;

    CoinCamera() = default;
    /// Takes the scene's values before waking: AddComponent<CoinCamera>(tuning).
    explicit CoinCamera(const Tuning& tuning) { ApplyTuning(tuning); }
    /// Overwrites the tunables that tuning has a good value for; the rest keep theirs.
    void ApplyTuning(const Tuning& tuning);

    // State and tunables: the view state first, then distances, heights and rates.
    CameraState camState = CameraState::BEGIN;
    float defaultHeight = 0.67f;
    float targetDistance = 10.0f;
    float defaultDist = 10.0f;
    float airDistance = 10.0f;
    float adjustedDistance = 10.0f;
    float adjustedHeight = 0.67f;
    float distanceDamping = 1.0f;
    float heightDamping = 1.0f;
    float targetRotationAngle = 0.0f;
    float currentRotationAngle = 0.0f;
    float currentDistance = 10.0f;
    float lastTargetY = 0.0f;
    /// The coin body on screen (its local x scale sizes the view).
    engine::scene::Ref<engine::scene::Object> coin;
    /// The tracked point: the CameraTracker's object.
    engine::scene::Ref<engine::scene::Object> target;
    /// The IntroCameraTracker's object, tracked instead of target in INTRO.
    engine::scene::Ref<engine::scene::Object> introTarget;
    int menuLevel = 0;
    float menuHeight = 10.0f;
    float swipeDownCamSpeed = 0.0f;
    float swipeSidewaysCamSpeed = 0.0f;
    float maxCamHoldDist = 1.2f;
    bool camHeldStill = false;
    float accelXVal = 0.0f;
    float accelYVal = 0.0f;
    float minAccelView = 0.0f;
    float maxAccelView = 1.0f;
    float minAccelViewTarget = 0.0f;
    float maxAccelViewTarget = 0.0f;
    glm::vec3 rawAccel{0.0f};
    glm::vec3 smoothAccel{0.0f};
    float smoothSpeed = 5.0f;
    float recZoom = 0.0f;
    /// The reveal: the camera closes in to this distance (for a coin of scale 1) while the
    /// result shows, holds it this long (seconds), then eases back to the resting view.
    float revealDistance = 3.0f;
    float revealHoldSeconds = 2.0f;
    /// Seconds the reveal's close view still holds (0 once it eases back out).
    float revealHoldLeft = 0.0f;

    // Screen effects: the camera's record of what the effects should be. The flip view's
    // renderer reads the menu blur from here; its depth of field follows the graphics level
    // and focuses on the coin in every view (the inspection view included), so it does not
    // read dofEnabled.
    /// Depth of field on (the flip view) or off (the coin view).
    bool dofEnabled = true;
    /// The menu blur is shown.
    bool blurScreen = false;
    /// The full-screen blur's settings; its enabled flag is switched with blurActive.
    engine::render::BlurSettings blurSettings;
    /// The blur effect is active in the camera's profile.
    bool blurActive = false;

    /// The flip launched: stop holding, state LIFTOFF, pull back to the flight distance.
    void CoinLiftOff();
    /// The flip is revealed: state FINISHED (also ending a descent whose tracked point never
    /// rose again), the yaw turns toward finishedAngle (the one that reads the face that
    /// landed up upright) and the distance closes in to the reveal's for a while.
    void CoinFinished(float finishedAngle);
    /// Freezes the view where it is (a finger went down while a flip is possible).
    void StartCamHold();
    /// Swipe steering by one finger movement diff (pixels); only while a flip is possible.
    void SwipeMoveTest(glm::vec2 diff);
    /// Environment chooser view.
    void SetEnvMode();
    /// Coin view, depth of field off.
    void SetCoinMode();
    /// Flip view, depth of field on.
    void SetMainMode();
    /// Onboarding's state.
    void BeginOnboarding();
    /// Holds the camera still while graphics detection measures.
    void PauseForGraphicsDetect();
    /// Starts the tutorial's intro: state INTRO from high up and far out.
    void BeginIntro();
    /// End of the tutorial's intro; the next state is set by whoever ends it.
    void EndIntro() {}
    /// Recomputes adjustedDistance and adjustedHeight from the coin body's scale.
    void GetAdjustedDistance();
    /// Tilt view input: one accelerometer reading (in g), every frame while the setting is on.
    void GetAccelInput(float x, float y, float z);
    /// Drops the tilt offsets (the tilt view setting changed).
    void ResetAccelInput();
    /// Menu depth kept in step with the panels.
    void MoveUpMenuLevel(int amt) { menuLevel += amt; }
    void MoveDownMenuLevel(int amt) { menuLevel -= amt; }
    void MoveToMenuLevel(int lvl) { menuLevel = lvl; }
    /// Depth of field on or off.
    void SetDOFEnabled(bool enabled);
    /// The full-screen menu blur on and off.
    void StartBlur();
    void EndBlur();
    /// Re-reads the post-processing profile after a graphics level change.
    void UpdateDOF();
    /// Developer tools: parse the text and set the blur's downsample (integer), size
    /// (decimal) or iteration count (integer); bad text is logged and changes nothing.
    void TestAdjustBlurDownsample(const std::string& text);
    void TestAdjustBlurSize(const std::string& text);
    void TestAdjustBlurIterations(const std::string& text);

    /// Height above the coin's centre from which the coin view holds the coin's bounding
    /// sphere (at any spin) inside a view of that aspect (width / height) with the margin.
    float CoinViewFitHeight(float aspect) const;

    /// The point the camera looks at this frame (introTarget in INTRO when set, else
    /// target); the camera's own position when neither exists.
    glm::vec3 TrackedPosition() const;

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void FollowRule(float dt, glm::vec3 tracked);
    void StateSwitch(glm::vec3 tracked);
    void CoinSelectView(float dt, glm::vec3 tracked);
    void EnvSelectView(float dt, glm::vec3 tracked);
    // Step P: stand currentDistance back from tracked along the yaw, at height y, looking at it.
    void Place(glm::vec3 tracked, float y);
    float CoinScale() const;
};

/// Adds the camera to object with the scene's tunables and returns it.
CoinCamera* AddCoinCamera(engine::scene::Object& object, const Tuning& tuning);

/// Creates the whole rig in the current world: objects "Main Camera" (CoinCamera),
/// "CameraTracker" and "IntroCameraTracker", wired to each other, each with its tuning.
/// The coin's hand-over still sets CoinCamera::coin and CameraTracker::target. Returns the
/// camera (nullptr with a log line when there is no world).
CoinCamera* CreateCameraRig(const Tuning& tuning);

}  // namespace game::flip
