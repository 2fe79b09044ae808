#pragma once
// The developer screens' platform side on the desktop: the Dear ImGui context with its SDL2
// keyboard backend, the log console, and the input filter that hands the finger to the
// screens. The screens run an ImGui frame each time the flip view builds its frame (every
// game frame, drawn or not, so recorded taps reach them headless too) and hand its
// triangles to the renderer as overlay draws.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

union SDL_Event;
struct SDL_Window;

namespace engine::input {
class InputSource;
}
namespace engine::render {
struct RenderFrame;
}
namespace game::devtools {
class DevScreens;
class ImGuiOverlay;
class LogConsole;
}  // namespace game::devtools

namespace apps::tossmere {

/// The developer screens of the running game. Main thread.
class DevOverlay {
  public:
    /// gpu describes the context for the device information text.
    DevOverlay(SDL_Window* window, const std::string& gpu);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    /// The game's input, passed through the screens first.
    std::shared_ptr<engine::input::InputSource> Wrap(std::shared_ptr<engine::input::InputSource> inner);
    /// Keys and typed text for the screens' fields (the finger comes through Wrap).
    void HandleEvent(const SDL_Event& event);
    /// One frame of the screens, added to the frame's overlay.
    void Frame(engine::render::RenderFrame& frame);

  private:
    std::unique_ptr<game::devtools::LogConsole> console;
    std::unique_ptr<game::devtools::DevScreens> screens;
    std::unique_ptr<game::devtools::ImGuiOverlay> overlay;
    float fontScale = 1.0f;
    bool startedTextInput = false;
};

}  // namespace apps::tossmere
