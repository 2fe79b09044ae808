// The game. Starts in the boot scene (the title), which hands over to the flip scene:
//
//   tossmere [--data-dir DIR] [--headless] [--script FILE] [--record FILE]
//            [--screenshot FILE] [--shot-at SECONDS FILE]... [--seed N] [--size WxH]
//            [--quality high|low]
//
// A bad command line prints why and exits with code 2; a window or renderer that cannot be
// had exits with 1.

#include <cstdio>
#include <exception>

#include "apps/tossmere/command_line.h"
#include "apps/tossmere/game_app.h"

int main(int argc, char** argv) {
    const apps::tossmere::ParsedCommandLine parsed = apps::tossmere::ParseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "tossmere: %s\n(tossmere --help lists the options)\n",
                     parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(apps::tossmere::UsageText().c_str(), stdout);
        return 0;
    }
    try {
        apps::tossmere::GameApp game(parsed.options);
        return game.Run();
    } catch (const std::exception& e) {
        // The frame loop guards every frame; this is what set-up or tear-down let through.
        std::fprintf(stderr, "tossmere: stopped: %s\n", e.what());
        return 1;
    }
}
