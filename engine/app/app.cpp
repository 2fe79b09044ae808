#include "engine/app/app.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween_manager.h"

namespace engine::app {
namespace {

App* currentApp = nullptr;

// Frame times are summed in double and the step is a float: 1/60 in double is a hair less
// than 1/60 as a float. Without this slack a frame equal to the step could run none.
constexpr double ACCUMULATOR_SLACK_SECONDS = 1e-6;

template <class F>
void Guarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        core::LogError(std::string(what) + " threw: " + e.what());
    } catch (...) {
        core::LogError(std::string(what) + " threw an unknown exception");
    }
}

}  // namespace

App::App() : previous(currentApp) {
    if (currentApp) {
        core::LogError("A second App was created while one is alive; the new one is current");
    }
    currentApp = this;
    core::TimeDriver::Reset();
    tweenManager = std::make_unique<tween::TweenManager>();
    animatorSystem = std::make_unique<anim::AnimatorSystem>();
    sceneWorld = std::make_unique<scene::World>();
}

App::~App() {
    // The world goes first, while the app is still current: OnDestroy handlers may remove
    // their hooks or read Time.
    sceneWorld.reset();
    animatorSystem.reset();
    tweenManager.reset();
    if (currentApp == this)
        currentApp = previous;
    core::TimeDriver::Reset();
}

App* App::Current() {
    return currentApp;
}

// [SECTION] The frame

void App::StepFrame(double realSeconds) {
    if (runningFrame) {
        core::LogError("StepFrame called from inside a frame; ignored");
        return;
    }
    runningFrame = true;
    double gameSeconds = core::TimeDriver::BeginFrame(realSeconds);
    // A scene asked for between frames (at boot, say) is built before anything runs, so its
    // objects start in this very frame.
    sceneWorld->ApplyPendingSceneLoad();

    // 1. Input, then the engine services that must see every frame.
    if (inputPoll)
        Guarded("Input poll", inputPoll);
    RunHooks(frameHooks, "Frame hook");

    // 2. Start for components created since the last frame (Awake ran at creation).
    sceneWorld->RunStarts();

    // 3. Fixed steps: FixedUpdate, physics with its contacts, FixedStep routines.
    RunFixedSteps(gameSeconds);

    // 4.
    sceneWorld->RunUpdate();

    // 5. Routines waiting on NextFrame, Seconds, RealSeconds, Until, and delayed calls.
    sceneWorld->routines().ResumeFrame();

    // 6. After everything moved, so a camera follows this frame's positions.
    sceneWorld->RunLateUpdate();

    // 7. Tweens, then animators (an animated property wins over a tween of the same one),
    // then other animation hooks. Each reads this frame's game or real time.
    Guarded("Tweens", [&] {
        tweenManager->Update(core::Time::deltaTime(), core::Time::unscaledDeltaTime());
    });
    Guarded("Animators", [&] {
        animatorSystem->Update(core::Time::deltaTime(), core::Time::unscaledDeltaTime());
    });
    RunHooks(animationHooks, "Animation hook");

    // 8.
    if (renderCall)
        Guarded("Render", renderCall);

    // 9. Routines waiting on EndOfFrame see the finished frame.
    sceneWorld->routines().ResumeEndOfFrame();

    // 10. Destroys deferred from anywhere in the frame, then a requested scene load, so no
    // object disappears while other code of this frame may still hold it.
    sceneWorld->FlushDestroys();
    sceneWorld->ApplyPendingSceneLoad();
    runningFrame = false;
}

