/*
 * Applies the refresh rate that Display::ChooseBestRefreshRate picks, together with its target
 * frame rate, from one surviving component. Awake claims the static instance and applies at once;
 * the first enable, a regained focus and a resume each schedule a delayed application through the
 * one routine handle. An instance marked duplicate takes no part in this.
 */
#include "game/graphics/frame_rate_manager.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/routine/waits.h"
#include "engine/scene/world.h"

namespace game::graphics {

using engine::platform::Display;
using engine::platform::DisplayMode;
using engine::platform::RefreshRate;

void FrameRateManager::Awake() {
    if (_instance && _instance != this) {
        // OnEnable and the focus and pause callbacks test this flag, so a copy that still receives
        // them after Destroy does nothing.
        duplicate = true;
        engine::scene::Destroy(&gameObject());
        return;
    }
    _instance = this;
    engine::scene::DontDestroyOnLoad(&gameObject());
    ApplyBestRefreshNow();
}

void FrameRateManager::OnEnable() {
    // The routine can only start once the component is enabled, just after Awake.
    if (duplicate || !firstEnable)
        return;
    firstEnable = false;
    reapply = StartRoutine(ReapplyAfterDelay());
}

void FrameRateManager::OnDestroy() {
    // Only the registered instance clears the pointer; a destroyed duplicate leaves the live one
    // in place.
    if (_instance == this)
        _instance = nullptr;
}

void FrameRateManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus && !duplicate)
        ApplyNowAndLater();
}

void FrameRateManager::OnApplicationPause(bool paused) {
    if (!paused && !duplicate)
        ApplyNowAndLater();
}

void FrameRateManager::ApplyNowAndLater() {
    ApplyBestRefreshNow();
    // Focus and resume can arrive close together; stopping the pending routine leaves one delayed
    // application, timed from the latest call.
    if (IsRoutineRunning(reapply))
        StopRoutine(reapply);
    reapply = StartRoutine(ReapplyAfterDelay());
}

engine::routine::Routine FrameRateManager::ReapplyAfterDelay() {
    co_await engine::routine::RealSeconds{ReapplyDelaySeconds};
    ApplyBestRefreshNow();
}

void FrameRateManager::ApplyBestRefreshNow() {
    ++applied;
    DisplayMode current{1080, 1920, RefreshRate{60, 1}};
    std::vector<DisplayMode> modes;
    if (platform) {
        // Let the target frame rate govern the pace rather than the swap interval.
        platform->SetVSync(false);
        current = platform->CurrentMode();
        modes = platform->Modes();
    }
    const RefreshRate best = Display::ChooseBestRefreshRate(current.refreshRate, modes);
    DisplayMode wanted = current;
    wanted.refreshRate = best;
    lastTarget = Display::TargetFrameRate(best);
    double requested = best.Hz();
    if (platform) {
        platform->ApplyDisplayMode(wanted);
        platform->SetTargetFrameRate(lastTarget);
        // Read back after the request, so the log shows the rate the platform reports rather than
        // the one asked for; 59.94 Hz is logged as 60.
        requested = platform->CurrentMode().refreshRate.Hz();
    }
    engine::core::LogInfo("[HRR] TargetFrameRate=" + std::to_string(lastTarget) +
                          ", Requested\u2248" + std::to_string(std::lround(requested)) + "Hz");
}

FrameRateManager* CreateFrameRateManager() {
    if (FrameRateManager::_instance)
        return FrameRateManager::_instance;
    engine::scene::Object* object = engine::scene::CreateObject("FrameRateManager");
    if (!object)
        return nullptr;
    return object->AddComponent<FrameRateManager>();
}

}  // namespace game::graphics
