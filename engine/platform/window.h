#pragma once
// The game's one window: an SDL2 window with an OpenGL 3.3 core context. Headless, the
// same window runs on SDL's offscreen video driver (EGL on Mesa), so tests and benchmarks
// render real frames without a display.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;
union SDL_Event;

namespace engine::platform {

struct DisplayMode;

/// How the window is opened; every field has a usable default.
struct WindowSettings {
    std::string title = "Tossmere";
    /// Size in screen coordinates; 0 for either picks a portrait window that fits the desktop.
    /// A size that does not fit the desktop is shrunk to fit it, keeping its shape (FitAsked);
    /// headless, to fit the largest offscreen surface (FitOffscreen).
    int width = 0;
    int height = 0;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    /// No display: SDL's offscreen driver (EGL) with a hidden window of the given size.
    bool headless = false;
    /// An OpenGL ES 3.0 context instead of desktop GL 3.3 core (the phone and web targets'
    /// API; here it checks that shaders stay within it). The browser has only this (WebGL 2).
#if defined(__EMSCRIPTEN__)
    bool gles = true;
#else
    bool gles = false;
#endif
};

/// An open window with a current GL context; closed when destroyed. Main thread only.
class Window {
  public:
    /// Opens a window and makes its GL 3.3 core (or GLES 3.0) context current; nullptr (with a log
    /// line) when no video driver or context can be had.
    static std::unique_ptr<Window> Create(const WindowSettings& settings);
    /// The portrait size that fits a desktop of usable size desktop (9:16, 90% of its height).
    static glm::ivec2 FitPortrait(glm::ivec2 desktop);
    /// The window a size asked for gets on a desktop of usable size desktop: asked itself when
    /// it fits, else the largest size of asked's shape within the room FitPortrait leaves (90%
    /// of each side). A desktop of unknown size (a side of 0) keeps asked.
    static glm::ivec2 FitAsked(glm::ivec2 asked, glm::ivec2 desktop);
    /// The largest side of a headless window's offscreen surface.
    static constexpr int maxOffscreenSide = 4096;
    /// The offscreen surface a headless window asked to be asked gets: asked itself, or, when a
    /// side passes maxOffscreenSide, the largest size of asked's shape within that square.
    static glm::ivec2 FitOffscreen(glm::ivec2 asked);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles pending events (each is passed to the listener first); false once the user
    /// asked to close the window.
    bool PollEvents();
    /// Called with every SDL event that PollEvents sees, e.g. by the input module.
    void SetEventListener(std::function<void(const SDL_Event&)> listener);
    /// Shows the frame drawn into the default framebuffer.
    void SwapBuffers();
    /// Makes this window's context current on the calling thread.
    void MakeCurrent();
    /// Size in screen coordinates.
    glm::ivec2 Size() const;
    /// Size of the default framebuffer in pixels (larger than Size() on high-DPI screens).
    glm::ivec2 DrawableSize() const;
    /// Resizes the window (screen coordinates).
    void SetSize(glm::ivec2 size);
    /// Turns vertical sync on or off; false when the driver refuses.
    bool SetVSync(bool on);
    bool IsVSync() const { return vsync; }
    bool IsHeadless() const { return headless; }
    bool IsCloseRequested() const { return closeRequested; }
    /// Applies a display mode in full-screen-window mode (fullscreen) or just its refresh rate.
    bool ApplyDisplayMode(const DisplayMode& mode, bool fullscreen);
    /// Minimizes the window: the desktop's nearest thing to sending the app to the back.
    void Minimize();
    /// The GL version and renderer strings of the context, for logs.
    std::string ContextDescription() const;
    /// The SDL window, for modules built on SDL (input, haptics).
    SDL_Window* Native() const { return window; }

  private:
    Window() = default;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool headless = false;
    bool vsync = false;
    bool closeRequested = false;
    std::function<void(const SDL_Event&)> listener;
};

}  // namespace engine::platform
