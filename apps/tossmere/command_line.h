#pragma once
// The game's command line: where its data lives, whether it shows a window, the input it
// replays or records, the pictures it takes, the seed and the window size.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "apps/tossmere/dev_pose.h"

namespace apps::tossmere {

/// A picture taken at a time of the session.
struct TimedShot {
    /// Seconds of unscaled time since the start (the script's clock when replaying).
    double seconds = 0.0;
    std::string path;
};

/// What the command line asks for; every field has the game's usual default.
struct CommandLine {
    bool help = false;
    /// The save file's and preferences' folder; empty: the XDG data folder.
    std::string dataDir;
    /// No window on screen (SDL's offscreen driver), no audio device, a virtual clock.
    bool headless = false;
    /// Input to replay; the game quits when it ends.
    std::string scriptPath;
    /// Where to record this session's input as a script.
    std::string recordPath;
    /// A picture taken when the script ends (without a script: once the coin is ready).
    std::string screenshotPath;
    std::vector<TimedShot> shots;
    std::optional<std::uint64_t> seed;
    /// Window size in screen coordinates (headless: the picture's size); 0 x 0 fits the
    /// desktop (headless: 1080 x 1920). The window shrinks a size that does not fit the
    /// desktop, or headless the largest surface, keeping its shape.
    glm::ivec2 size{0, 0};
    /// Detail of the generated look: true for the cheapest.
    bool lowQuality = false;
    /// Frames per second held for the whole run, whatever the display or the graphics level
    /// ask (headless: each frame covers 1 / framesPerSecond of virtual time); 0: the game's
    /// own pacing.
    int framesPerSecond = 0;
    /// The game's clock runs at this share of real time (1: real time). Slow motion, for
    /// pictures of a flight on a renderer that draws a frame or two a second.
    double clockRate = 1.0;
    /// Pixels of the screen's left, top, right and bottom edges the interface keeps clear
    /// of, as a phone's notch and rounded corners would ask (a stand-in for testing: SDL2
    /// cannot query a safe area); all zero: the whole screen.
    glm::vec4 safeAreaInsets{0.0f};
    /// Developer option: the catalogue coin to start with (empty: the stored one).
    std::string coinID;
    /// Developer option: how the coin is set down once the flip is ready (NONE: as it lies).
    CoinPose pose = CoinPose::NONE;
    /// Developer option: where on the floor (x, z) the posed coin is set.
    std::optional<glm::vec2> poseAt;
};

/// What parsing found: the options, or why they are unusable.
struct ParsedCommandLine {
    CommandLine options;
    /// Empty when the command line is good.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Reads argv (argv[0] is the program). Never throws; a bad option gives error.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
/// The text --help prints.
std::string UsageText();

}  // namespace apps::tossmere
