#include "engine/input/input_recorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/script_source.h"

namespace engine::input {

InputRecorder::InputRecorder(std::shared_ptr<InputSource> inner, const std::string& path)
    : inner(std::move(inner)) {
    if (path.empty())
        return;
    file.open(path, std::ios::out | std::ios::trunc);
    if (!file) {
        core::LogError("Input recorder: cannot write " + path + "; recording in memory only");
        return;
    }
    file << "# recorded input: <time> <event> ..., times in seconds of unscaled time\n";
    file.flush();
}

void InputRecorder::Poll(double now, std::vector<InputEvent>& events) {
    if (!inner)
        return;
    std::size_t first = events.size();
    inner->Poll(now, events);
    // Later than the previous poll by more than a replay's tolerance, so the replay does not
    // hand the event out a frame early; at most now, so it is not handed out a frame late.
    const double earliest = std::min(lastPoll + 2.0 * ScriptSource::TIME_TOLERANCE, now);
    lastPoll = now;
    for (std::size_t i = first; i < events.size(); ++i) {
        InputEvent stamped = events[i];
        if (!(stamped.time > 0.0) || !std::isfinite(stamped.time) || stamped.time > now)
            stamped.time = now;
        stamped.time = std::max(stamped.time, earliest);
        script.events.push_back(stamped);
        if (file.is_open())
            file << InputScript::FormatLine(stamped) << '\n';
    }
    if (file.is_open() && events.size() > first)
        file.flush();
}

}  // namespace engine::input
