#include "engine/input/sdl_input_source.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine::input {
namespace {

// The screen assumed when there is no window to measure.
constexpr glm::ivec2 FALLBACK_SCREEN{1080, 1920};

}  // namespace

SdlInputSource::SdlInputSource(SDL_Window* window) : window(window) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0) {
        subsystemsUp = true;
        // Gamepads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events; device
        // sensors have no such event and are opened now.
        OpenDeviceSensors();
    } else {
        core::LogWarning(std::string("SdlInputSource: no gamepads or sensors: ") + SDL_GetError());
    }
    InputEvent keyboard;
    keyboard.type = InputEventType::KEYBOARD_PRESENT;
    keyboard.flag = true;
    Push(keyboard);
    InputEvent screen;
    screen.type = InputEventType::SCREEN_SIZE;
    screen.position = glm::vec2(DrawableSize());
    Push(screen);
    InputEvent accelerometer;
    accelerometer.type = InputEventType::ACCELEROMETER_PRESENT;
    accelerometer.flag = hasAccelerometer();
    Push(accelerometer);
}

SdlInputSource::~SdlInputSource() {
    for (auto& [id, pad] : gamepads) SDL_GameControllerClose(pad.controller);
    for (auto& [id, pad] : buttonPads) SDL_GameControllerClose(pad);
    for (auto& [id, sensor] : deviceSensors) SDL_SensorClose(sensor);
    if (subsystemsUp)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

std::optional<Key> SdlInputSource::KeyForPadButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::PAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::PAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::PAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::PAD_RIGHT;
        case SDL_CONTROLLER_BUTTON_A:
            return Key::PAD_A;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::PAD_B;
        default:
            return std::nullopt;
    }
}

std::optional<Key> SdlInputSource::KeyForScancode(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:  // a phone's back button
            return Key::ESCAPE;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::RETURN;
        case SDL_SCANCODE_SPACE:
            return Key::SPACE;
        case SDL_SCANCODE_BACKSPACE:
            return Key::BACKSPACE;
        case SDL_SCANCODE_GRAVE:
            return Key::BACKQUOTE;
        case SDL_SCANCODE_UP:
            return Key::UP;
        case SDL_SCANCODE_DOWN:
            return Key::DOWN;
        case SDL_SCANCODE_LEFT:
            return Key::LEFT;
        case SDL_SCANCODE_RIGHT:
            return Key::RIGHT;
        case SDL_SCANCODE_TAB:
            return Key::TAB;
        default:
            return std::nullopt;
    }
}

glm::vec3 SdlInputSource::ToGameAcceleration(const float sdlReading[3]) {
    return -glm::vec3(sdlReading[0], sdlReading[1], sdlReading[2]) / STANDARD_GRAVITY;
}

glm::ivec2 SdlInputSource::DrawableSize() const {
    if (!window)
        return FALLBACK_SCREEN;
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0)
        SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0)
        return FALLBACK_SCREEN;
    return {w, h};
}

glm::vec2 SdlInputSource::FromNormalized(float x, float y) const {
    const glm::vec2 size(DrawableSize());
    // SDL's touch y grows downward; the game's origin is the bottom left.
    return {x * size.x, (1.0f - y) * size.y};
}

glm::vec2 SdlInputSource::FromWindow(int x, int y) const {
    const glm::vec2 pixels(DrawableSize());
    glm::vec2 points = pixels;
    if (window) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0)
            points = glm::vec2(w, h);
    }
    // Mouse positions are in window points; on a high-DPI screen a point is several pixels.
    const glm::vec2 scale = pixels / points;
    return {(float(x) + 0.5f) * scale.x, pixels.y - (float(y) + 0.5f) * scale.y};
}

void SdlInputSource::Push(InputEvent event, std::uint32_t stamp) {
    pending.push_back({event, stamp});
}

void SdlInputSource::PushTouch(int type, glm::vec2 position, std::uint32_t stamp) {
    InputEvent e;
    e.type = static_cast<InputEventType>(type);
    e.position = position;
    lastPosition = position;
    Push(e, stamp);
}

