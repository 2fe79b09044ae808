#include "engine/platform/open_url.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine::platform {

namespace {
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
}  // namespace

bool OpenURL(const std::string& url) {
    if (url.empty()) {
        core::LogWarning("OpenURL: no address to open");
        return false;
    }
    if (Opener())
        return Opener()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        core::LogWarning("OpenURL: could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace engine::platform
