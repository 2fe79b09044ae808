#pragma once
// A phone's browser vibrates through the Vibration API: on or off for a number of
// milliseconds, no strength. The rumble backend's commands (two motors' strengths and a
// duration) are played there, the faint ones left out.

#include <optional>

#include "engine/platform/sdl_haptics_backend.h"

namespace engine::platform {

/// Whether the page can vibrate (navigator.vibrate exists); false off the web.
bool WebCanVibrate();

/// How long the device vibrates for command: its duration when either motor is at least at
/// the strength a phone's fixed-strength motor stands for, 0 (stop) otherwise.
std::uint32_t VibrationMilliseconds(const RumbleCommand& command);

/// Motors for SdlHapticsBackend that vibrate the device; each command replaces the last.
SdlHapticsBackend::Motors WebVibrationMotors();

}  // namespace engine::platform
