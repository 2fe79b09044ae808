#pragma once
// An input source driven by calls, for tests and tools: each call queues one event that
// the next poll hands out, stamped with the poll's time (an event pushed with a time of
// its own keeps it, as a device's stamp).

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/input_source.h"

namespace engine::input {

/// Queues events from code; they are all due at the next poll. Main thread only.
class ProgrammaticSource : public InputSource {
  public:
    /// Puts the first finger down at position (pixels, origin bottom left).
    void Press(glm::vec2 position);
    /// Moves the finger to position.
    void Move(glm::vec2 position);
    /// Lifts the finger at position.
    void Release(glm::vec2 position);
    /// Cancels the touch at position (as when the app loses focus mid-touch).
    void Cancel(glm::vec2 position);
    /// Presses key down.
    void KeyDown(Key key);
    /// Releases key.
    void KeyUp(Key key);
    /// Presses and releases key: down in the next frame, up in the one after.
    void KeyPress(Key key);
    /// One accelerometer reading in g.
    void Accelerate(glm::vec3 reading);
    /// The screen's size in pixels; non-positive sizes are refused by Input with a log line.
    void SetScreenSize(int width, int height);
    /// Whether the device has a keyboard (back key).
    void SetHasKeyboard(bool present);
    /// Whether the device has an accelerometer.
    void SetHasAccelerometer(bool present);
    /// Queues any event as it is; a time above 0 is kept as the event's own.
    void Push(const InputEvent& event);

    /// Events queued and not yet polled.
    int pendingCount() const { return static_cast<int>(queued.size()); }

    void Poll(double now, std::vector<InputEvent>& events) override;

  private:
    std::vector<InputEvent> queued;
};

}  // namespace engine::input
