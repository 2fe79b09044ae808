/*
 * Translates SDL's display modes into engine types and applies rate rules that need no display.
 * The queries read SDL afresh on each call and keep nothing. The rules work only on their
 * arguments, so a caller can feed them the queries' results or made-up values.
 */
#include "engine/platform/display.h"

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/core/log.h"

namespace engine::platform {

namespace {

// SDL reports 0 Hz when a driver (the offscreen one, some virtual machines) does not know.
DisplayMode FromSdl(const SDL_DisplayMode& mode) {
    DisplayMode result;
    result.width = mode.w;
    result.height = mode.h;
    result.refreshRate = RefreshRate{mode.refresh_rate, 1};
    return result;
}

}  // namespace

DisplayMode Display::CurrentMode(int index) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(index, &mode) != 0) {
        core::LogWarning(std::string("Display: no current mode (") + SDL_GetError() +
                         "), using 1080x1920 at 60 Hz");
        return DisplayMode{1080, 1920, RefreshRate{60, 1}};
    }
    DisplayMode result = FromSdl(mode);
    // Only the unknown rate is replaced; the reported size stays. Modes does no such repair, but a
    // 0 Hz entry there cannot beat a positive current rate.
    if (result.refreshRate.numerator <= 0) {
        result.refreshRate = RefreshRate{60, 1};
    }
    return result;
}

std::vector<DisplayMode> Display::Modes(int index) {
    std::vector<DisplayMode> modes;
    // A failed query gives a negative count, so the loop is skipped and the list is empty.
    int count = SDL_GetNumDisplayModes(index);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(index, i, &mode) == 0) {
            modes.push_back(FromSdl(mode));
        }
    }
    return modes;
}

RefreshRate Display::ChooseBestRefreshRate(RefreshRate current,
                                           std::span<const DisplayMode> modes) {
    RefreshRate best = current;
    for (const DisplayMode& mode : modes) {
        if (mode.refreshRate.Hz() > best.Hz()) {
            best = mode.refreshRate;
        }
    }
    return best;
}

int Display::TargetFrameRate(RefreshRate rate) {
    if (rate.denominator == 0) {
        return 0;
    }
    // Integer arithmetic keeps an exact half exact (60.5 = 121/2), which a double round may not.
    std::int64_t n = rate.numerator;
    std::int64_t d = rate.denominator;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    std::int64_t q = n >= 0 ? n / d : -((-n + d - 1) / d);  // floor
    std::int64_t r2 = 2 * (n - q * d);                      // twice the remainder, in [0, 2d)
    // 60000/1001 has q = 59 and r2 = 1882, above 1001, so it gives 60. For 119/2, r2 equals d and
    // 59 is odd, giving 60; 121/2 stays at the even 60.
    if (r2 > d || (r2 == d && (q % 2 != 0))) {
        ++q;
    }
    return int(q);
}

}  // namespace engine::platform
