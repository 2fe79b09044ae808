#pragma once
// The developer screens, drawn with Dear ImGui over the game: the log console (and its
// popup button), the developer page, the parameter tweaker, the frame-rate, device and
// message texts, the touch markers and the live physics overlay. Immediate mode: every
// frame Draw reads the components it shows and calls their actions on a click. The app owns
// the ImGui context and its platform and GL backends; this knows only ImGui's own API.
// Developer screens speak plain English: they are not localized.

#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/signal.h"

namespace game::devtools {

/// The developer screens of one app. Main thread; one at a time.
class DevScreens {
  public:
    static inline DevScreens* instance = nullptr;

    DevScreens();
    ~DevScreens();
    DevScreens(const DevScreens&) = delete;
    DevScreens& operator=(const DevScreens&) = delete;

    /// Draws a frame of the screens for a viewport of that many pixels at scale (1 for a
    /// 540-pixel-wide screen). Call between ImGui::NewFrame and ImGui::Render.
    void Draw(glm::ivec2 viewport, float scale);
    /// Whether a screen point (pixels, origin top left) lies on a developer window drawn in
    /// the last frame: touches there are the screens', not the game's.
    bool Covers(glm::vec2 topLeftPoint) const;

    /// The tweaker's window is open (the coin camera's blur runs behind it).
    bool tweakerOpen = false;
    void OpenTweaker();
    void CloseTweaker();

  private:
    void DrawPopupButtons(float scale);
    void DrawTexts(glm::ivec2 viewport, float scale);
    void DrawConsole(glm::ivec2 viewport, float scale);
    void DrawPanel(glm::ivec2 viewport, float scale);
    void DrawTweaker(glm::ivec2 viewport, float scale);
    void DrawPhysicsOverlay(glm::ivec2 viewport, float scale);
    void DrawSpots(glm::ivec2 viewport, float scale);
    void DrawHapticsTester(float scale);
    void Remember();
    void ApplyTweak(const std::string& name, const std::string& text);

    std::vector<glm::vec4> covered;  // min x, min y, max x, max y of each window
    char consoleInput[256] = {};
    bool consoleScrollDown = true;
    std::size_t consoleLinesSeen = 0;
    char note[128] = {};
    std::map<std::string, std::string> fieldText;
    std::string lastMessage;
    bool lastRefused = false;
    float smoothedFrameSeconds = 0.0f;
};

}  // namespace game::devtools
