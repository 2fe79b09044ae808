#pragma once
// Input from the desktop through SDL2: the first finger of a touch screen, or the mouse's
// left button as that finger; Escape or a phone's back button as the back key; and the
// accelerometer of a gamepad's motion sensor (or of the device itself where SDL offers
// one). The window hands its SDL events to HandleEvent; Poll passes them on as input
// events at the next frame.
//
// Positions are in drawable pixels with the origin at the bottom left, as the game reads
// them, whatever the window's high-DPI scale. Accelerations are in g on the device axes
// the game uses (a device lying face up reads (0, 0, -1)): SDL reports the reaction to
// gravity in m/s² (face up reads +9.8 on z), so each reading is negated and divided by
// standard gravity.
//
// Each event keeps the time SDL stamped on it (milliseconds since SDL started), moved onto
// the input clock at the poll: a slow frame hands out every movement of the finger at the
// time it happened, not all at the frame's time. SDL stamps an event when the window
// system's queue is read, so on a desktop the stamps are as fine as the events are pumped
// (the game pumps them while it waits for the next frame).

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/input_source.h"
#include "engine/input/key.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace engine::input {

/// The SDL input source. Main thread only; SDL's video subsystem must be up (a Window
/// exists) while it lives.
class SdlInputSource : public InputSource {
  public:
    /// A source for window: opens SDL's game controller and sensor subsystems (a failure
    /// is logged and leaves the accelerometer missing) and reports a keyboard and the
    /// window's drawable size at the first poll. A null window reports a 1080 x 1920 screen
    /// and maps positions onto it.
    explicit SdlInputSource(SDL_Window* window);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    /// Takes one SDL event: touches, mouse, keys, gamepads and their sensors, window size
    /// and focus. Others are ignored.
    void HandleEvent(const SDL_Event& event);

    /// Hands out the events taken since the last poll, each at its SDL time on the input
    /// clock (within the time since the previous poll; an event SDL did not stamp at now);
    /// also switches motion sensors on or off as Input::accelerometerEnabled asks.
    void Poll(double now, std::vector<InputEvent>& events) override;

    /// Takes one reading of the device's accelerometer that reaches the program outside SDL
    /// (the browser's device motion events): m/s², reaction to gravity, axes as SDL's. The
    /// first one makes the accelerometer present; readings pass while the game asks for them.
    void HandleDeviceMotion(const float reading[3]);

    /// True while a gamepad motion sensor or a device accelerometer is open.
    bool hasAccelerometer() const {
        return !gamepads.empty() || !deviceSensors.empty() || deviceMotion;
    }
    /// True while a touch (finger or mouse button) is down.
    bool touchDown() const { return pointer != Pointer::NONE; }

    /// The game key an SDL scancode stands for; nullopt for a key the game does not read.
    static std::optional<Key> KeyForScancode(int scancode);
    /// The game key a gamepad button (SDL_GameControllerButton) stands for, or nullopt.
    static std::optional<Key> KeyForPadButton(int button);
    /// Standard gravity in m/s², the unit SDL's accelerometers report in.
    static constexpr float STANDARD_GRAVITY = 9.80665f;
    /// An SDL accelerometer reading (m/s², reaction to gravity) in the game's g.
    static glm::vec3 ToGameAcceleration(const float sdlReading[3]);

  private:
    enum class Pointer { NONE, FINGER, MOUSE };
    // A gamepad with a motion sensor; its sensor is off until readings are asked for.
    struct Gamepad {
        _SDL_GameController* controller = nullptr;
        bool sensorOn = false;
    };

    glm::vec2 FromNormalized(float x, float y) const;
    glm::vec2 FromWindow(int x, int y) const;
    glm::ivec2 DrawableSize() const;
    void Push(InputEvent event, std::uint32_t stamp = 0);
    void PushTouch(int type, glm::vec2 position, std::uint32_t stamp);
    void PushAccelerometerPresence(bool hadOne);
    void AddController(int deviceIndex);
    void RemoveController(std::int32_t instanceId);
    void OpenDeviceSensors();
    void ApplySensorRequest();

    SDL_Window* window = nullptr;
    bool subsystemsUp = false;
    // An event waiting for the poll, with SDL's stamp (milliseconds, 0 for none).
    struct Pending {
        InputEvent event;
        std::uint32_t stamp = 0;
    };
    std::vector<Pending> pending;
    // The previous poll's time: no event handed out now happened before it.
    double lastPollTime = 0.0;
    Pointer pointer = Pointer::NONE;
    std::int64_t fingerId = 0;
    glm::vec2 lastPosition{0.0f, 0.0f};
    // Keyed by the joystick or sensor instance id SDL's events carry (two id spaces).
    std::map<std::int32_t, Gamepad> gamepads;
    std::map<std::int32_t, _SDL_Sensor*> deviceSensors;
    // Pads without a motion sensor, open for their buttons only.
    std::map<std::int32_t, _SDL_GameController*> buttonPads;
    bool sensorsRequested = false;
    // Readings have come through HandleDeviceMotion.
    bool deviceMotion = false;
};

}  // namespace engine::input
