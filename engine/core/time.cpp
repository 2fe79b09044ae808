/*
 * Keeps one file-wide clock that the frame loop writes through TimeDriver and game code reads
 * through Time. BeginFrame opens a frame and adds its length to two running totals, one raw and
 * one clamped and scaled. Between BeginFixedStep and EndFixedStep a flag makes deltaTime, time and
 * timeAsDouble answer with the fixed step's values, so the same game code works in both places.
 * The setters refuse bad values and keep the old ones.
 */
#include "engine/core/time.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine::core {
namespace {

// The smallest fixed step accepted: below it a frame would need thousands of steps.
constexpr float MIN_FIXED_DELTA_TIME = 0.0001f;
constexpr float DEFAULT_FIXED_DELTA_TIME = 0.02f;
constexpr float DEFAULT_MAXIMUM_DELTA_TIME = 1.0f / 3.0f;

struct Clock {
    // The running totals are doubles because small steps vanish in a large float: near 100000 s
    // neighbouring floats lie about 0.008 s apart.
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = DEFAULT_FIXED_DELTA_TIME;
    float maximumDeltaTime = DEFAULT_MAXIMUM_DELTA_TIME;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

Clock clock;

}  // namespace

float Time::deltaTime() {
    return clock.inFixedStep ? clock.fixedDeltaTime : clock.deltaTime;
}
float Time::unscaledDeltaTime() {
    return clock.unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return clock.inFixedStep ? clock.fixedTime : clock.time;
}
float Time::unscaledTime() {
    return static_cast<float>(clock.unscaledTime);
}
float Time::fixedTime() {
    return static_cast<float>(clock.fixedTime);
}
float Time::timeScale() {
    return clock.timeScale;
}
float Time::fixedDeltaTime() {
    return clock.fixedDeltaTime;
}
float Time::maximumDeltaTime() {
    return clock.maximumDeltaTime;
}
std::int64_t Time::frameCount() {
    return clock.frameCount;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(clock.unscaledTime);
}
bool Time::inFixedTimeStep() {
    return clock.inFixedStep;
}

void Time::SetTimeScale(float scale) {
    // The finite test is needed beside the range test, since NaN compares false and would pass it.
    // Zero is allowed and stops game time.
    if (!std::isfinite(scale) || scale < 0.0f) {
        LogWarning("Time scale " + std::to_string(scale) + " is invalid; keeping " +
                   std::to_string(clock.timeScale));
        return;
    }
    clock.timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < MIN_FIXED_DELTA_TIME) {
        LogWarning("Fixed delta time " + std::to_string(seconds) + " is invalid; keeping " +
                   std::to_string(clock.fixedDeltaTime));
        return;
    }
    clock.fixedDeltaTime = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        LogWarning("Maximum delta time " + std::to_string(seconds) + " is invalid; keeping " +
                   std::to_string(clock.maximumDeltaTime));
        return;
    }
    clock.maximumDeltaTime = seconds;
}

void TimeDriver::Reset() {
    clock = Clock{};
}

// Unscaled time takes the whole frame, game time only the clamped and scaled part. With the
// default maximum and a scale of 0.5, a 2 s stall adds 2 s unscaled but about 0.167 s of game
// time.
double TimeDriver::BeginFrame(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0.0)
        realSeconds = 0.0;
    clock.frameCount++;
    clock.inFixedStep = false;
    clock.unscaledDeltaTime = static_cast<float>(realSeconds);
    clock.unscaledTime += realSeconds;
    // A stall (a breakpoint, a slow load) counts as at most maximumDeltaTime of game time,
    // so the simulation slows down instead of leaping ahead.
    double clamped = std::fmin(realSeconds, static_cast<double>(clock.maximumDeltaTime));
    double scaled = clamped * clock.timeScale;
    clock.deltaTime = static_cast<float>(scaled);
    clock.time += scaled;
    return scaled;
}

void TimeDriver::BeginFixedStep() {
    clock.inFixedStep = true;
    // Fixed time moves before the step's code runs, so the first step at the defaults reads 0.02,
    // not 0.
    clock.fixedTime += clock.fixedDeltaTime;
}

void TimeDriver::EndFixedStep() {
    clock.inFixedStep = false;
}

double TimeDriver::FrameGameTime() {
    return clock.time;
}
double TimeDriver::FrameRealTime() {
    return clock.unscaledTime;
}

}  // namespace engine::core