void App::RunFixedSteps(double gameSeconds) {
    // The accumulator holds game time (already scaled), so a time scale of 3.6 runs 3.6
    // times as many steps of the same length and the physics stays as accurate.
    accumulator += gameSeconds;
    int steps = 0;
    for (;;) {
        // Read every step: a FixedUpdate may change it, and that counts from the next step.
        double step = core::Time::fixedDeltaTime();
        if (accumulator + ACCUMULATOR_SLACK_SECONDS < step)
            break;
        if (steps >= maxFixedSteps) {
            // Fix Your Timestep's spiral of death: drop what this frame cannot catch up on.
            double kept = std::fmod(accumulator, step);
            droppedTime += accumulator - kept;
            accumulator = kept;
            break;
        }
        core::TimeDriver::BeginFixedStep();
        sceneWorld->RunFixedUpdate();
        if (physics)
            Guarded("Physics step", [&] { physics->Step(static_cast<float>(step)); });
        sceneWorld->routines().ResumeFixedStep();
        core::TimeDriver::EndFixedStep();
        accumulator -= step;
        steps++;
    }
    lastFrameSteps = steps;
    totalSteps += steps;
}

void App::runFrames(int count) {
    if (count < 0) {
        core::LogError("runFrames(" + std::to_string(count) + ") ignored");
        return;
    }
    for (int i = 0; i < count; ++i) StepFrame(virtualFrameTime);
}

bool App::runUntil(const std::function<bool()>& predicate, float limitSeconds) {
    if (!predicate) {
        core::LogError("runUntil without a predicate ignored");
        return false;
    }
    if (!std::isfinite(limitSeconds) || limitSeconds < 0.0f) {
        core::LogError("runUntil limit " + std::to_string(limitSeconds) + " is invalid; using 0");
        limitSeconds = 0.0f;
    }
    auto holds = [&] {
        try {
            return predicate();
        } catch (const std::exception& e) {
            core::LogError(std::string("runUntil predicate threw: ") + e.what());
        } catch (...) {
            core::LogError("runUntil predicate threw an unknown exception");
        }
        return false;
    };
    if (holds())
        return true;
    // Count frames rather than add seconds, so the limit does not drift with rounding.
    auto frames = static_cast<std::int64_t>(std::ceil(limitSeconds / virtualFrameTime - 1e-6));
    for (std::int64_t i = 0; i < frames; ++i) {
        StepFrame(virtualFrameTime);
        if (holds())
            return true;
    }
    return false;
}

// [SECTION] Settings and hooks

void App::SetFrameTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        core::LogError("Frame time " + std::to_string(seconds) + " is invalid; keeping " +
                       std::to_string(virtualFrameTime));
        return;
    }
    virtualFrameTime = seconds;
}

void App::SetMaxFixedStepsPerFrame(int steps) {
    if (steps < 1) {
        core::LogError("Max fixed steps per frame " + std::to_string(steps) +
                       " is invalid; keeping " + std::to_string(maxFixedSteps));
        return;
    }
    maxFixedSteps = steps;
}

App::HookId App::AddFrameHook(std::function<void()> hook) {
    if (!hook)
        return 0;
    frameHooks.push_back(std::make_unique<Hook>(Hook{nextHookId, std::move(hook), false}));
    return nextHookId++;
}

App::HookId App::AddAnimationHook(std::function<void()> hook) {
    if (!hook)
        return 0;
    animationHooks.push_back(std::make_unique<Hook>(Hook{nextHookId, std::move(hook), false}));
    return nextHookId++;
}

void App::RemoveFrameHook(HookId id) {
    for (auto& h : frameHooks) {
        if (h->id == id)
            h->removed = true;
    }
}

void App::RemoveAnimationHook(HookId id) {
    for (auto& h : animationHooks) {
        if (h->id == id)
            h->removed = true;
    }
}

void App::RunHooks(HookList& hooks, const char* what) {
    // Hooks added while the list runs start next frame.
    std::size_t count = hooks.size();
    for (std::size_t i = 0; i < count; ++i) {
        Hook& hook = *hooks[i];
        if (!hook.removed)
            Guarded(what, hook.call);
    }
    hooks.erase(
        std::remove_if(hooks.begin(), hooks.end(), [](const auto& h) { return h->removed; }),
        hooks.end());
}

void App::SetFocus(bool hasFocus) {
    if (focused == hasFocus)
        return;
    focused = hasFocus;
    sceneWorld->NotifyFocus(hasFocus);
}

void App::SetPaused(bool paused) {
    if (pausedState == paused)
        return;
    pausedState = paused;
    sceneWorld->NotifyPause(paused);
}

}  // namespace engine::app
