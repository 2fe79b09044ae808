#include "apps/tossmere/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace apps::tossmere {

namespace {

// How often the work to do while waiting runs: finer than any frame, coarse enough to cost
// nothing.
constexpr auto WAIT_SLICE = std::chrono::milliseconds(2);

}  // namespace

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
    if (!forced)
        target = framesPerSecond;
}

void FramePacer::ForceFrameRate(int framesPerSecond) {
    target = framesPerSecond;
    forced = true;
}

double FramePacer::WaitForNextFrame() {
    const Clock::time_point now = Clock::now();
    if (!started) {
        started = true;
        last = now;
        due = now;
        return 0.0;
    }
    if (target > 0) {
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / target));
        due += period;
        if (due < now - period)
            due = now;  // more than a frame late: do not rush to catch up
        else if (due > now && !whileWaiting)
            std::this_thread::sleep_until(due);
        else if (due > now) {
            for (Clock::time_point at = now; at < due; at = Clock::now()) {
                whileWaiting();
                std::this_thread::sleep_until(std::min(due, Clock::now() + WAIT_SLICE));
            }
        }
    }
    const Clock::time_point after = Clock::now();
    const double seconds = std::chrono::duration<double>(after - last).count();
    last = after;
    return seconds;
}

std::optional<double> FramePacer::FrameIfDue(Clock::time_point now, double refreshSeconds) {
    // Here due is when the next frame is due (WaitForNextFrame keeps the current one's).
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(target > 0 ? 1.0 / target : 0.0));
    if (!started) {
        started = true;
        last = now;
        due = now + period;
        return 0.0;
    }
    if (target > 0) {
        const auto slack = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(refreshSeconds / 2.0));
        if (now + slack < due)
            return std::nullopt;
        due += period;
        if (due <= now)
            due = now + period;  // more than a frame late: do not rush to catch up
    }
    const double seconds = std::chrono::duration<double>(now - last).count();
    last = now;
    return seconds;
}

}  // namespace apps::tossmere
