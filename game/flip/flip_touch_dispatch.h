#pragma once
// The flip scene's touch dispatch: reads the first finger and the back key every frame (the
// controller's Update drives it) and turns them into the controller's operations: a swipe
// for the gesture analysis, a tap on the coin, a finger spin in the coin view, fast forward
// while a finger is held during a flip, and the back key. A touch that starts on the
// interface (the UI ray cast says so) never reaches the coin.
//
// In the flip view the gesture analysis gets every sample of the finger that the frame
// holds, each with its own time, so a slow frame loses none of a swipe's path; taps are
// timed on the same clock. The coin view's finger spin reads the frame's last position.

#include <cfloat>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/touch.h"
#include "engine/scene/component.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

class CoinCamera;
class CoinSceneManager;
class FastForward;
class SwipeManager;

/// Touch dispatch of the flip scene; lives beside its CoinSceneManager.
class FlipTouchDispatch : public engine::scene::Component {
  public:
    /// The current touch at its start and at its last event (screen pixels).
    glm::vec2 touchStartPos{0.0f, 0.0f};
    glm::vec2 lastTouchPos{0.0f, 0.0f};
    /// Longest touch (seconds) that counts as a tap.
    float tapTimeThreshold = 0.3f;
    /// Input-clock time (unscaled seconds) at which the current touch began.
    float touchDowntime = FLT_MAX;
    /// Longest travel (pixels) that counts as a tap.
    float fingerSlipThreshold = 8.0f;
    /// The flip key (Space, or the gamepad's A): a launch of a strength drawn in this range
    /// and a sideways aim within ±keyFlipAim, as a medium swipe straight up would give.
    float keyFlipMinStrength = 1.2f;
    float keyFlipMaxStrength = 1.6f;
    float keyFlipAim = 0.3f;
    /// A touch that began outside the user interface is down.
    bool touchIsDown = false;

    /// The user interface's ray cast at a screen point: true when an interface element is
    /// there. The interface installs it; while none is installed nothing is hit.
    static inline std::function<bool(glm::vec2)> uiRaycast;

    /// Reads the first touch and the back key; run every frame.
    void HandleTouchInput();
    /// True when the user interface is under the first touch (or under (0, 0) without one).
    bool IsPointerOverUIObject() const;
    /// The finger went down at touchPos at time (seconds on the input clock).
    void OnTouchDown(glm::vec2 touchPos, double time);
    void OnTouchStationary(glm::vec2 touchPos);
    /// The finger moved to touchPos at time; called for each sample of the frame.
    void OnTouchMoved(glm::vec2 touchPos, double time);
    /// The finger lifted at touchPos at time.
    void OnTouchUp(glm::vec2 touchPos, double time);
    void OnTouchCanceled(glm::vec2 touchPos);

    /// Space or A in the flip view: launches the coin when it is ready and the interface
    /// does not keep the key. True when it launched.
    bool HandleFlipKey();

    /// Copies the tunables ("tapTimeThreshold", "fingerSlipThreshold", "keyFlip*").
    void ApplyTuning(const tuning::Tuning& tuning);

  protected:
    void Awake() override;

  private:
    // This frame's moves: each sample in the flip view, the frame's last position elsewhere.
    void MovedThrough(const std::vector<engine::input::TouchSample>& samples, glm::vec2 framePos);

    CoinSceneManager* controller = nullptr;
    FastForward* fastForward = nullptr;
    SwipeManager* swipe = nullptr;
    CoinCamera* camera = nullptr;
};

}  // namespace game::flip
