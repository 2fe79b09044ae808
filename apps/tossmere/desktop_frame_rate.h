#pragma once
// The desktop's answer to the frame-rate component: the display modes of the window's
// screen, its refresh rate applied to the window, and the frame pacer's target.
//
// The component asks for vertical sync off so that the target frame rate governs. On a
// desktop monitor the swap interval already paces frames at the refresh rate just chosen,
// and turning it off tears the picture, so the desktop keeps vertical sync whenever the
// driver offers it and lets the pacer cap the rate at the target (which only matters
// where the driver ignores the swap interval).

#include "apps/tossmere/frame_pacer.h"
#include "game/graphics/frame_rate_manager.h"

namespace engine::platform {
class Window;
}

namespace apps::tossmere {

/// FrameRateManager's platform on an SDL window. Main thread only.
class DesktopFrameRate : public game::graphics::FrameRateManager::Platform {
  public:
    DesktopFrameRate(engine::platform::Window& window, FramePacer& pacer)
        : window(window), pacer(pacer) {}

    engine::platform::DisplayMode CurrentMode() override;
    std::vector<engine::platform::DisplayMode> Modes() override;
    void SetVSync(bool on) override;
    void ApplyDisplayMode(const engine::platform::DisplayMode& mode) override;
    void SetTargetFrameRate(int framesPerSecond) override;

  private:
    engine::platform::Window& window;
    FramePacer& pacer;
};

}  // namespace apps::tossmere
