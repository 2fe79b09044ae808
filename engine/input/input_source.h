#pragma once
// Where input comes from: the window system, a test, or a replayed script. Input polls
// the current source once a frame, first thing in the frame.

#include <vector>

#include "engine/input/input_event.h"

namespace engine::input {

/// A supplier of raw input events. Main thread only.
class InputSource {
  public:
    virtual ~InputSource() = default;
    /// Appends, in the order they happened, every event due at or before now (seconds of
    /// unscaled time since the app started) that was not handed out before.
    virtual void Poll(double now, std::vector<InputEvent>& events) = 0;
};

}  // namespace engine::input
