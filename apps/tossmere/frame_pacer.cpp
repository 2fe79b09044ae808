#include "apps/tossmere/frame_pacer.h"

#include <thread>

namespace apps::tossmere {

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
    target = framesPerSecond;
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
        else if (due > now)
            std::this_thread::sleep_until(due);
    }
    const Clock::time_point after = Clock::now();
    const double seconds = std::chrono::duration<double>(after - last).count();
    last = after;
    return seconds;
}

}  // namespace apps::tossmere
