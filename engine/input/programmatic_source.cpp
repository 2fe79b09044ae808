#include "engine/input/programmatic_source.h"

#include <utility>

namespace engine::input {
namespace {

InputEvent TouchEvent(InputEventType type, glm::vec2 position) {
    InputEvent e;
    e.type = type;
    e.position = position;
    return e;
}

InputEvent KeyEvent(InputEventType type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

InputEvent FlagEvent(InputEventType type, bool flag) {
    InputEvent e;
    e.type = type;
    e.flag = flag;
    return e;
}

}  // namespace

void ProgrammaticSource::Press(glm::vec2 position) {
    Push(TouchEvent(InputEventType::TOUCH_DOWN, position));
}

void ProgrammaticSource::Move(glm::vec2 position) {
    Push(TouchEvent(InputEventType::TOUCH_MOVE, position));
}

void ProgrammaticSource::Release(glm::vec2 position) {
    Push(TouchEvent(InputEventType::TOUCH_UP, position));
}

void ProgrammaticSource::Cancel(glm::vec2 position) {
    Push(TouchEvent(InputEventType::TOUCH_CANCEL, position));
}

void ProgrammaticSource::KeyDown(Key key) {
    Push(KeyEvent(InputEventType::KEY_DOWN, key));
}

void ProgrammaticSource::KeyUp(Key key) {
    Push(KeyEvent(InputEventType::KEY_UP, key));
}

void ProgrammaticSource::KeyPress(Key key) {
    // Input holds the release back a frame, so the press is seen in one frame, the release
    // in the next.
    KeyDown(key);
    KeyUp(key);
}

void ProgrammaticSource::Accelerate(glm::vec3 reading) {
    InputEvent e;
    e.type = InputEventType::ACCELERATION;
    e.acceleration = reading;
    Push(e);
}

void ProgrammaticSource::SetScreenSize(int width, int height) {
    InputEvent e;
    e.type = InputEventType::SCREEN_SIZE;
    e.position = glm::vec2(static_cast<float>(width), static_cast<float>(height));
    Push(e);
}

void ProgrammaticSource::SetHasKeyboard(bool present) {
    Push(FlagEvent(InputEventType::KEYBOARD_PRESENT, present));
}

void ProgrammaticSource::SetHasAccelerometer(bool present) {
    Push(FlagEvent(InputEventType::ACCELEROMETER_PRESENT, present));
}

void ProgrammaticSource::Push(const InputEvent& event) {
    queued.push_back(event);
}

void ProgrammaticSource::Poll(double now, std::vector<InputEvent>& events) {
    for (InputEvent& e : queued) {
        if (!(e.time > 0.0))
            e.time = now;
        events.push_back(e);
    }
    queued.clear();
}

}  // namespace engine::input
