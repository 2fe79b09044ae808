#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::input {
namespace {

constexpr int KEY_COUNT = static_cast<int>(Key::KEY_COUNT);
constexpr glm::ivec2 DEFAULT_SCREEN_SIZE{1080, 1920};

struct KeyState {
    bool held = false;
    bool downThisFrame = false;
    bool upThisFrame = false;
};

struct State {
    std::shared_ptr<InputSource> source;
    // Events that arrived in a frame that had already seen a transition of the same touch
    // or key; they are applied first in the next frame, in their order.
    std::vector<InputEvent> deferred;
    std::vector<InputEvent> scratch;
    std::vector<TouchSample> samples;
    // The time of the latest touch sample, so samples never go back in time.
    double lastSampleTime = 0.0;
    // The time of the poll being applied: no sample is later.
    double now = 0.0;
    bool touchActive = false;
    Touch touch;
    std::array<KeyState, KEY_COUNT> keys{};
    glm::vec3 acceleration{0.0f, 0.0f, 0.0f};
    bool hasKeyboard = true;
    bool hasAccelerometer = false;
    bool accelerometerEnabled = false;
    glm::ivec2 screenSize = DEFAULT_SCREEN_SIZE;
    // The wheel steps of this frame and where the pointer was for the last of them.
    glm::vec2 scrollDelta{0.0f};
    std::string typedText;
    glm::vec2 scrollPosition{0.0f};
};

State state;

bool IsTouchEvent(InputEventType type) {
    return type == InputEventType::TOUCH_DOWN || type == InputEventType::TOUCH_MOVE ||
           type == InputEventType::TOUCH_UP || type == InputEventType::TOUCH_CANCEL;
}

bool IsKeyEvent(InputEventType type) {
    return type == InputEventType::KEY_DOWN || type == InputEventType::KEY_UP;
}

// Where on the input clock a touch event falls: its source's stamp, kept within the time
// since the previous sample and this frame (a source that does not stamp reads as now).
double SampleTime(double stamp) {
    if (!(stamp > 0.0) || !std::isfinite(stamp) || stamp > state.now)
        stamp = state.now;
    // A clock that went back (a new app, a test's fresh clock) starts the order again.
    return std::max(stamp, std::min(state.lastSampleTime, state.now));
}

void AddSample(TouchPhase phase, const InputEvent& e) {
    state.lastSampleTime = SampleTime(e.time);
    state.samples.push_back({phase, e.position, state.lastSampleTime});
}

std::string Where(glm::vec2 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// One frame's application of events. A touch or key that already changed state this frame
// is "blocked": its later events wait for the next frame so that no phase is lost.
class FrameApplier {
  public:
    void Apply(const InputEvent& e) {
        if (IsTouchEvent(e.type)) {
            if (touchBlocked) {
                state.deferred.push_back(e);
                return;
            }
            ApplyTouch(e);
            return;
        }
        if (IsKeyEvent(e.type)) {
            int k = static_cast<int>(e.key);
            if (k < 0 || k >= KEY_COUNT) {
                core::LogWarning("Input: ignored an event for an unknown key");
                return;
            }
            if (keyBlocked[k]) {
                state.deferred.push_back(e);
                return;
            }
            ApplyKey(e, state.keys[k], k);
            return;
        }
        ApplyDevice(e);
    }

  private:
    void ApplyTouch(const InputEvent& e) {
        Touch& t = state.touch;
        switch (e.type) {
            case InputEventType::TOUCH_DOWN:
                if (state.touchActive) {
                    core::LogWarning("Input: finger down at " + Where(e.position) +
                                     " while a touch is held; ignored");
                    return;
                }
                state.touchActive = true;
                t = Touch{};
                t.position = e.position;
                t.phase = TouchPhase::BEGAN;
                AddSample(TouchPhase::BEGAN, e);
                touchBlocked = true;
                return;
            case InputEventType::TOUCH_MOVE:
                // A pointer moving with no finger down (a hovering mouse) is not a touch.
                if (!state.touchActive)
                    return;
                if (e.position == t.position)
                    return;
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                t.phase = TouchPhase::MOVED;
                AddSample(TouchPhase::MOVED, e);
                return;
            case InputEventType::TOUCH_UP:
            case InputEventType::TOUCH_CANCEL:
                if (!state.touchActive) {
                    core::LogWarning("Input: finger lifted at " + Where(e.position) +
                                     " with no touch held; ignored");
                    return;
                }
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                t.phase =
                    e.type == InputEventType::TOUCH_UP ? TouchPhase::ENDED : TouchPhase::CANCELED;
                AddSample(t.phase, e);
                touchBlocked = true;
                return;
            default:
                return;
        }
    }

    void ApplyKey(const InputEvent& e, KeyState& key, int index) {
        if (e.type == InputEventType::KEY_DOWN) {
            if (key.held)
                return;  // auto-repeat or a doubled event
            key.held = true;
            key.downThisFrame = true;
        } else {
            if (!key.held)
                return;
            key.held = false;
            key.upThisFrame = true;
        }
        keyBlocked[index] = true;
    }

    void ApplyDevice(const InputEvent& e) {
        switch (e.type) {
            case InputEventType::ACCELERATION:
                state.acceleration = e.acceleration;
                return;
            case InputEventType::SCREEN_SIZE: {
                glm::ivec2 size(e.position);
                if (size.x <= 0 || size.y <= 0) {
                    core::LogWarning("Input: screen size " + std::to_string(size.x) + " x " +
                                     std::to_string(size.y) + " is invalid; keeping " +
                                     std::to_string(state.screenSize.x) + " x " +
                                     std::to_string(state.screenSize.y));
                    return;
                }
                state.screenSize = size;
                return;
            }
            case InputEventType::KEYBOARD_PRESENT:
                state.hasKeyboard = e.flag;
                return;
            case InputEventType::ACCELEROMETER_PRESENT:
                state.hasAccelerometer = e.flag;
                return;
            case InputEventType::SCROLL:
                state.scrollDelta += e.delta;
                state.scrollPosition = e.position;
                return;
            case InputEventType::TEXT:
                state.typedText += e.text;
                return;
            default:
                return;
        }
    }

    bool touchBlocked = false;
    std::array<bool, KEY_COUNT> keyBlocked{};
};

}  // namespace

void Input::SetSource(std::shared_ptr<InputSource> source) {
    state.source = std::move(source);
}

const std::shared_ptr<InputSource>& Input::source() {
    return state.source;
}

void Input::Install(app::App& app) {
    app.SetInputPoll([] { Input::Poll(); });
}

void Input::Reset() {
    state = State{};
}

void Input::Poll() {
    Poll(core::TimeDriver::FrameRealTime());
}

void Input::Poll(double now) {
    // BEGAN and ENDED last one frame: a lifted touch goes away, a held one is STATIONARY
    // until an event this frame says otherwise.
    if (state.touchActive) {
        if (state.touch.phase == TouchPhase::ENDED || state.touch.phase == TouchPhase::CANCELED) {
            state.touchActive = false;
        } else {
            state.touch.phase = TouchPhase::STATIONARY;
            state.touch.deltaPosition = glm::vec2(0.0f);
        }
    }
    for (KeyState& key : state.keys) key.downThisFrame = key.upThisFrame = false;
    state.samples.clear();
    state.scrollDelta = glm::vec2(0.0f);
    state.typedText.clear();
    state.now = now;

    std::vector<InputEvent>& events = state.scratch;
    events.clear();
    events.swap(state.deferred);
    if (state.source)
        state.source->Poll(now, events);

    FrameApplier applier;
    for (const InputEvent& e : events) applier.Apply(e);
}

int Input::touchCount() {
    return state.touchActive ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    if (index != 0 || !state.touchActive) {
        core::LogError("Input: GetTouch(" + std::to_string(index) + ") with " +
                       std::to_string(touchCount()) + " touches; returning none");
        return Touch{};
    }
    return state.touch;
}

const std::vector<TouchSample>& Input::touchSamples() {
    return state.samples;
}

glm::vec2 Input::scrollDelta() { return state.scrollDelta; }
const std::string& Input::typedText() { return state.typedText; }

glm::vec2 Input::scrollPosition() { return state.scrollPosition; }

bool Input::GetKey(Key key) {
    int k = static_cast<int>(key);
    return k >= 0 && k < KEY_COUNT && state.keys[k].held;
}

bool Input::GetKeyDown(Key key) {
    int k = static_cast<int>(key);
    return k >= 0 && k < KEY_COUNT && state.keys[k].downThisFrame;
}

bool Input::GetKeyUp(Key key) {
    int k = static_cast<int>(key);
    return k >= 0 && k < KEY_COUNT && state.keys[k].upThisFrame;
}

bool Input::hasKeyboard() {
    return state.hasKeyboard;
}

glm::vec3 Input::acceleration() {
    return state.acceleration;
}

bool Input::hasAccelerometer() {
    return state.hasAccelerometer;
}

void Input::SetAccelerometerEnabled(bool enabled) {
    state.accelerometerEnabled = enabled;
}

bool Input::accelerometerEnabled() {
    return state.accelerometerEnabled;
}

glm::ivec2 Input::screenSize() {
    return state.screenSize;
}

}  // namespace engine::input
