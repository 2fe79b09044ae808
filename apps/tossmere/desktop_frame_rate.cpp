#include "apps/tossmere/desktop_frame_rate.h"

#include "engine/core/log.h"
#include "engine/platform/window.h"

namespace apps::tossmere {

engine::platform::DisplayMode DesktopFrameRate::CurrentMode() {
    return engine::platform::Display::CurrentMode();
}

std::vector<engine::platform::DisplayMode> DesktopFrameRate::Modes() {
    return engine::platform::Display::Modes();
}

void DesktopFrameRate::SetVSync(bool on) {
    if (on || window.IsHeadless()) {
        window.SetVSync(on);
        return;
    }
    // See the header: the swap interval is what paces a desktop window at the refresh rate.
    if (!window.IsVSync() && !window.SetVSync(true))
        engine::core::LogInfo("DesktopFrameRate: no vertical sync; the frame pacer alone paces");
}

void DesktopFrameRate::ApplyDisplayMode(const engine::platform::DisplayMode& mode) {
    // A desktop window keeps its size; only a full-screen window takes the mode's size.
    window.ApplyDisplayMode(mode, false);
}

void DesktopFrameRate::SetTargetFrameRate(int framesPerSecond) {
    pacer.SetTargetFrameRate(framesPerSecond);
}

}  // namespace apps::tossmere
