#pragma once
// The game's view of input for the current frame: the first touch with its phase, the
// keys (escape is the back key), the accelerometer and the screen size. Input polls its
// source once a frame, as the first step of the frame, and turns the raw events into
// phases the way common engines define them:
//   - a touch is BEGAN in the frame it goes down and ENDED (or CANCELED) in the frame it
//     lifts, each for exactly one frame; in between it is MOVED when its position changed
//     since the previous frame and STATIONARY otherwise;
//   - several moves within one frame merge into one MOVED at the last position; each of
//     them is kept, with its own time, among the frame's touch samples;
//   - a second transition of the same touch or key within one frame (down and up in one
//     frame) waits for the next frame, so a quick tap is still seen as BEGAN then ENDED
//     and a quick key press as down then up.
// Only the first finger is tracked: multi-touch is off in this game.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/input_source.h"
#include "engine/input/key.h"
#include "engine/input/touch.h"

namespace engine::app {
class App;
}

namespace engine::input {

/// Static input state, rebuilt by Poll each frame. Main thread only.
class Input {
  public:
    /// Makes source the one polled each frame (nullptr: none, no new events). The
    /// previous source is dropped; the current touch and key states stay.
    static void SetSource(std::shared_ptr<InputSource> source);
    /// The source polled each frame, nullptr if none.
    static const std::shared_ptr<InputSource>& source();
    /// Makes app poll Input first thing in every frame.
    static void Install(app::App& app);
    /// Back to a fresh start: no source, no touch, no keys held, no acceleration, the
    /// default device (a keyboard, no accelerometer, a 1080 x 1920 screen).
    static void Reset();

    /// Advances the state to a new frame and applies the source's events due by now
    /// (seconds of unscaled time). Called by the frame loop; tests may call it directly.
    static void Poll(double now);
    /// Poll at the current frame's unscaled time.
    static void Poll();

    /// Touches active this frame: 0 or 1.
    static int touchCount();
    /// The touch at index (only 0 exists); any other index logs an error and returns a
    /// CANCELED touch at (0, 0).
    static Touch GetTouch(int index);

    /// This frame's samples of the first finger in the order they happened: the down, each
    /// move and the lift or cancel that Poll applied this frame (a move to where the finger
    /// already was adds none). Empty in a frame with no touch event. Valid until the next Poll.
    static const std::vector<TouchSample>& touchSamples();
    /// This frame's mouse-wheel steps (positive up and right; zero without a wheel) and the
    /// pointer's position (pixels, origin bottom left) at the last of them.
    static glm::vec2 scrollDelta();
    static glm::vec2 scrollPosition();
    /// The text this frame's sources typed, in order ("" in most frames). The desktop's and
    /// the browser's keyboards type through the interface's own text input instead; this is
    /// what a recorded script types.
    static const std::string& typedText();

    /// True while key is held.
    static bool GetKey(Key key);
    /// True in the frame key went down.
    static bool GetKeyDown(Key key);
    /// True in the frame key was released.
    static bool GetKeyUp(Key key);
    /// Whether the device has a keyboard (on a phone: the back button). Default true.
    static bool hasKeyboard();

    /// The latest accelerometer reading in g, device axes (x right, y up the screen, z out
    /// of the screen; a device lying face up reads (0, 0, -1)); zero before the first.
    static glm::vec3 acceleration();
    /// Whether the device has an accelerometer. Default false.
    static bool hasAccelerometer();
    /// Asks the device to deliver accelerometer readings (some, such as a gamepad's motion
    /// sensor, are off until asked). Sources read the request; it survives SetSource.
    static void SetAccelerometerEnabled(bool enabled);
    /// Whether readings were asked for.
    static bool accelerometerEnabled();

    /// The screen size in pixels (width, height). Default 1080 x 1920.
    static glm::ivec2 screenSize();
    static int screenWidth() { return screenSize().x; }
    static int screenHeight() { return screenSize().y; }
};

}  // namespace engine::input