void SdlInputSource::PushAccelerometerPresence(bool hadOne) {
    if (hadOne == hasAccelerometer())
        return;
    InputEvent e;
    e.type = InputEventType::ACCELEROMETER_PRESENT;
    e.flag = hasAccelerometer();
    Push(e);
}

void SdlInputSource::HandleDeviceMotion(const float reading[3]) {
    if (!deviceMotion) {
        deviceMotion = true;
        core::LogInfo("SdlInputSource: accelerometer from the device's motion events");
        PushAccelerometerPresence(false);
    }
    if (!Input::accelerometerEnabled())
        return;
    InputEvent e;
    e.type = InputEventType::ACCELERATION;
    e.acceleration = ToGameAcceleration(reading);
    Push(e);
}

void SdlInputSource::OpenDeviceSensors() {
    const bool hadOne = hasAccelerometer();
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL)
            continue;
        SDL_Sensor* sensor = SDL_SensorOpen(i);
        if (!sensor) {
            core::LogWarning(std::string("SdlInputSource: accelerometer not opened: ") +
                             SDL_GetError());
            continue;
        }
        deviceSensors[SDL_SensorGetInstanceID(sensor)] = sensor;
        core::LogInfo(std::string("SdlInputSource: accelerometer ") + SDL_SensorGetName(sensor));
    }
    PushAccelerometerPresence(hadOne);
}

void SdlInputSource::AddController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        core::LogWarning(std::string("SdlInputSource: gamepad not opened: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    const char* name = SDL_GameControllerName(controller);
    if (gamepads.count(id) || buttonPads.count(id)) {
        SDL_GameControllerClose(controller);
        return;
    }
    if (!SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL)) {
        // Only its buttons are read (focus navigation, the flip): it is no accelerometer.
        buttonPads[id] = controller;
        return;
    }
    const bool hadOne = hasAccelerometer();
    gamepads[id] = Gamepad{controller, false};
    core::LogInfo(std::string("SdlInputSource: gamepad motion sensor on ") +
                  (name ? name : "a gamepad"));
    ApplySensorRequest();
    PushAccelerometerPresence(hadOne);
}

void SdlInputSource::RemoveController(std::int32_t instanceId) {
    if (auto pad = buttonPads.find(instanceId); pad != buttonPads.end()) {
        SDL_GameControllerClose(pad->second);
        buttonPads.erase(pad);
        return;
    }
    auto found = gamepads.find(instanceId);
    if (found == gamepads.end())
        return;
    const bool hadOne = hasAccelerometer();
    SDL_GameControllerClose(found->second.controller);
    gamepads.erase(found);
    PushAccelerometerPresence(hadOne);
}

void SdlInputSource::ApplySensorRequest() {
    const bool wanted = Input::accelerometerEnabled();
    for (auto& [id, pad] : gamepads) {
        if (pad.sensorOn == wanted)
            continue;
        if (SDL_GameControllerSetSensorEnabled(pad.controller, SDL_SENSOR_ACCEL,
                                               wanted ? SDL_TRUE : SDL_FALSE) != 0) {
            core::LogWarning(std::string("SdlInputSource: motion sensor switch refused: ") +
                             SDL_GetError());
        }
        // Not asked again on a refusal, so a pad that cannot do it does not log every frame.
        pad.sensorOn = wanted;
    }
}

