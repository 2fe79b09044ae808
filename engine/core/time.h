#pragma once
// The game's clock as game code reads it. The frame loop owns and advances it
// (through TimeDriver); game code only reads it and sets the time scale and the
// fixed step.

#include <cstdint>

namespace engine::core {

/// Read-only view of frame and game time, plus the two settings game code may change.
/// Main thread only.
class Time {
  public:
    /// Game seconds this frame covers (frame time times time scale); inside a fixed step
    /// it is the fixed step instead, so code reads the same name in both.
    static float deltaTime();
    /// Seconds this frame covers, ignoring the time scale.
    static float unscaledDeltaTime();
    /// Game seconds since the app started; inside a fixed step, the time of that step.
    static float time();
    /// Same as time() in double precision, for long runs.
    static double timeAsDouble();
    /// Seconds since the app started at the start of this frame, ignoring the time scale.
    static float unscaledTime();
    /// Game time of the latest fixed step.
    static float fixedTime();
    /// How fast game time runs against real time: 1 normal, 0 stopped. Default 1.
    static float timeScale();
    /// Sets the time scale from the next frame on; negative or non-finite is refused
    /// with a warning.
    static void SetTimeScale(float scale);
    /// Game seconds one fixed step covers. Default 0.02.
    static float fixedDeltaTime();
    /// Sets the fixed step; takes effect at the next step. Values under 0.0001 s or
    /// non-finite are refused with a warning.
    static void SetFixedDeltaTime(float seconds);
    /// The longest frame time counted; a longer frame (a stall) is clamped to this so
    /// the game does not jump or spiral into more and more fixed steps. Default 1/3 s.
    static float maximumDeltaTime();
    /// Sets the clamp; non-positive or non-finite is refused with a warning.
    static void SetMaximumDeltaTime(float seconds);
    /// Frames begun since the app started: 0 before the first frame, 1 during it.
    static std::int64_t frameCount();
    /// Seconds the app has run, ignoring the time scale (virtual seconds when headless).
    static float realtimeSinceStartup();
    /// True while fixed-step code (fixed updates, physics, fixed-step routines) runs.
    static bool inFixedTimeStep();

  private:
    friend class TimeDriver;
};

/// The frame loop's side of Time; only the app calls it.
class TimeDriver {
  public:
    /// Back to the state of a fresh start (time 0, scale 1, step 0.02).
    static void Reset();
    /// Starts a frame that covers realSeconds of real time; returns the scaled game
    /// seconds it adds (after the maximum-delta clamp).
    static double BeginFrame(double realSeconds);
    /// Enters one fixed step: advances fixed time, deltaTime reads the step.
    static void BeginFixedStep();
    /// Leaves the fixed step.
    static void EndFixedStep();
    /// Game time of this frame (never the fixed-step time), for timers.
    static double FrameGameTime();
    /// Unscaled time of this frame, for real-time timers.
    static double FrameRealTime();
};

}  // namespace engine::core
