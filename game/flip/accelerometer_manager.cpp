/*
 * Turns a stream of accelerometer readings into coin launches. Each reading joins a short time
 * window, and a large enough rise of z from the window's first reading to its last completes a
 * flick. The change then goes to CoinSceneManager, and LaunchFromFlick converts it to strength,
 * spin, torque and aim on SwipeManager's scales. A run of still readings empties the window, so
 * old motion does not count towards a new flick.
 */
#include "game/flip/accelerometer_manager.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/swipe_manager.h"
#include "game/tuning/tuning.h"
#include "game/flip/flip_events.h"

namespace game::flip {
namespace {

using engine::core::Time;

// A flick aims the coin sideways no further than the widest leaning swipe.
constexpr float MAX_AIM = 2.2f;
// The strongest flick spins the coin a little less than the strongest swipe would.
constexpr float FLICK_SPIN_SHARE = 0.95f;

}  // namespace

void AccelerometerManager::ApplyTuning(const Tuning& tuning) {
    tuning.Apply("accelFrameLifetime", accelFrameLifetime);
    tuning.Apply("minAccelTime", minAccelTime);
    tuning.Apply("minAccelMag", minAccelMag);
    tuning.Apply("maxAccelMag", maxAccelMag);
    tuning.Apply("accelStopThreshold", accelStopThreshold);
    // The limit passes through an int that starts at the current value, and the field is written
    // only when Apply reports success.
    int limit = idleFrameLimit;
    if (tuning.Apply("idleFrameLimit", limit))
        idleFrameLimit = static_cast<std::int32_t>(limit);
}

void AccelerometerManager::Awake() {
    if (engine::input::Input::hasAccelerometer()) {
        engine::input::Input::SetAccelerometerEnabled(true);
    }
}

void AccelerometerManager::DropOldFrames(float now) {
    // A reading exactly accelFrameLifetime old stays. Erasing keeps the order, so front is the
    // oldest reading and back the newest.
    std::erase_if(accelFrames,
                  [&](const AccelFrame& f) { return now - f.time > accelFrameLifetime; });
}

void AccelerometerManager::AccelerometerUpdate(glm::vec3 input) {
    if (!isEnabled)
        return;
    const float now = Time::time();
    const float prevZ = lastAccelInput.z;
    DropOldFrames(now);
    accelFrames.push_back({now, input, input.z - prevZ});
    DropOldFrames(now);

    const float t = accelFrames.back().time - accelFrames.front().time;
    const float up = accelFrames.back().input.z - accelFrames.front().input.z;
    // With the defaults (2 g, 6 g, 0 s) a rise of 3 needs a window spanning more than 0 s. If
    // minAccelTime were 0.1, that rise would have to wait for the span, while a rise of 7 would
    // complete at once.
    if (up > minAccelMag && (t > minAccelTime || up > maxAccelMag)) {
        // The previous reading stays as it was: the rise is still in the window.
        AccelFlipComplete();
        return;
    }

    lastAccelInput = input;
    lastAccelTime = now;
    // A falling z counts as idle too: from 1.0 to 0.5 the difference is -0.5, below the threshold.
    if (input.z - prevZ < accelStopThreshold) {
        // The count stops at the maximum instead of overflowing.
        if (idleFramesInARow < std::numeric_limits<std::int32_t>::max())
            ++idleFramesInARow;
        // Cleared once per still spell: the still readings that follow stay in the window,
        // so a flick that starts from rest is measured from the reading before it rose.
        if (idleFramesInARow == idleFrameLimit)
            ResetFrames();
    } else {
        idleFramesInARow = 0;
    }
}

void AccelerometerManager::AccelFlipComplete() {
    CoinSceneManager* manager = CoinSceneManager::instance;
    // The window is not cleared on a flick, so later readings can call this again while the rise
    // remains in it; isFlipReady decides whether that has any effect.
    if (!manager || !manager->isFlipReady || accelFrames.empty())
        return;
    const glm::vec3 delta = accelFrames.back().input - accelFrames.front().input;
    ++flicksCompleted;
    manager->AccelFlipComplete(delta);
}

void AccelerometerManager::ResetFrames() {
    accelFrames.clear();
}

void AccelerometerManager::LaunchFromFlick(glm::vec3 deltaAcceleration) {
    SwipeManager* swipe = SwipeManager::instance;
    if (!swipe) {
        engine::core::LogError("AccelerometerManager: no SwipeManager for the launch scales");
        return;
    }
    const float min = swipe->minStrength;
    const float max = swipe->maxStrength;

    Launch launch;
    // The length covers all three axes, so it can exceed the z rise that completed the flick; the
    // clamp keeps the strength in range. Ordering the bounds matters because std::clamp requires
    // low <= high, and live tuning can put minStrength above maxStrength.
    launch.strength = std::clamp(SwipeManager::FindNewStrength(glm::length(deltaAcceleration),
                                                               minAccelMag, maxAccelMag, min, max),
                                 std::min(min, max), std::max(min, max));
    launch.spin =
        SwipeManager::FindNewStrength(launch.strength, min, max, 1.0f, FLICK_SPIN_SHARE * max);
    const float r = engine::core::Random::Range(swipe->minTorque, 1.0f);
    CoinSceneManager* manager = CoinSceneManager::instance;
    const float scaleX =
        manager && manager->flipObject ? manager->flipObject->transform().localScale().x : 1.0f;
    launch.torque = swipe->baseTorque * r * scaleX * launch.spin;
    launch.x = std::clamp(deltaAcceleration.x, -MAX_AIM, MAX_AIM);
    // Recorded before the readiness check, so lastLaunch is updated even when no coin is launched.
    lastLaunch = launch;

    if (!manager || !manager->isFlipReady)
        return;
    manager->FlipCoin(launch.strength, launch.torque, launch.x);
    FlipEvents().flipBegan.Emit(FlipGesture{LaunchKind::ACCELEROMETER, launch.strength, launch.x});
}

}  // namespace game::flip
