#include "game/flip/fast_forward.h"

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/routine/waits.h"
#include "game/flip/flip_events.h"
#include "game/tuning/tuning.h"

namespace game::flip {

using engine::core::Mathf;
using engine::core::Time;
using engine::routine::EndOfFrame;
using engine::routine::Routine;

void FastForward::ApplyTuning(const tuning::Tuning& tuning) {
    tuning.Apply("timeWarpIn", timeWarpIn);
    tuning.Apply("timeWarpOut", timeWarpOut);
    tuning.Apply("maxWarpSpeed", maxWarpSpeed);
    tuning.Apply("timeWarpInLength", timeWarpInLength);
    tuning.Apply("timeWarpOutLength", timeWarpOutLength);
    tuning.Apply("normalTimeStep", normalTimeStep);
    tuning.Apply("warpingTimeStep", warpingTimeStep);
    // A ramp that cannot reach above normal speed would divide by zero below.
    if (maxWarpSpeed <= 1.0f) {
        engine::core::LogWarning("tuning: maxWarpSpeed must be above 1; using 3.6");
        maxWarpSpeed = 3.6f;
    }
    if (timeWarpInLength <= 0.0f || timeWarpOutLength <= 0.0f) {
        engine::core::LogWarning("tuning: time warp lengths must be positive; using 0.2 and 0.05");
        timeWarpInLength = 0.2f;
        timeWarpOutLength = 0.05f;
    }
}

void FastForward::OnDestroy() {
    // Fast forward must not outlive the scene that started it.
    if (fastForwardEnabled) {
        Time::SetTimeScale(1.0f);
        Time::SetFixedDeltaTime(normalTimeStep);
    }
}

void FastForward::StartTimeWarp() {
    Time::SetFixedDeltaTime(warpingTimeStep);
    StopRoutine(timeWarpInRoutine);
    StopRoutine(timeWarpOutRoutine);
    timeWarpInRoutine = StartRoutine(TimeWarpInRamp());
    FlipEvents().fastForwardStarted.Emit();
}

void FastForward::EndTimeWarp() {
    Time::SetFixedDeltaTime(normalTimeStep);
    StopRoutine(timeWarpInRoutine);
    StopRoutine(timeWarpOutRoutine);
    timeWarpOutRoutine = StartRoutine(TimeWarpOutRamp());
}

Routine FastForward::TimeWarpInRamp() {
    const float w = maxWarpSpeed;
    const float length = timeWarpInLength;
    // Below full speed the ramp starts as far behind zero as from full speed would take,
    // w / (w - 1) ramp lengths: the curve is 0 there, so normal speed holds for about 0.28 s
    // of game time (the defaults) and a quick tap never speeds the game up. Not a clamp of
    // the current speed: the hold is the same however fast the game runs now.
    const float v = Time::timeScale() < w ? w : 1.0f;
    float t = -length * v / (w - 1.0f);
    while (t < length) {
        t += Time::deltaTime();
        Time::SetTimeScale(1.0f + (w - 1.0f) * Mathf::Clamp01(timeWarpIn.Evaluate(t / length)));
        co_await EndOfFrame{};
    }
    Time::SetTimeScale(w);
}

Routine FastForward::TimeWarpOutRamp() {
    const float w = maxWarpSpeed;
    const float length = timeWarpOutLength;
    const float v = Mathf::Clamp(Time::timeScale(), 1.0f, w);
    // From full speed the start is already past the end: back to normal speed at once.
    float t = length * v / (w - 1.0f);
    while (t < length) {
        t += Time::deltaTime();
        Time::SetTimeScale(w + (1.0f - w) * Mathf::Clamp01(timeWarpOut.Evaluate(t / length)));
        co_await EndOfFrame{};
    }
    Time::SetTimeScale(1.0f);
}

}  // namespace game::flip
