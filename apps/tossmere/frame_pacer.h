#pragma once
// Holds the desktop game loop to its target frame rate: each frame waits until its time
// has come, so a fast machine does not spin hundreds of frames a second. A frame that
// comes late starts the count again instead of rushing the next ones to catch up.

#include <chrono>
#include <functional>
#include <optional>

namespace apps::tossmere {

/// Frame timing on the real clock. Main thread only.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    /// Aims for framesPerSecond (0 or less: no limit); ignored while a rate is forced.
    void SetTargetFrameRate(int framesPerSecond);
    int targetFrameRate() const { return target; }
    /// Holds framesPerSecond for good: later SetTargetFrameRate calls change nothing.
    void ForceFrameRate(int framesPerSecond);
    /// Runs work every few milliseconds while waiting for a frame (the window's events are
    /// pumped there, so each gets a time stamp near when it happened). Empty: just sleeps.
    void SetWhileWaiting(std::function<void()> work) { whileWaiting = std::move(work); }

    /// Waits until the next frame is due and returns the real seconds since the previous
    /// one (0 for the first).
    double WaitForNextFrame();
    /// For a loop called back by the display (the browser's animation frames), which must not
    /// wait: the real seconds since the previous frame when a frame is due at now, else
    /// nothing (the call back is skipped). A frame is due within half a refresh of its time,
    /// so a target at the display's rate takes every call back.
    std::optional<double> FrameIfDue(Clock::time_point now, double refreshSeconds);

  private:
    int target = 60;
    bool forced = false;
    std::function<void()> whileWaiting;
    bool started = false;
    Clock::time_point last;
    Clock::time_point due;
};

}  // namespace apps::tossmere
