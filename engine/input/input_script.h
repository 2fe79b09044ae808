#pragma once
// Input written as text, one timed event a line, so any session can be recorded, stored
// and replayed. The format:
//
//   # a comment; blank lines are ignored, and so is everything after a '#'
//   <time> down <x> <y>          the first finger goes down at (x, y)
//   <time> move <x> <y>          it moves to (x, y)
//   <time> up <x> <y>            it is lifted at (x, y)
//   <time> cancel <x> <y>        the system takes it away at (x, y)
//   <time> key <name>            a key is pressed and released (down, then up a frame later)
//   <time> keydown <name>        a key goes down
//   <time> keyup <name>          a key is released
//   <time> accel <x> <y> <z>     an accelerometer reading in g, device axes
//   <time> wheel <x> <y> <dx> <dy>  mouse-wheel steps (positive up, right) over pixel (x, y)
//   <time> screen <w> <h>        the screen is w x h pixels (whole, 1 to 65535)
//   <time> keyboard on|off       the device has (or lacks) a keyboard
//   <time> accelerometer on|off  the device has (or lacks) an accelerometer
//
// <time> is in seconds of unscaled time from the start of the replay (the app's start for
// a recorded session), from 0 to a day (InputScript::maxTime); an event is delivered in the first
// frame that begins at or after it. Positions are screen pixels, origin at the bottom left. Key
// names: escape, return, space, backspace, backquote, up, down, left, right, tab and the
// gamepad's pad_up, pad_down, pad_left, pad_right, pad_a, pad_b. Words are separated by spaces or
// tabs and are case-insensitive. A line that does not parse is logged with its number
// and skipped; the rest of the script still plays.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"

namespace engine::input {

/// A list of timed input events, with its text form.
struct InputScript {
    /// The latest time a line may have, in seconds: a day. Real sessions last minutes; a
    /// later time is a damaged or hand-slipped file whose replay would never end, and up to
    /// here a double still holds the microseconds that Format writes.
    static constexpr double maxTime = 86400.0;

    /// The events in the order they play (by time; equal times keep their order).
    std::vector<InputEvent> events;

    /// Reads script text; name identifies it in log lines. Bad lines are logged and skipped;
    /// events are put in time order (a line out of order is logged and moved).
    static InputScript Parse(std::string_view text, std::string_view name = "input script");
    /// Reads a script file; nullopt (with a log line) when it cannot be read.
    static std::optional<InputScript> Load(const std::string& path);
    /// One event as a script line (no newline): the time to the microsecond, positions and
    /// readings to full float precision so they read back exactly.
    static std::string FormatLine(const InputEvent& event);
    /// The whole script as text that Parse reads back to the same events.
    std::string Format() const;
    /// Writes Format() to path; false (with a log line) when it cannot be written.
    bool Save(const std::string& path) const;

    /// The time of the last event, 0 when empty.
    double duration() const { return events.empty() ? 0.0 : events.back().time; }
};

}  // namespace engine::input
