#include "apps/tossmere/command_line.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "engine/core/cxx20_compat.h"
#include "engine/platform/window.h"

namespace apps::tossmere {
namespace {

constexpr int MIN_SIZE = 16;
constexpr int MAX_SIZE = 8192;
// The frame rates --fps takes: one frame a second is as slow as a game can be played.
constexpr int MIN_FPS = 1;
constexpr double MIN_CLOCK_RATE = 0.05;
constexpr int MAX_FPS = 1000;
// How far out --pose-at may set the coin, in units (a unit is 20 mm).
constexpr float MAX_PLACE = 100000.0f;

bool ParseInt(std::string_view text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A tall phone's notch and home indicator, in pixels of its 1170 x 2532 screen.
constexpr glm::vec4 NOTCH_INSETS{0.0f, 141.0f, 0.0f, 102.0f};

std::optional<glm::vec4> ParseInsets(std::string_view text) {
    glm::vec4 insets;
    for (int edge = 0; edge < 4; ++edge) {
        const std::size_t comma = edge < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos)
            return std::nullopt;
        int pixels = 0;
        if (!ParseInt(text.substr(0, comma), pixels) || pixels < 0 || pixels > MAX_SIZE)
            return std::nullopt;
        insets[edge] = static_cast<float>(pixels);
        text = edge < 3 ? text.substr(comma + 1) : std::string_view();
    }
    return insets;
}

std::optional<glm::vec2> ParsePlace(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    glm::vec2 place;
    for (int axis = 0; axis < 2; ++axis) {
        const std::string_view part = axis == 0 ? text.substr(0, comma) : text.substr(comma + 1);
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), place[axis]);
        if (error != std::errc() || end != part.data() + part.size() || part.empty() ||
            !std::isfinite(place[axis]) || std::abs(place[axis]) > MAX_PLACE)
            return std::nullopt;
    }
    return place;
}

std::optional<glm::ivec2> ParseSize(std::string_view text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    glm::ivec2 size;
    if (!ParseInt(text.substr(0, x), size.x) || !ParseInt(text.substr(x + 1), size.y))
        return std::nullopt;
    if (size.x < MIN_SIZE || size.y < MIN_SIZE || size.x > MAX_SIZE || size.y > MAX_SIZE)
        return std::nullopt;
    return size;
}

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
    std::uint64_t seed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return seed;
}

