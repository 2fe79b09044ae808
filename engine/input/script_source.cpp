#include "engine/input/script_source.h"

#include <algorithm>

namespace engine::input {

ScriptSource::ScriptSource(const InputScript& script, double startTime) {
    Append(script, startTime);
}

void ScriptSource::Append(const InputScript& script, double startTime) {
    // Forget what was handed out so the queue does not grow through a long simulation.
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(next));
    next = 0;
    std::size_t firstNew = queue.size();
    for (InputEvent e : script.events) {
        e.time += startTime;
        queue.push_back(e);
    }
    std::inplace_merge(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(firstNew),
                       queue.end(),
                       [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
}

void ScriptSource::Poll(double now, std::vector<InputEvent>& events) {
    while (next < queue.size() && queue[next].time <= now + TIME_TOLERANCE) {
        events.push_back(queue[next]);
        ++next;
    }
}

}  // namespace engine::input
