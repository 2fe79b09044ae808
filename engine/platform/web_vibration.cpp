#include "engine/platform/web_vibration.h"

#include <algorithm>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine::platform {

namespace {

// Below a third of full strength a rumble is a texture a fixed-strength motor cannot play:
// buzzing at full for it would turn a light tick into a jolt.
constexpr std::uint16_t WEAKEST_VIBRATION = 65535 / 3;

#if defined(__EMSCRIPTEN__)
EM_JS(int, tossmere_can_vibrate, (), {
    return (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") ? 1 : 0;
});
// Browsers refuse (with a console warning each time) to vibrate before the player's first
// touch or key on the page; until then nothing is asked.
EM_JS(int, tossmere_vibrate, (int milliseconds), {
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
    try { return navigator.vibrate(milliseconds) ? 1 : 0; } catch (e) { return 0; }
});
#endif

}  // namespace

bool WebCanVibrate() {
#if defined(__EMSCRIPTEN__)
    return tossmere_can_vibrate() != 0;
#else
    return false;
#endif
}

std::uint32_t VibrationMilliseconds(const RumbleCommand& command) {
    return std::max(command.low, command.high) >= WEAKEST_VIBRATION ? command.durationMs : 0;
}

SdlHapticsBackend::Motors WebVibrationMotors() {
    return [](const RumbleCommand& command) {
#if defined(__EMSCRIPTEN__)
        return tossmere_vibrate(static_cast<int>(VibrationMilliseconds(command))) != 0;
#else
        (void)command;
        return false;
#endif
    };
}

}  // namespace engine::platform
