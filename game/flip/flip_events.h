#pragma once
// What the flip core tells the layers above it, and the few questions it asks them.
//
// The flip core (controller, coin body, gestures, camera) sits at the bottom of the game
// layer and never calls upward. It publishes what happens on FlipEvents(); the result label,
// the history strip, analytics, menus, onboarding, graphics detection and the catalogues
// connect in their Awake and keep the Connection as a member, so a destroyed subscriber is
// never called. Where the flip core needs an answer from above (which catalogue index has
// this coin? does the interface take the back key?), it reads a FlipHook that the answering
// layer installs while it lives; an empty hook gives the stated default.

#include <functional>
#include <string>

#include "engine/core/signal.h"

namespace game::flip {

/// The flip scene's view state.
enum class GameState : int {
    FLIP = 0,  ///< The coin can be flipped.
    ENV = 1,   ///< The environment chooser is open.
    COIN = 2,  ///< The coin is being inspected.
    MENU = 3,  ///< A menu page is open.
};

/// The state's name ("FLIP"), for log lines and test output.
const char* GameStateName(GameState state);

/// How a flip was started.
enum class LaunchKind { SWIPE = 0, ACCELEROMETER = 2 };

/// The gesture that launched a flip.
struct FlipGesture {
    LaunchKind kind = LaunchKind::SWIPE;
    /// Launch strength.
    float strength = 0.0f;
    /// The sideways aim of the launch.
    float aim = 0.0f;
};

/// Steps of the controller that the guided first run follows.
enum class FlipStep {
    SCENE_STARTED_FIRST_RUN,  ///< The scene started and onboarding is not complete.
    FLIP,                     ///< A flip was launched.
    FLIP_END,                 ///< The result of a flip has been shown.
    INSPECT,                  ///< The coin view opened.
    LEAVE_INSPECT,            ///< The coin view closed.
    OPEN_ENV,                 ///< The environment chooser opened.
    LEAVE_ENV,                ///< The environment chooser closed.
};

/// Everything the flip core announces. One set for the process; main thread only.
struct FlipEventSet {
    /// The controller starts: the catalogues put the floor and the environment in place
    /// and fill the coin list; the first coin is put in play right after.
    engine::core::Signal<> sceneStarting;
    /// The first coin is in play: the graphics level starts settling.
    engine::core::Signal<> graphicsStarting;
    /// The first coin is placed, the graphics level settled and the privacy policy
    /// accepted: the scene is ready for play.
    engine::core::Signal<> sceneReady;
    /// The privacy policy must be accepted before the first flip (the automatic graphics
    /// text hides); privacyPolicyWindowDue follows a frame later: open the window.
    engine::core::Signal<> privacyPolicyNeeded;
    engine::core::Signal<> privacyPolicyWindowDue;
    /// A stored or remote starting coin is not in the catalogue.
    engine::core::Signal<std::string> startingCoinMissing;

    /// The coin left the table (the controller's launch passed its readiness test).
    engine::core::Signal<> launched;
    /// A gesture launched that flip (after launched).
    engine::core::Signal<FlipGesture> flipBegan;
    /// The coin came to rest flat: true for heads, and whether a gust had to blow it over.
    /// Streaks and the save are done.
    engine::core::Signal<bool, bool> revealed;
    /// The revealed result is shown, a short delay after the reveal; true for heads.
    engine::core::Signal<bool> resultShown;
    /// A gust starts to blow a coin off its edge; the name of the clip to play.
    engine::core::Signal<std::string> windGust;
    /// The coin fell below the floor and was put back.
    engine::core::Signal<> fellThroughFloor;
    /// The coin may be flipped again.
    engine::core::Signal<> ready;
    /// The first flip-ready moment after onboarding, while no rating was asked: time to ask.
    engine::core::Signal<> ratePromptDue;
    /// A newer version is live and the coin is ready: time to offer the update.
    engine::core::Signal<> updatePromptDue;

    /// The view changed (from, to).
    engine::core::Signal<GameState, GameState> viewChanged;
    /// A side button of the coin view turned the coin: true for heads.
    engine::core::Signal<bool> sideChosen;
    /// Fast forward started while the finger is down.
    engine::core::Signal<> fastForwardStarted;
    /// A finger touched the screen (anywhere, the interface included).
    engine::core::Signal<> touched;
    /// A step of the guided first run.
    engine::core::Signal<FlipStep> step;
};

/// The process's flip events.
FlipEventSet& FlipEvents();

/// A question the flip core asks a layer above it, answered by one installed function.
/// The installer passes itself as owner and uninstalls with the same owner, so a later
/// installer is never cleared by an earlier one's destruction.
template <class Signature>
class FlipHook;

template <class R, class... Args>
class FlipHook<R(Args...)> {
  public:
    /// Installs fn for owner, replacing any earlier answer.
    void Install(const void* owner, std::function<R(Args...)> fn) {
        installer = owner;
        function = std::move(fn);
    }
    /// Clears the answer if owner installed it.
    void Uninstall(const void* owner) {
        if (installer != owner)
            return;
        installer = nullptr;
        function = nullptr;
    }
    /// True when an answer is installed.
    explicit operator bool() const { return static_cast<bool>(function); }
    /// The answer, or fallback when none is installed.
    R Ask(R fallback, Args... args) const {
        return function ? function(args...) : fallback;
    }

  private:
    const void* installer = nullptr;
    std::function<R(Args...)> function;
};

/// The questions the flip core asks.
struct FlipHookSet {
    /// The catalogue index of a coin id, -1 when the catalogue lacks it (coin catalogue).
    FlipHook<int(const std::string&)> coinIndexOf;
    /// Put the coin of that catalogue index in play; true at the scene's start (coin
    /// catalogue).
    FlipHook<bool(int, bool)> changeCoin;
    /// The current floor's name (environment catalogue); "" without one.
    FlipHook<std::string()> floorName;
    /// The back key: true when the interface took it (a popup or a page was open).
    FlipHook<bool()> interfaceTakesBackKey;
    /// The flip key (Space, or the gamepad's A when pad is set): true when the interface
    /// keeps it (a modal popup is open, or for A an element has the focus).
    FlipHook<bool(bool pad)> interfaceKeepsFlipKey;
    /// True while a localized side naming swaps heads and tails for that coin id.
    FlipHook<bool(const std::string&)> coinSidesSwapped;
    /// Refill the background loading queue, the given view's own assets first (content).
    FlipHook<bool(GameState)> reprioritizeLoading;
    /// Queue every coin and environment and start loading them (content).
    FlipHook<bool()> startBackgroundLoading;
    /// True once onboarding has begun (a remote starting coin is refused from then on).
    /// Installed while the onboarding guide exists, so its presence says the guide is there
    /// (the update prompt waits for it to go).
    FlipHook<bool()> onboardingBegun;
};

/// The process's flip hooks.
FlipHookSet& FlipHooks();

}  // namespace game::flip
