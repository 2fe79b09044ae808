#pragma once
// Reads the finger's path in the flip view and decides what it was: a swipe up flips the
// coin with a strength, spin and sideways aim taken from the swipe; a swipe down opens the
// environment chooser; a sideways drag orbits the camera. One swipe is tracked at a time,
// so its state is static; the tunables sit on the one instance.
//
// Every point carries the time the finger was there (the input clock's, unscaled), and the
// touch dispatch hands over every sample of a frame, so the analysis reads the same path
// with the same times however slowly the game draws. A swipe that is read and not taken
// says why in the log (too short, too slow, sideways, switched off, coin not ready).

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/single_instance.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

using tuning::Tuning;

/// One point of a swipe: when the finger was there and where.
struct SwipeFrame {
    /// Seconds of unscaled time on the input clock; double, so a duration measured late in
    /// a long session is as exact as one measured at its start.
    double time = 0.0;
    /// Screen pixels, origin at the bottom left.
    glm::vec2 position{0.0f, 0.0f};
};

class SwipeManager : public engine::scene::SingleInstance<SwipeManager> {
  public:
    /// The tuning file the scene reads for this component (under assets/tuning/).
    static constexpr const char* TUNING_FILE = "swipe_manager.txt";

    SwipeManager() = default;
    /// Takes the scene's values before waking (keys are the field names), so Awake copies
    /// the tuned values: AddComponent<SwipeManager>(tuning).
    explicit SwipeManager(const Tuning& tuning) { ApplyTuning(tuning); }
    /// Overwrites the tunables that tuning has a good value for; the rest keep theirs.
    void ApplyTuning(const Tuning& tuning);

    // --- The current swipe (static: one finger, one swipe) ---
    /// Copied from isVerbose at wake; logs the points of a swipe down.
    static inline bool verbose = false;
    /// The recent points of the current swipe (at most swipeFrameLifetime old).
    static inline std::vector<SwipeFrame> swipeFrames;
    /// Per-segment durations (seconds) and lengths (pixels) of the swipe being completed.
    static inline std::vector<float> timeFrames;
    static inline std::vector<float> magFrames;
    /// Input-clock time of the last reset.
    static inline double swipeTime = 0.0;
    /// Reference pixels the finger travelled since the last reset, old points included:
    /// tells a swipe that was too slow from one that was too short.
    static inline float swipePath = 0.0f;
    /// Reference pixels the finger travelled since it went down, in any direction.
    static inline float touchTravel = 0.0f;
    /// The current touch turned the camera with a sideways drag.
    static inline bool touchWentSideways = false;
    /// The current touch already said in the log why it was not taken.
    static inline bool touchRefusalLogged = false;
    /// The last point handled.
    static inline glm::vec2 lastTouchPos{0.0f, 0.0f};
    /// The current swipe is being tracked as upward.
    static inline bool swipingUp = false;
    /// This swipe already produced its result; nothing more until the next reset.
    static inline bool swipeCompleted = false;
    /// 1920 / screen height: turns pixel lengths into lengths on a 1920-pixel-high
    /// reference screen. Set by GetUnit (the menu controller calls it); 0 before.
    static inline float unit = 0.0f;
    /// Touches that start below this height (pixels) are ignored until they end.
    static inline float bottomDeadZone = 0.0f;
    /// The current touch started in the dead zone.
    static inline bool invalidSwipe = false;

    // --- Tunables (the scene sets them; these are the component's own defaults) ---
    bool isVerbose = false;
    /// A swipe up completes during the move once it lasted longer than this (and is long
    /// enough); quicker swipes are scaled up in strength.
    float minSwipeTime = 0.05f;
    /// Reference length that completes a swipe up, and the length of the weakest launch.
    float minSwipeMag = 0.05f;
    /// Reference length that completes a swipe up at once; the length of the strongest.
    float maxSwipeMag = 0.05f;
    float minStrength = 0.3f;
    /// Strongest launch: 3.1, or 6.2 with the extra-strength option (SetExtraStrengthEnabled).
    float maxStrength = 1.7f;
    /// How much the length thresholds drop at touch up.
    float touchUpForgiveness = 20.0f;
    /// Points older than this (seconds) are dropped.
    float swipeFrameLifetime = 0.4f;
    /// Half-width in degrees of the cone of upward directions; narrowed after a sideways drag.
    float swipeUpAngleDiff = 76.0f;
    /// The scene's swipeUpAngleDiff, copied at wake.
    float defaultSwipeUpAngleDiff = 76.0f;
    /// Spin impulse scale.
    float baseTorque = 0.2f;
    /// Lowest random spin factor.
    float minTorque = 0.1f;
    /// Reference length of a swipe down.
    float downSwipeMag = 200.0f;
    /// Pixels: an upward movement below this height restarts the swipe (screen height / 7).
    float screenLowestY = 0.0f;
    /// Gesture switches that onboarding uses to allow only the gesture it teaches.
    bool camMoveEnabled = true;
    bool swipeUpEnabled = true;
    bool swipeDownEnabled = true;
    /// Recent sideways camera movement, capped at 250, decaying by 400 per second.
    float camMoveAmt = 0.0f;
    /// Horizontal pixels of the last sideways drag.
    float lastSideswipeXDiff = 0.0f;

    /// The finger went down at touchPos at time (seconds on the input clock): begin a
    /// swipe (ignored in the dead zone). Without a time: this frame's.
    void StartSwipe(glm::vec2 touchPos, double time);
    void StartSwipe(glm::vec2 touchPos);
    /// The finger moved to touchPos at time: add the point and classify the movement.
    void SwipeMoved(glm::vec2 touchPos, double time);
    void SwipeMoved(glm::vec2 touchPos);
    /// The finger lifted at touchPos at time (not a tap): the swipe's last chance to
    /// complete; a swipe that does not is logged with why.
    void TouchUp(glm::vec2 touchPos, double time);
    void TouchUp(glm::vec2 touchPos);
    /// Forgets the current swipe.
    void ResetSwipe();
    /// maxStrength = 6.2 when on, else 3.1.
    void SetExtraStrengthEnabled(bool on);
    /// Recomputes unit and screenLowestY from the screen height (on every change of it).
    void GetUnit();
    /// Clamps strength to [origMin, origMax] and maps that range linearly onto
    /// [targetMin, targetMax].
    static float FindNewStrength(float strength, float origMin, float origMax, float targetMin,
                                 float targetMax);

    /// Turns the current swipe into a launch (once per swipe, only when the coin is ready).
    void SwipeUpComplete();
    /// Opens the environment chooser (once per swipe, only when the coin is ready).
    void SwipeDownComplete();

    /// The launch a swipe up gives, as SwipeUpComplete computes it from swipeFrames.
    struct Launch {
        float strength = 0.0f;
        float torque = 0.0f;
        /// Sideways aim: +2.2 leaning right, 0 straight up, -2.2 leaning left.
        float x = 0.0f;
        /// The spin factor, 1 for the weakest launch to 5 for the strongest.
        float strMulti = 1.0f;
    };
    /// The launch of the current swipeFrames (fills timeFrames and magFrames, draws the
    /// random spin factor); coinScaleX is the coin body's x scale.
    Launch ComputeLaunch(float coinScaleX);
    /// The last launch computed, for tests and the simulator.
    Launch lastLaunch;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void Restart(glm::vec2 touchPos, double time);
    void AddFrame(glm::vec2 pos, double time);
    void DropOldFrames(double now);
    void Refuse(const std::string& why);
    std::string Refusal(float dy, float length) const;
    float FrameLength() const;
    double FrameDuration() const;
};

}  // namespace game::flip
