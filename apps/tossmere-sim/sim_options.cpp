#include "apps/tossmere-sim/sim_options.h"

#include "apps/tossmere-sim/tuning_change.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/core/cxx20_compat.h"

namespace sim {
namespace {

// Named vigour ranges, so the tuning developers can ask for "the weakest swipes" without
// knowing the numbers behind them.
struct NamedRange {
    const char* name;
    float low;
    float high;
};
constexpr NamedRange namedRanges[] = {
    {"all", 0.0f, 1.0f},
    {"weak", 0.0f, 0.1f},
    {"medium", 0.4f, 0.6f},
    {"strong", 0.9f, 1.0f},
    // Harder than the usual vigorous swipe: every one reaches the strongest launch.
    {"hardest", 1.2f, 1.3f},
};
// Vigour beyond this stops being a swipe a hand can make (the sweep takes under 0.03 s).
constexpr float maxVigourAllowed = 1.5f;

bool ParseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

SimOptions::ParseResult SimOptions::Parse(const std::vector<std::string>& args) {
    ParseResult result;
    SimOptions& o = result.options;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--flips") {
            long long n = 0;
            if (!value(text) || !ParseInt(text, n) || n < 1 || n > std::numeric_limits<int>::max())
                return fail("--flips takes a whole number of at least 1, got '" + text + "'");
            o.flips = static_cast<int>(n);
        } else if (arg == "--seed") {
            long long n = 0;
            if (!value(text) || !ParseInt(text, n) || n < 0)
                return fail("--seed takes a whole number of at least 0, got '" + text + "'");
            o.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--csv") {
            if (!value(o.csvPath) || o.csvPath.empty())
                return fail("--csv takes a file name");
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty())
                return fail("--data-dir takes a folder");
        } else if (arg == "--strength-range") {
            if (!value(text))
                return fail("--strength-range takes a name or two numbers");
            bool named = false;
            for (const NamedRange& range : namedRanges) {
                if (text == range.name) {
                    o.minVigour = range.low;
                    o.maxVigour = range.high;
                    named = true;
                }
            }
            if (!named) {
                std::string high;
                float lo = 0.0f;
                float hi = 0.0f;
                if (!ParseFloat(text, lo) || !value(high) || !ParseFloat(high, hi))
                    return fail(
                        "--strength-range takes all, weak, medium, strong, hardest or "
                        "two numbers LOW HIGH, got '" +
                        text + "'");
                if (lo < 0.0f || hi < lo || hi > maxVigourAllowed)
                    return fail("--strength-range needs 0 <= LOW <= HIGH <= 1.5, got " + text +
                                " " + high);
                o.minVigour = lo;
                o.maxVigour = hi;
            }
        } else if (arg == "--extra-strength") {
            o.extraStrength = true;
        } else if (arg == "--coin") {
            if (!value(text) || text.empty())
                return fail("--coin takes a coin's id, such as usa_washington_quarter");
            o.coinID = text;
        } else if (arg == "--floor") {
            if (!value(text) || text.empty())
                return fail("--floor takes a floor's id, such as ice");
            o.floorID = text;
        } else if (arg == "--env") {
            if (!value(text) || text.empty())
                return fail("--env takes an environment's id, such as cabin");
            o.envID = text;
        } else if (arg == "--all") {
            o.all = true;
        } else if (arg == "--rows") {
            std::string last;
            long long a = 0;
            long long b = 0;
            if (!value(text) || !value(last) || !ParseInt(text, a) || !ParseInt(last, b) || a < 1 ||
                b < a || b > std::numeric_limits<int>::max())
                return fail(
                    "--rows takes FIRST LAST, whole numbers with 1 <= FIRST <= LAST, got '" + text +
                    " " + last + "'");
            o.firstRow = static_cast<int>(a);
            o.lastRow = static_cast<int>(b);
        } else if (arg == "--flip-limit") {
            float seconds = 0.0f;
            if (!value(text) || !ParseFloat(text, seconds) || seconds <= 0.0f)
                return fail("--flip-limit takes a positive number of game seconds, got '" + text +
                            "'");
            o.flipLimit = seconds;
        } else if (arg == "--coin-thickness") {
            float ratio = 0.0f;
            if (!value(text) || !ParseFloat(text, ratio) || ratio < 0.01f || ratio > 1.0f)
                return fail(
                    "--coin-thickness takes a thickness / diameter between 0.01 and 1, got '" +
                    text + "'");
            o.coinThicknessRatio = ratio;
        } else if (arg == "--tune") {
            if (!value(text) || !TuningChange::Parse(text))
                return fail("--tune takes FILE:KEY=VALUE (coin.txt:coin.mass=2), got '" + text +
                            "'");
            o.tuningChanges.push_back(text);
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    if (o.firstRow > 0 && !o.all)
        return fail("--rows chooses rows of the --all table: give --all too");
    return result;
}

std::string SimOptions::Usage() {
    return "usage: tossmere-sim [options]\n"
           "Plays the flip scene headless with generated swipes and prints what the flips did.\n"
           "\n"
           "  --flips N               flips to simulate (default 1000)\n"
           "  --seed S                seed of the game's random source (default 1)\n"
           "  --csv FILE              write one row per flip to FILE\n"
           "  --data-dir DIR          keep the save file and preferences in DIR (default: a\n"
           "                          temporary folder removed at exit, in memory (/dev/shm)\n"
           "                          where there is one: the game saves durably after every\n"
           "                          flip, and a disk's flushes would cost more than the flips)\n"
           "  --strength-range R      how hard the swipes are: all (0-1, default), weak (0-0.1),\n"
           "                          medium (0.4-0.6), strong (0.9-1), hardest (1.2-1.3), or\n"
           "                          two numbers LOW HIGH between 0 (gentlest) and 1.5\n"
           "  --extra-strength        turn the extra-strength option on (strongest launch 6.2)\n"
           "  --coin ID               flip the catalogue coin ID (default: the game's first)\n"
           "  --floor ID              play on the floor ID of floors.txt (wood, ice, ...)\n"
           "  --env ID                play in the environment ID of environments.txt\n"
           "  --all                   one line per coin and per floor, --flips flips each\n"
           "  --rows FIRST LAST       with --all, only those rows (from 1), to share the table\n"
           "                          between processes\n"
           "  --flip-limit SECONDS    game seconds after which a flip counts as not revealed\n"
           "                          (default 300)\n"
           "  --coin-thickness R      flip a test coin: the reference coin with thickness R x\n"
           "                          its diameter (0.01 to 1) and the same mass\n"
           "  --tune FILE:KEY=VALUE   play with this tuning value instead of the shipped one\n"
           "                          (repeatable; e.g. coin_scene.txt:zDistTest=0.2)\n"
           "  --verbose               let the game's information log lines through\n"
           "  --help                  this text\n";
}

std::string SimOptions::VigourText() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f-%.2f", minVigour, maxVigour);
    return buffer;
}

}  // namespace sim
