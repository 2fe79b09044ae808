// Feeds arbitrary text to the input script reader. Whatever the text, the script it gives
// must be playable: every time finite and within the bound, events in time order, readings
// finite, screen sizes whole. Written out and read back it must give the same events (times
// to the microsecond Format writes) without a single complaint, and writing that once more
// must give the very same text.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/input/input_script.h"

namespace {

using engine::input::InputEvent;
using engine::input::InputEventType;
using engine::input::InputScript;

[[noreturn]] void Fail(const std::string& what, const engine::core::LogCapture& log) {
    std::fprintf(stderr, "fuzz_input_script: %s\nlog:\n%s\n", what.c_str(), log.Text().c_str());
    std::abort();
}

bool Playable(const InputEvent& e) {
    if (!std::isfinite(e.time) || e.time < 0.0 || e.time > InputScript::maxTime)
        return false;
    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y))
        return false;
    if (!std::isfinite(e.acceleration.x) || !std::isfinite(e.acceleration.y) ||
        !std::isfinite(e.acceleration.z))
        return false;
    if (e.type == InputEventType::SCREEN_SIZE)
        return e.position.x >= 1.0f && e.position.y >= 1.0f &&
               e.position.x == std::floor(e.position.x) && e.position.y == std::floor(e.position.y);
    return true;
}

// The same event but for the time, which Format rounds to the microsecond.
bool SameButTime(const InputEvent& a, const InputEvent& b) {
    InputEvent c = b;
    c.time = a.time;
    return a == c && std::abs(a.time - b.time) <= 0.5e-6 + 1e-9;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::core::SetLogLevel(static_cast<engine::core::LogLevel>(4));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::core::LogCapture log;
    const InputScript first = InputScript::Parse(text, "fuzz");
    for (std::size_t i = 0; i < first.events.size(); ++i) {
        if (!Playable(first.events[i]))
            Fail("event " + std::to_string(i) + " cannot be played: " +
                     InputScript::FormatLine(first.events[i]),
                 log);
        if (i > 0 && first.events[i].time < first.events[i - 1].time)
            Fail("events out of time order at " + std::to_string(i), log);
    }

    const std::string written = first.Format();
    log.Clear();
    const InputScript again = InputScript::Parse(written, "written");
    if (!log.Lines().empty())
        Fail("the written script does not read cleanly:\n" + written, log);
    if (again.events.size() != first.events.size())
        Fail("the written script has another number of events:\n" + written, log);
    for (std::size_t i = 0; i < first.events.size(); ++i) {
        if (!SameButTime(first.events[i], again.events[i]))
            Fail("event " + std::to_string(i) + " changed: " +
                     InputScript::FormatLine(first.events[i]) + " -> " +
                     InputScript::FormatLine(again.events[i]),
                 log);
    }
    if (again.Format() != written)
        Fail("writing the script again gives other text:\n" + written, log);
    return 0;
}
