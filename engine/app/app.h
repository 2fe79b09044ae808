#pragma once
// The app runs frames: it owns the world (objects, routines) and the clock, and calls
// each part of a frame in one fixed order. Headless it runs on a virtual clock, so tests
// and simulations step whole seconds of game in milliseconds.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/physics_stepper.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/world.h"

namespace engine::tween {
class TweenManager;
}
namespace engine::anim {
class AnimatorSystem;
}

namespace engine::app {

/// The running game. Creating one resets Time and makes a fresh current world; destroying
/// it destroys every object (OnDisable, OnDestroy run) and routine. One at a time.
class App {
  public:
    /// Identifies a hook for removal.
    using HookId = int;

    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The live app, nullptr if none.
    static App* Current();

    /// Runs count frames of frameTime() each on the virtual clock.
    void runFrames(int count);
    /// Runs frames until predicate holds (tested before the first frame and after each) or
    /// limitSeconds of unscaled virtual time have run; returns whether it held.
    bool runUntil(const std::function<bool()>& predicate, float limitSeconds);
    /// Runs one frame covering realSeconds (a real clock's measure, or the virtual one).
    void StepFrame(double realSeconds);

    /// The virtual frame time of runFrames/runUntil. Default 1/60 s.
    float frameTime() const { return virtualFrameTime; }
    /// Sets it; non-positive or non-finite is refused with a log line.
    void SetFrameTime(float seconds);
    /// At most this many fixed steps run in one frame; the game time beyond them is
    /// dropped, so a slow frame cannot snowball into ever more steps. Default 100.
    int maxFixedStepsPerFrame() const { return maxFixedSteps; }
    void SetMaxFixedStepsPerFrame(int steps);
    /// Fixed steps run in the last frame.
    int fixedStepsLastFrame() const { return lastFrameSteps; }
    /// Fixed steps run since the app started.
    std::int64_t fixedStepCount() const { return totalSteps; }
    /// Game seconds dropped so far by the fixed-step cap.
    double droppedFixedTime() const { return droppedTime; }

    /// Sets the input poll, the first thing every frame does (none by default). Not from
    /// inside the poll itself.
    void SetInputPoll(std::function<void()> poll) { inputPoll = std::move(poll); }
    /// Sets the physics world stepped after each fixed update (nullptr for none). Not owned:
    /// it must outlive the app or be unset first.
    void SetPhysics(PhysicsStepper* stepper) { physics = stepper; }
    PhysicsStepper* physicsStepper() const { return physics; }
    /// Adds an engine service run every frame right after the input poll.
    HookId AddFrameHook(std::function<void()> hook);
    void RemoveFrameHook(HookId id);
    /// Adds an animation hook run every frame after LateUpdate, right after the tweens and
    /// animators.
    HookId AddAnimationHook(std::function<void()> hook);
    void RemoveAnimationHook(HookId id);
    /// Sets the render call, run every frame before the end-of-frame routines (none headless).
    void SetRender(std::function<void()> render) { renderCall = std::move(render); }

    /// The app gained or lost focus: components get OnApplicationFocus on each change.
    void SetFocus(bool hasFocus);
    bool hasFocus() const { return focused; }
    /// The app was paused or resumed: components get OnApplicationPause on each change.
    /// Frames still run when asked; stopping them is the platform's decision.
    void SetPaused(bool paused);
    bool isPaused() const { return pausedState; }

    /// The world this app owns.
    scene::World& world() { return *sceneWorld; }
    /// The routine scheduler of that world.
    routine::Scheduler& routines() { return sceneWorld->routines(); }
    /// The tweens of this app, advanced after LateUpdate.
    tween::TweenManager& tweens() { return *tweenManager; }
    /// The animators of this app, advanced right after the tweens.
    anim::AnimatorSystem& animators() { return *animatorSystem; }
    /// True while a frame runs.
    bool inFrame() const { return runningFrame; }

  private:
    struct Hook {
        HookId id;
        std::function<void()> call;
        // Set by Remove; the hook is erased after the list ran (it may be running now).
        bool removed = false;
    };
    // Hooks keep their address, so a hook that adds another cannot move itself mid-call.
    using HookList = std::vector<std::unique_ptr<Hook>>;
    void RunHooks(HookList& hooks, const char* what);
    void RunFixedSteps(double gameSeconds);

    App* previous = nullptr;
    // Tweens and animators outlive the world: destroying objects kills their tweens and
    // unregisters their animators, which must still be there.
    std::unique_ptr<tween::TweenManager> tweenManager;
    std::unique_ptr<anim::AnimatorSystem> animatorSystem;
    std::unique_ptr<scene::World> sceneWorld;
    PhysicsStepper* physics = nullptr;
    std::function<void()> inputPoll;
    std::function<void()> renderCall;
    HookList frameHooks;
    HookList animationHooks;
    HookId nextHookId = 1;
    float virtualFrameTime = 1.0f / 60.0f;
    int maxFixedSteps = 100;
    double accumulator = 0.0;
    int lastFrameSteps = 0;
    std::int64_t totalSteps = 0;
    double droppedTime = 0.0;
    bool focused = true;
    bool pausedState = false;
    bool runningFrame = false;
};

}  // namespace engine::app
