#pragma once
// One finger on the screen as the game reads it each frame.

#include <glm/vec2.hpp>

namespace engine::input {

/// Where a touch is in its life during the current frame.
enum class TouchPhase {
    BEGAN,       ///< Put down this frame; lasts one frame.
    MOVED,       ///< Held and moved since the previous frame.
    STATIONARY,  ///< Held without moving since the previous frame.
    ENDED,       ///< Lifted this frame; lasts one frame, then the touch is gone.
    CANCELED,    ///< Taken away by the system this frame (focus lost); lasts one frame.
};

/// The touch state of one frame. Positions are in screen pixels, origin at the bottom left.
struct Touch {
    /// The finger's identity for the life of the touch (0 for the first finger).
    int fingerId = 0;
    /// Where the finger is at the end of this frame's events.
    glm::vec2 position{0.0f, 0.0f};
    /// How far it moved during this frame (zero on BEGAN and STATIONARY).
    glm::vec2 deltaPosition{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::CANCELED;
};

/// One reported position of the first finger within a frame: where it went down, each place
/// it moved through and where it was lifted, with the time the device saw it there. A frame
/// long enough to hold a whole swipe holds all of its samples, so gestures read the real path.
struct TouchSample {
    /// BEGAN (put down), MOVED, ENDED (lifted) or CANCELED (taken away).
    TouchPhase phase = TouchPhase::MOVED;
    /// Screen pixels, origin at the bottom left.
    glm::vec2 position{0.0f, 0.0f};
    /// Seconds of unscaled time on the input clock (Input::Poll's), never later than the
    /// frame that reports it and never earlier than the sample before it.
    double time = 0.0;

    bool operator==(const TouchSample&) const = default;
};

/// The phase's name as written in log lines ("BEGAN", ...).
const char* TouchPhaseName(TouchPhase phase);

}  // namespace engine::input
