#include "engine/platform/window.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstdint>

#include <glm/common.hpp>

#include "engine/core/log.h"
#include "engine/platform/display.h"

namespace engine::platform {

namespace {

// The size a headless window gets when none is asked for: the reference portrait screen.
constexpr int HEADLESS_WIDTH = 1080;
constexpr int HEADLESS_HEIGHT = 1920;

// The share of each side of the usable desktop a window is given when it must be fitted:
// room for the title bar and borders the usable bounds leave out.
constexpr int FIT_PERCENT = 90;

// The largest size of asked's shape within room (each side at least 1).
glm::ivec2 ShrinkInto(glm::ivec2 asked, glm::ivec2 room) {
    // asked.x / asked.y against room.x / room.y, in integers: the narrower limit wins.
    const std::int64_t wideness = std::int64_t{asked.x} * room.y;
    const std::int64_t roomWideness = std::int64_t{room.x} * asked.y;
    glm::ivec2 fitted;
    if (wideness >= roomWideness) {
        fitted = {room.x, static_cast<int>(std::int64_t{asked.y} * room.x / asked.x)};
    } else {
        fitted = {static_cast<int>(std::int64_t{asked.x} * room.y / asked.y), room.y};
    }
    return glm::max(fitted, glm::ivec2(1));
}

std::string SizeText(glm::ivec2 size) {
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

std::string SdlError() {
    return SDL_GetError();
}

}  // namespace

glm::ivec2 Window::FitPortrait(glm::ivec2 desktop) {
    int height = std::max(320, desktop.y * FIT_PERCENT / 100);
    int width = height * 9 / 16;
    if (width > desktop.x && desktop.x > 0) {
        width = desktop.x * FIT_PERCENT / 100;
        height = width * 16 / 9;
    }
    return {width, height};
}

glm::ivec2 Window::FitAsked(glm::ivec2 asked, glm::ivec2 desktop) {
    if (asked.x <= 0 || asked.y <= 0 || desktop.x <= 0 || desktop.y <= 0)
        return asked;
    if (asked.x <= desktop.x && asked.y <= desktop.y)
        return asked;
    return ShrinkInto(asked, desktop * FIT_PERCENT / 100);
}

glm::ivec2 Window::FitOffscreen(glm::ivec2 asked) {
    if (asked.x <= maxOffscreenSide && asked.y <= maxOffscreenSide)
        return asked;
    return ShrinkInto(asked, glm::ivec2(maxOffscreenSide));
}

std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
    if (settings.headless) {
        // The environment variable, when set (x11 under Xvfb), still wins over this hint.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        core::LogError("Window: no video driver: " + SdlError());
        return nullptr;
    }
    std::unique_ptr<Window> result(new Window());
    result->headless = settings.headless;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws into its own targets and only copies the finished picture here.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    const glm::ivec2 asked{settings.width, settings.height};
    const bool sizeAsked = asked.x > 0 && asked.y > 0;
    glm::ivec2 size = asked;
    if (settings.headless) {
        // Headless there is no display to fit, only memory: the game takes about 70 bytes a
        // pixel (at 4x multisampling: half-float colour and depth per sample, the resolved and
        // display copies, the post-effect chain; 390 MB at 1080 x 1920, 830 MB at 2160 x 3840),
        // so 8192 x 8192 would need 4.7 GB where the bound needs 1.4 GB and still holds a
        // 2160 x 3840 phone screen.
        size = sizeAsked ? FitOffscreen(asked) : glm::ivec2{HEADLESS_WIDTH, HEADLESS_HEIGHT};
        if (size != asked && sizeAsked) {
            core::LogWarning("Window: offscreen surface " + SizeText(asked) + " is larger than " +
                             std::to_string(maxOffscreenSide) + " pixels a side; using " +
                             SizeText(size));
        }
    } else {
#if defined(__EMSCRIPTEN__)
        // The page's style sizes the canvas (the whole viewport); SDL takes that size and
        // gives the canvas as many pixels as the screen has (CSS size times the pixel ratio).
        double cssWidth = 0.0;
        double cssHeight = 0.0;
        emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
        size = cssWidth >= 1.0 && cssHeight >= 1.0
                   ? glm::ivec2{static_cast<int>(cssWidth), static_cast<int>(cssHeight)}
                   : FitPortrait({HEADLESS_WIDTH, HEADLESS_HEIGHT});
#else
        SDL_Rect usable{0, 0, 0, 0};
        const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
        if (!known)
            core::LogWarning("Window: desktop size unknown: " + SdlError());
        // An unknown desktop keeps an asked size as it is: there is nothing to fit it to.
        const glm::ivec2 desktop = known ? glm::ivec2{usable.w, usable.h} : glm::ivec2{0, 0};
        if (!sizeAsked) {
            size = FitPortrait(known ? desktop : glm::ivec2{HEADLESS_WIDTH, HEADLESS_HEIGHT});
        } else {
            size = FitAsked(asked, desktop);
            if (size != asked) {
                core::LogWarning("Window: window " + SizeText(asked) +
                                 " does not fit the display (" + SizeText(desktop) +
                                 " usable); using " + SizeText(size));
            }
        }
#endif
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.headless) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_SHOWN;
        if (settings.resizable) {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        if (settings.highDpi) {
            flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        }
    }
    result->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (result->window == nullptr) {
        core::LogError("Window: cannot open a window: " + SdlError());
        return nullptr;  // the destructor releases the video subsystem
    }
    result->context = SDL_GL_CreateContext(result->window);
    if (result->context == nullptr) {
        core::LogError(std::string("Window: no ") +
                       (settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                       " context: " + SdlError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(result->window, static_cast<SDL_GLContext>(result->context));
    result->SetVSync(settings.vsync);
    core::LogInfo("Window: " + SizeText(size) + " on " + SDL_GetCurrentVideoDriver() + ", " +
                  result->ContextDescription());
    return result;
}

Window::~Window() {
    if (context != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (listener) {
            listener(event);
        }
        if (event.type == SDL_QUIT) {
            closeRequested = true;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
            closeRequested = true;
        }
    }
    return !closeRequested;
}

void Window::SetEventListener(std::function<void(const SDL_Event&)> newListener) {
    listener = std::move(newListener);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size{0, 0};
    SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size{0, 0};
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    if (size.x <= 0 || size.y <= 0) {
        return Size();
    }
    return size;
}

void Window::SetSize(glm::ivec2 size) {
    SDL_SetWindowSize(window, std::max(1, size.x), std::max(1, size.y));
}

bool Window::SetVSync(bool on) {
    // Adaptive sync first (tears rather than stutters when a frame is late), then plain.
    bool ok = false;
    if (on) {
        ok = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        ok = SDL_GL_SetSwapInterval(0) == 0;
    }
    if (!ok) {
        core::LogWarning(std::string("Window: vertical sync ") + (on ? "on" : "off") +
                         " refused: " + SdlError());
        return false;
    }
    vsync = on;
    return true;
}

bool Window::ApplyDisplayMode(const DisplayMode& mode, bool fullscreen) {
    SDL_DisplayMode wanted{};
    wanted.w = mode.width;
    wanted.h = mode.height;
    wanted.refresh_rate = Display::TargetFrameRate(mode.refreshRate);
    SDL_DisplayMode closest{};
    int index = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetClosestDisplayMode(index, &wanted, &closest) == nullptr) {
        core::LogWarning("Window: no display mode near " + std::to_string(mode.width) + "x" +
                         std::to_string(mode.height) + ": " + SdlError());
        return false;
    }
    if (SDL_SetWindowDisplayMode(window, &closest) != 0) {
        core::LogWarning("Window: display mode refused: " + SdlError());
        return false;
    }
    if (fullscreen && !headless &&
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        core::LogWarning("Window: full-screen window refused: " + SdlError());
        return false;
    }
    return true;
}

void Window::Minimize() {
    SDL_MinimizeWindow(window);
}

std::string Window::ContextDescription() const {
    // Looked up through SDL so that the platform module needs no GL loader of its own.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) {
        return "OpenGL (unknown version)";
    }
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    constexpr unsigned int GL_VERSION_NAME = 0x1F02;
    const unsigned char* version = getString(GL_VERSION_NAME);
    const unsigned char* renderer = getString(GL_RENDERER_NAME);
    return std::string("OpenGL ") + (version ? reinterpret_cast<const char*>(version) : "?") +
           " on " + (renderer ? reinterpret_cast<const char*>(renderer) : "?");
}

}  // namespace engine::platform