std::optional<double> ParseSeconds(std::string_view text) {
    double seconds = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
        seconds < 0.0) {
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

std::string UsageText() {
    return "usage: tossmere [options]\n"
           "  --help                 show this text\n"
           "  --data-dir DIR         keep the save file and preferences in DIR\n"
           "                         (default: $XDG_DATA_HOME/tossmere)\n"
           "  --headless             no window on screen, no audio device, a virtual clock\n"
           "  --script FILE          replay recorded input; quit when it ends\n"
           "  --record FILE          record this session's input as a script\n"
           "  --screenshot FILE      write a PNG when the script ends\n"
           "                         (without a script: once the coin is ready)\n"
           "  --shot-at SECONDS FILE write a PNG at that time of the session (repeatable)\n"
           "  --seed N               seed of the game's random source\n"
           "  --size WxH             window size, shrunk to fit the display keeping its shape\n"
           "                         (headless: picture size, at most " +
           std::to_string(engine::platform::Window::maxOffscreenSide) +
           " a side;\n"
           "                         default 1080x1920)\n"
           "  --quality high|low     detail of the generated coin, table and room\n"
           "  --clock-rate R         the game's clock runs at R times real time (0.05 to 1):\n"
           "                         slow motion, for pictures of a flight on a slow renderer\n"
           "  --fps N                hold N frames per second (headless: frames of 1/N s)\n"
           "  --safe-area L,T,R,B    keep the interface clear of that many pixels at the left,\n"
           "                         top, right and bottom edges (a test stand-in for a phone's\n"
           "                         notch and rounded corners)\n"
           "  --notch                the same for a tall phone with a notch: 0,141,0,102\n"
           "  --coin ID              developer: start with the catalogue coin ID (stored as\n"
           "                         the chosen and the starting coin)\n"
           "  --pose heads|tails|edge developer: once the coin is ready, set it down at rest\n"
           "                         heads up, tails up or standing on its edge\n"
           "  --pose-at X,Z          developer: set the posed coin there on the floor\n";
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    CommandLine& o = parsed.options;
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        // Options that take values read them here; a missing one is an error of its own.
        auto value = [&](int index) -> std::optional<std::string_view> {
            if (i + index >= argc || !argv[i + index])
                return std::nullopt;
            return std::string_view(argv[i + index]);
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--notch") {
            o.safeAreaInsets = NOTCH_INSETS;
        } else if (arg == "--data-dir" || arg == "--script" || arg == "--record" ||
                   arg == "--screenshot" || arg == "--seed" || arg == "--size" ||
                   arg == "--quality" || arg == "--fps" || arg == "--safe-area" ||
                   arg == "--clock-rate" || arg == "--coin" || arg == "--pose" || arg == "--pose-at") {
            const auto text = value(1);
            if (!text || text->empty())
                return fail(std::string(arg) + " needs a value");
            ++i;
            if (arg == "--data-dir") {
                o.dataDir = *text;
            } else if (arg == "--script") {
                o.scriptPath = *text;
            } else if (arg == "--record") {
                o.recordPath = *text;
            } else if (arg == "--screenshot") {
                o.screenshotPath = *text;
            } else if (arg == "--seed") {
                o.seed = ParseSeed(*text);
                if (!o.seed)
                    return fail(
                        "--seed needs a whole number from 0 to 18446744073709551615, not '" +
                        std::string(*text) + "'");
            } else if (arg == "--size") {
                auto size = ParseSize(*text);
                if (!size) {
                    return fail("--size needs WIDTHxHEIGHT, each from " + std::to_string(MIN_SIZE) +
                                " to " + std::to_string(MAX_SIZE) + ", not '" + std::string(*text) +
                                "'");
                }
                o.size = *size;
            } else if (arg == "--safe-area") {
                auto insets = ParseInsets(*text);
                if (!insets)
                    return fail("--safe-area needs LEFT,TOP,RIGHT,BOTTOM, whole pixels from 0 to " +
                                std::to_string(MAX_SIZE) + ", not '" + std::string(*text) + "'");
                o.safeAreaInsets = *insets;
            } else if (arg == "--fps") {
                int fps = 0;
                if (!ParseInt(*text, fps) || fps < MIN_FPS || fps > MAX_FPS) {
                    return fail("--fps needs a whole number of frames per second from " +
                                std::to_string(MIN_FPS) + " to " + std::to_string(MAX_FPS) +
                                ", not '" + std::string(*text) + "'");
                }
                o.framesPerSecond = fps;
            } else if (arg == "--clock-rate") {
                const auto rate = ParseSeconds(*text);
                if (!rate || *rate < MIN_CLOCK_RATE || *rate > 1.0) {
                    return fail("--clock-rate needs a share of real time from 0.05 to 1, not '" +
                                std::string(*text) + "'");
                }
                o.clockRate = *rate;
            } else if (arg == "--coin") {
                o.coinID = *text;
            } else if (arg == "--pose-at") {
                o.poseAt = ParsePlace(*text);
                if (!o.poseAt)
                    return fail("--pose-at needs X,Z in units, each within 100000, not '" +
                                std::string(*text) + "'");
            } else if (arg == "--pose") {
                o.pose = CoinPoseNamed(*text);
                if (o.pose == CoinPose::NONE)
                    return fail("--pose needs heads, tails or edge, not '" + std::string(*text) +
                                "'");
            } else if (*text == "high" || *text == "low") {
                o.lowQuality = *text == "low";
            } else {
                return fail("--quality needs high or low, not '" + std::string(*text) + "'");
            }
        } else if (arg == "--shot-at") {
            const auto seconds = value(1);
            const auto path = value(2);
            if (!seconds || !path || path->empty())
                return fail("--shot-at needs SECONDS and FILE");
            const auto parsedSeconds = ParseSeconds(*seconds);
            if (!parsedSeconds) {
                return fail("--shot-at needs a number of seconds of 0 or more, not '" +
                            std::string(*seconds) + "'");
            }
            o.shots.push_back({*parsedSeconds, std::string(*path)});
            i += 2;
        } else {
            return fail("unknown option '" + std::string(arg) + "'");
        }
    }
    return parsed;
}

}  // namespace apps::tossmere
