#include "engine/input/input_recorder.h"

#include <utility>

#include "engine/core/log.h"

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
    for (std::size_t i = first; i < events.size(); ++i) {
        // The poll's time, not the source's own stamp: a replay then delivers each event
        // in the same frame, whatever clock the source used.
        InputEvent stamped = events[i];
        stamped.time = now;
        script.events.push_back(stamped);
        if (file.is_open())
            file << InputScript::FormatLine(stamped) << '\n';
    }
    if (file.is_open() && events.size() > first)
        file.flush();
}

}  // namespace engine::input
