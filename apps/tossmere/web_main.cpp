// The game in a browser page. The page's address carries the options a command line would
// (index.html?seed=7&quality=low is --seed 7 --quality low); the data folder is loaded from
// IndexedDB before the game opens, and the browser's animation frames run the frame loop.

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/tossmere/command_line.h"
#include "apps/tossmere/game_app.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/web_storage.h"

namespace {

using apps::tossmere::GameApp;
using engine::core::LogError;
using engine::core::LogInfo;

// The query's options as command-line words, one a line; the safe area the page's style
// reports (env(safe-area-inset-*)) is added in device pixels unless the address gives one.
EM_JS(char*, tossmere_page_arguments, (), {
    var words = [];
    var params = new URLSearchParams(window.location.search);
    params.forEach(function(value, key) {
        words.push('--' + key);
        if (value !== "") words.push(value);
    });
    if (!params.has('safe-area')) {
        var probe = document.getElementById('safe-area-probe');
        if (probe) {
            var style = getComputedStyle(probe);
            var ratio = window.devicePixelRatio || 1;
            var inset = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom]
                .map(function(v) { return Math.round((parseFloat(v) || 0) * ratio); });
            if (inset.some(function(v) { return v > 0; })) words.push('--safe-area', inset.join(','));
        }
    }
    var text = words.join('\n');
    var size = lengthBytesUTF8(text) + 1;
    var pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
});

struct WebGame {
    apps::tossmere::CommandLine options;
    std::unique_ptr<GameApp> game;
    bool failed = false;
    bool ended = false;
    // The browser's back was pressed: its key goes up on the next frame.
    bool backHeld = false;
};

WebGame& Page() {
    static WebGame page;
    return page;
}

// The display's refresh period, for the pacer's slack: the browser does not say it, and
// phones' browsers run their animation frames at 60 Hz.
constexpr double ASSUMED_REFRESH_SECONDS = 1.0 / 60.0;

// The phone's back key, as SDL reports it on a phone, so the game reads it like Escape.
void PushBackKey(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    event.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&event);
}

void OpenGame() {
    WebGame& page = Page();
    try {
        page.game = std::make_unique<GameApp>(page.options);
        if (!page.game->Start()) {
            LogError("tossmere: the game could not start in this browser");
            page.failed = true;
        }
    } catch (const std::exception& e) {
        LogError(std::string("tossmere: stopped: ") + e.what());
        page.failed = true;
    }
}

void Frame() {
    WebGame& page = Page();
    if (!page.game || page.failed || page.ended)
        return;  // still loading the data folder, or over
    if (page.backHeld) {
        page.backHeld = false;
        PushBackKey(SDL_KEYUP);
    }
    // A target below the display's rate (the game's low frame-rate mode) skips call backs.
    const std::optional<double> seconds =
        page.game->framePacer().FrameIfDue(std::chrono::steady_clock::now(), ASSUMED_REFRESH_SECONDS);
    if (!seconds)
        return;
    try {
        if (!page.game->StepFrame([&seconds] { return *seconds; })) {
            page.game->Stop();
            page.ended = true;
            emscripten_cancel_main_loop();
        }
    } catch (const std::exception& e) {
        // The frame loop guards each frame itself; this is what got past it.
        LogError(std::string("tossmere: stopped: ") + e.what());
        page.failed = true;
        emscripten_cancel_main_loop();
    }
}

}  // namespace

extern "C" {

// Called by the page when the browser's back button is pressed (it keeps one history entry
// of its own for that, so the page is not left).
EMSCRIPTEN_KEEPALIVE void tossmere_web_back() {
    WebGame& page = Page();
    if (!page.game || page.failed || page.backHeld)
        return;
    engine::core::LogInfo("tossmere: the browser's back button");
    PushBackKey(SDL_KEYDOWN);
    page.backHeld = true;
}

}  // extern "C"

int main() {
    char* text = tossmere_page_arguments();
    std::vector<std::string> words{"tossmere"};
    std::istringstream lines(text);
    for (std::string word; std::getline(lines, word);)
        if (!word.empty()) words.push_back(word);
    std::free(text);
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    apps::tossmere::ParsedCommandLine parsed =
        apps::tossmere::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (!parsed.ok()) {
        // A page cannot be started again with other options: say why and play with the defaults.
        LogError("tossmere: the address's options are not understood (" + parsed.error +
                 "); playing with the defaults");
        parsed.options = apps::tossmere::CommandLine{};
    }
    Page().options = parsed.options;
    const std::string folder = parsed.options.dataDir.empty() ? engine::platform::DataFolder::DefaultPath()
                                                              : parsed.options.dataDir;
    // The loop runs from the start (SDL sets its timing when the window asks for vertical
    // sync); its frames wait until the data folder is in and the game is open.
    emscripten_set_main_loop(Frame, 0, false);
    engine::platform::WebStorage::MountPersistentFolder(folder, [] { OpenGame(); });
    return 0;
}