void SdlInputSource::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_FINGERDOWN:
            if (pointer != Pointer::NONE)
                return;  // only the first finger is tracked
            pointer = Pointer::FINGER;
            fingerId = event.tfinger.fingerId;
            PushTouch(int(InputEventType::TOUCH_DOWN),
                      FromNormalized(event.tfinger.x, event.tfinger.y), event.tfinger.timestamp);
            return;
        case SDL_FINGERMOTION:
            if (pointer == Pointer::FINGER && event.tfinger.fingerId == fingerId) {
                PushTouch(int(InputEventType::TOUCH_MOVE),
                          FromNormalized(event.tfinger.x, event.tfinger.y),
                          event.tfinger.timestamp);
            }
            return;
        case SDL_FINGERUP:
            if (pointer == Pointer::FINGER && event.tfinger.fingerId == fingerId) {
                pointer = Pointer::NONE;
                PushTouch(int(InputEventType::TOUCH_UP),
                          FromNormalized(event.tfinger.x, event.tfinger.y),
                          event.tfinger.timestamp);
            }
            return;
        case SDL_MOUSEBUTTONDOWN:
            // A touch screen's own mouse emulation would report every finger twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                pointer != Pointer::NONE) {
                return;
            }
            pointer = Pointer::MOUSE;
            PushTouch(int(InputEventType::TOUCH_DOWN), FromWindow(event.button.x, event.button.y),
                      event.button.timestamp);
            return;
        case SDL_MOUSEMOTION:
            if (pointer == Pointer::MOUSE && event.motion.which != SDL_TOUCH_MOUSEID)
                PushTouch(int(InputEventType::TOUCH_MOVE),
                          FromWindow(event.motion.x, event.motion.y), event.motion.timestamp);
            return;
        case SDL_MOUSEBUTTONUP:
            if (pointer == Pointer::MOUSE && event.button.which != SDL_TOUCH_MOUSEID &&
                event.button.button == SDL_BUTTON_LEFT) {
                pointer = Pointer::NONE;
                PushTouch(int(InputEventType::TOUCH_UP),
                          FromWindow(event.button.x, event.button.y), event.button.timestamp);
            }
            return;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                return;
            InputEvent e;
            e.type = InputEventType::SCROLL;
            e.position = FromWindow(event.wheel.mouseX, event.wheel.mouseY);
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            e.delta = glm::vec2(event.wheel.preciseX, event.wheel.preciseY) * flip;
            Push(e, event.wheel.timestamp);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat)
                return;
            std::optional<Key> key = KeyForScancode(event.key.keysym.scancode);
            if (!key)
                return;
            InputEvent e;
            e.type = event.type == SDL_KEYDOWN ? InputEventType::KEY_DOWN : InputEventType::KEY_UP;
            e.key = *key;
            Push(e, event.key.timestamp);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            std::optional<Key> key = KeyForPadButton(event.cbutton.button);
            if (!key)
                return;
            InputEvent e;
            e.type = event.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::KEY_DOWN
                                                            : InputEventType::KEY_UP;
            e.key = *key;
            Push(e, event.cbutton.timestamp);
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            AddController(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveController(event.cdevice.which);
            return;
        case SDL_CONTROLLERSENSORUPDATE:
            if (event.csensor.sensor == SDL_SENSOR_ACCEL && gamepads.count(event.csensor.which)) {
                InputEvent e;
                e.type = InputEventType::ACCELERATION;
                e.acceleration = ToGameAcceleration(event.csensor.data);
                Push(e);
            }
            return;
        case SDL_SENSORUPDATE:
            if (deviceSensors.count(event.sensor.which)) {
                InputEvent e;
                e.type = InputEventType::ACCELERATION;
                e.acceleration = ToGameAcceleration(event.sensor.data);
                Push(e);
            }
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                InputEvent e;
                e.type = InputEventType::SCREEN_SIZE;
                e.position = glm::vec2(DrawableSize());
                Push(e);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
                       pointer != Pointer::NONE) {
                // The finger's lift will go to another window: the system takes the touch.
                pointer = Pointer::NONE;
                PushTouch(int(InputEventType::TOUCH_CANCEL), lastPosition, event.window.timestamp);
            }
            return;
        default:
            return;
    }
}

void SdlInputSource::Poll(double now, std::vector<InputEvent>& events) {
    if (Input::accelerometerEnabled() != sensorsRequested) {
        sensorsRequested = Input::accelerometerEnabled();
        ApplySensorRequest();
    }
    // SDL's clock and the input clock both run in real seconds; what differs is their
    // start, so an event's age at this poll places it.
    const std::uint32_t ticks = SDL_GetTicks();
    const double since = std::min(lastPollTime, now);
    for (Pending& p : pending) {
        InputEvent e = p.event;
        e.time = now;
        if (p.stamp != 0) {
            // Unsigned: the millisecond counter wraps after 49 days.
            const double age = double(std::uint32_t(ticks - p.stamp)) / 1000.0;
            e.time = std::clamp(now - age, since, now);
        }
        events.push_back(e);
    }
    pending.clear();
    lastPollTime = now;
}

}  // namespace engine::input
