#include "apps/tossmere/dev_overlay.h"

#include <SDL.h>
#include <imgui.h>
#if !defined(__EMSCRIPTEN__)
#include <backends/imgui_impl_sdl.h>
#endif

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/render_frame.h"
#include "game/devtools/debug_manager.h"
#include "game/devtools/dev_input_filter.h"
#include "game/devtools/dev_screens.h"
#include "game/devtools/imgui_overlay.h"
#include "game/devtools/log_console.h"

namespace apps::tossmere {
namespace {

// The screens are laid out for a 540-pixel-wide phone and scaled from there; a desktop
// window keeps at least the plain size.
constexpr float REFERENCE_WIDTH = 540.0f;
constexpr float MAX_SCALE = 3.0f;
constexpr float FONT_PIXELS = 15.0f;
// The system's Noto Sans (fonts-noto-core); ImGui's own small bitmap font otherwise.
constexpr const char* FONT_PATH = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

float ScaleFor(glm::ivec2 size) {
    return std::clamp(float(std::min(size.x, size.y)) / REFERENCE_WIDTH, 1.0f, MAX_SCALE);
}

}  // namespace

DevOverlay::DevOverlay(SDL_Window* window, const std::string& gpu) {
    console = std::make_unique<game::devtools::LogConsole>();
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the screens is kept between runs: the developer mode is off at each start.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    fontScale = ScaleFor({w, h});
    std::error_code error;
    if (std::filesystem::exists(FONT_PATH, error))
        io.Fonts->AddFontFromFileTTF(FONT_PATH, FONT_PIXELS * fontScale);
    else
        io.FontGlobalScale = fontScale;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().ScaleAllSizes(fontScale);
    // Nearly opaque: a window over another must stay readable.
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 0.97f;
#if !defined(__EMSCRIPTEN__)
    // Keys and typed text for the console's and the tweaker's fields. The web build has
    // ImGui's core only: its screens are worked by touch.
    ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext());
#endif
    overlay = std::make_unique<game::devtools::ImGuiOverlay>();
    screens = std::make_unique<game::devtools::DevScreens>();

    game::devtools::DeviceFacts facts;
    facts.name = SDL_GetPlatform();
    facts.type = "Desktop";
    facts.model = SDL_GetPlatform();
    facts.cpu = "unknown";
    facts.cpuCount = std::to_string(SDL_GetCPUCount());
    facts.gpu = gpu;
    facts.gpuType = "OpenGL";
    facts.gpuMemory = std::to_string(SDL_GetSystemRAM()) + " MB (system)";
    game::devtools::DebugManager::deviceFacts = facts;
}

DevOverlay::~DevOverlay() {
    screens.reset();
    overlay.reset();
#if !defined(__EMSCRIPTEN__)
    ImGui_ImplSDL2_Shutdown();
#endif
    ImGui::DestroyContext();
    console.reset();
}

std::shared_ptr<engine::input::InputSource> DevOverlay::Wrap(
    std::shared_ptr<engine::input::InputSource> inner) {
    return std::make_shared<game::devtools::DevInputFilter>(std::move(inner));
}

void DevOverlay::HandleEvent(const SDL_Event& event) {
#if defined(__EMSCRIPTEN__)
    (void)event;
#else
    // The finger (the mouse) reaches the screens through the input filter; SDL's mouse
    // events would give ImGui a second, out-of-step pointer.
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            ImGui_ImplSDL2_ProcessEvent(&event);
            break;
        default:
            break;
    }
#endif
}

void DevOverlay::Frame(engine::render::RenderFrame& frame) {
    const glm::ivec2 size = glm::max(frame.viewportSize, glm::ivec2(1));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(size.x), float(size.y));
    io.DeltaTime = std::max(engine::core::Time::unscaledDeltaTime(), 1e-4f);
    ImGui::NewFrame();
    screens->Draw(size, fontScale);
    if (io.WantTextInput && !SDL_IsTextInputActive()) {
        SDL_StartTextInput();
        startedTextInput = true;
    } else if (!io.WantTextInput && startedTextInput) {
        SDL_StopTextInput();
        startedTextInput = false;
    }
    ImGui::Render();
    overlay->AppendTo(*ImGui::GetDrawData(), frame);
}

}  // namespace apps::tossmere
