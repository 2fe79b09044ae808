#pragma once
// One raw happening reported by an input source: a finger put down, moved or lifted, a
// key pressed or released, an accelerometer sample, or a change of the device's facts.
// Input turns a frame's events into touch phases and key states.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/key.h"

namespace engine::input {

/// What an InputEvent reports; the fields it uses are named per value.
enum class InputEventType {
    TOUCH_DOWN,             ///< position: the first finger was put down.
    TOUCH_MOVE,             ///< position: it moved there.
    TOUCH_UP,               ///< position: it was lifted there.
    TOUCH_CANCEL,           ///< position: the system took it away there.
    KEY_DOWN,               ///< key was pressed.
    KEY_UP,                 ///< key was released.
    ACCELERATION,           ///< acceleration: a reading in g, device axes.
    SCREEN_SIZE,            ///< position: the screen's new width and height in pixels.
    KEYBOARD_PRESENT,       ///< flag: whether the device has a keyboard (back key).
    ACCELEROMETER_PRESENT,  ///< flag: whether the device has an accelerometer.
    SCROLL,                 ///< position: the pointer; delta: wheel steps, positive up and right.
    TEXT,                   ///< text: committed text typed into the field being edited (UTF-8).
};

/// One raw input event.
struct InputEvent {
    InputEventType type = InputEventType::TOUCH_MOVE;
    /// When it happened, in seconds of unscaled time on the source's clock. Sources that
    /// report events as they arrive may leave it 0; scripts use it to schedule them.
    double time = 0.0;
    glm::vec2 position{0.0f, 0.0f};
    glm::vec3 acceleration{0.0f, 0.0f, 0.0f};
    Key key = Key::ESCAPE;
    bool flag = false;
    glm::vec2 delta{0.0f, 0.0f};
    std::string text;

    bool operator==(const InputEvent&) const = default;
};

}  // namespace engine::input
