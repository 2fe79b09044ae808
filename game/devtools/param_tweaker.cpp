/*
 * Maps a short name to one live field of the swipe, accelerometer or camera component, and reads,
 * changes or saves that field as text. Set reads the old value first, then trims, parses and
 * range-checks the typed text before it writes through the field's pointer. WriteBack goes the
 * other way and sends the field's present value to the tuning file. Nothing is cached between
 * calls: each lookup goes through the component's static instance again, which may be null.
 */
#include "game/devtools/param_tweaker.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "engine/core/log.h"
#include "game/devtools/log_console.h"
#include "game/flip/accelerometer_manager.h"
#include "game/flip/coin_camera.h"
#include "game/flip/swipe_manager.h"
#include "game/tuning/tuning.h"
#include "game/tuning/tuning_schema.h"
#include "game/tuning/tuning_write.h"

namespace game::devtools {
namespace {

using flip::AccelerometerManager;
using flip::CoinCamera;
using flip::SwipeManager;

constexpr std::string_view swipeFile = SwipeManager::TUNING_FILE;
constexpr std::string_view accelFile = AccelerometerManager::TUNING_FILE;
constexpr std::string_view cameraFile = CoinCamera::TUNING_FILE;

// Name and key may differ: "maxMag" drives maxSwipeMag. A new row also needs its file and key in
// FloatField, or in IntField when whole is true; without that Current finds no field and the row
// is refused as not running.
constexpr Tweakable kTable[] = {
    {"minMag", swipeFile, "minSwipeMag"},
    {"maxMag", swipeFile, "maxSwipeMag"},
    {"minStrength", swipeFile, "minStrength"},
    {"maxStrength", swipeFile, "maxStrength"},
    {"touchUpForgiveness", swipeFile, "touchUpForgiveness"},
    {"swipeLifetime", swipeFile, "swipeFrameLifetime"},
    {"minSwipeTime", swipeFile, "minSwipeTime"},
    {"accelIdleTime", accelFile, "accelStopThreshold"},
    {"minAccelMag", accelFile, "minAccelMag"},
    {"maxAccelMag", accelFile, "maxAccelMag"},
    {"accelIdleFrameLimit", accelFile, "idleFrameLimit", true},
    {"minAccelView", cameraFile, "minAccelView"},
    {"maxAccelView", cameraFile, "maxAccelView"},
    {"minAccelViewTarget", cameraFile, "minAccelViewTarget"},
    {"maxAccelViewTarget", cameraFile, "maxAccelViewTarget"},
};

// The result is a view into the caller's text and must not outlive it. For " 3.5 " first is 1 and
// last is 3, which gives the three characters "3.5". Blank text gives an empty view, which Parse
// turns down.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

TweakResult Refuse(const Tweakable* tweakable, std::string message) {
    // The prefix and the name go to the log alone; the result carries the bare message, moved out
    // once this line has been built from it.
    const std::string line =
        "ParamTweaker: " + (tweakable ? std::string(tweakable->name) + ": " : "") + message;
    engine::core::LogError(line);
    return {false, std::move(message)};
}

// The whole text as one number of the kind, or nullopt ("3.1x", "1e", " " are not numbers;
// from_chars reads "nan" and "inf", which the finite check refuses next).
std::optional<double> Parse(std::string_view text, bool whole) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (whole) {
        long long value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // For "3.5" the integer read stops at the point, so end falls short of last and the text
        // is refused instead of being cut to 3. A number too big for long long arrives here as an
        // error.
        if (error != std::errc() || end != last)
            return std::nullopt;
        return double(value);
    }
    double value = 0.0;
    // from_chars ignores the locale, so the decimal mark is a point, and it takes no leading plus
    // sign: "+3" is refused.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

}  // namespace

std::string FormatNumber(double value, bool whole) {
    if (whole)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    // The narrowing to float matters: 0.1f widened to double would print as 0.10000000149011612,
    // while as a float it prints as 0.1.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, float(value));
    return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

std::span<const Tweakable> ParamTweaker::Table() {
    return kTable;
}

const Tweakable* ParamTweaker::Find(std::string_view name) {
    for (const Tweakable& t : kTable)
        if (t.name == name)
            return &t;
    return nullptr;
}

// The pointer leads into the live component, so use it at once and don't keep it across frames.
// Null means that the component is absent or that no line here matches the key, as for a
// whole-number row.
float* ParamTweaker::FloatField(const Tweakable& t) {
    if (t.file == swipeFile) {
        SwipeManager* s = SwipeManager::instance;
        if (!s)
            return nullptr;
        if (t.key == "minSwipeMag") return &s->minSwipeMag;
        if (t.key == "maxSwipeMag") return &s->maxSwipeMag;
        if (t.key == "minStrength") return &s->minStrength;
        if (t.key == "maxStrength") return &s->maxStrength;
        if (t.key == "touchUpForgiveness") return &s->touchUpForgiveness;
        if (t.key == "swipeFrameLifetime") return &s->swipeFrameLifetime;
        if (t.key == "minSwipeTime") return &s->minSwipeTime;
    } else if (t.file == accelFile) {
        AccelerometerManager* a = AccelerometerManager::instance;
        if (!a)
            return nullptr;
        if (t.key == "accelStopThreshold") return &a->accelStopThreshold;
        if (t.key == "minAccelMag") return &a->minAccelMag;
        if (t.key == "maxAccelMag") return &a->maxAccelMag;
    } else if (t.file == cameraFile) {
        CoinCamera* c = CoinCamera::instance;
        if (!c)
            return nullptr;
        if (t.key == "minAccelView") return &c->minAccelView;
        if (t.key == "maxAccelView") return &c->maxAccelView;
        if (t.key == "minAccelViewTarget") return &c->minAccelViewTarget;
        if (t.key == "maxAccelViewTarget") return &c->maxAccelViewTarget;
    }
    return nullptr;
}

std::int32_t* ParamTweaker::IntField(const Tweakable& t) {
    if (t.file == accelFile && t.key == "idleFrameLimit" && AccelerometerManager::instance)
        return &AccelerometerManager::instance->idleFrameLimit;
    return nullptr;
}

// A double holds each float and each 32-bit integer exactly, so one return type serves both kinds
// without loss.
std::optional<double> ParamTweaker::Current(const Tweakable& t) {
    if (t.whole) {
        if (const std::int32_t* field = IntField(t))
            return double(*field);
        return std::nullopt;
    }
    if (const float* field = FloatField(t))
        return double(*field);
    return std::nullopt;
}

std::optional<std::string> ParamTweaker::CurrentText(const Tweakable& t) {
    const std::optional<double> value = Current(t);
    if (!value)
        return std::nullopt;
    return FormatNumber(*value, t.whole);
}

TweakResult ParamTweaker::Set(std::string_view name, std::string_view text) {
    const Tweakable* t = Find(name);
    if (!t)
        return Refuse(nullptr, "no tweakable is called '" + std::string(name) + "'");
    return Set(*t, text);
}

TweakResult ParamTweaker::Set(const Tweakable& t, std::string_view typed) {
    // Reading the old value first also proves that the field exists, which the writes further down
    // rely on.
    const std::optional<double> before = Current(t);
    if (!before)
        return Refuse(&t, "its component is not running (open the flip scene)");
    const std::string stays = "; it stays " + FormatNumber(*before, t.whole);
    const std::string_view text = Trim(typed);
    const std::optional<double> value = Parse(text, t.whole);
    if (!value)
        return Refuse(&t, "'" + std::string(text) + "' is not " +
                              (t.whole ? "a whole number" : "a number") + stays);
    // This has to come before the range check: NaN compares false with both bounds and would pass
    // it.
    if (!std::isfinite(*value))
        return Refuse(&t, "'" + std::string(text) + "' is not a finite number" + stays);
    const tuning::KeySpec* row = tuning::FindKey(t.file, t.key);
    // The bounds are inclusive, so a value equal to min or max is accepted. A key without a schema
    // row has no range to meet.
    if (row && (*value < row->min || *value > row->max))
        return Refuse(&t, std::string(text) + " is outside " + FormatNumber(row->min, false) +
                              " to " + FormatNumber(row->max, false) + stays);
    // The pointers are used without a null check because Current got its value through the same
    // function, chosen by the same whole flag.
    if (t.whole)
        *IntField(t) = static_cast<std::int32_t>(*value);
    else
        *FloatField(t) = static_cast<float>(*value);
    // With the default limit of 3, setting 5 reads "accelIdleFrameLimit (accelerometer_manager.txt
    // idleFrameLimit) = 5, was 3".
    const std::string message = std::string(t.name) + " (" + std::string(t.file) + " " +
                                std::string(t.key) + ") = " + FormatNumber(*value, t.whole) +
                                ", was " + FormatNumber(*before, t.whole);
    engine::core::LogInfo("ParamTweaker: " + message);
    return {true, message};
}

// Saves what the field holds at this moment, not the text last typed, so a refused Set before it
// has no effect on what is written.
TweakResult ParamTweaker::WriteBack(const Tweakable& t, std::string_view note) {
    const std::optional<std::string> value = CurrentText(t);
    if (!value)
        return Refuse(&t, "its component is not running (open the flip scene)");
    const tuning::WriteBackResult written =
        tuning::WriteValue(tuning::Tuning::PathOf(t.file), t.key, *value, note);
    // A failed write is logged and returned like a refused value; the live field keeps its value
    // either way.
    if (!written.ok)
        return Refuse(&t, written.message);
    engine::core::LogInfo("ParamTweaker: " + written.message);
    return {true, written.message};
}

void ParamTweaker::RegisterConsoleCommands() {
    // Without a console nothing is registered and no later attempt is made here, so the console
    // must exist before this call. The handlers capture nothing and look up their targets each
    // time they run.
    LogConsole* console = LogConsole::instance;
    if (!console)
        return;
    console->RegisterCommand(
        "tweak", "tweak <name> <value>: sets a tuning value live", [](const std::string& args) {
            // The arguments arrive trimmed, so a space found here has a name before it and a value
            // after it. In "maxStrength  3" the value part is " 3", and Set trims the extra space.
            const auto space = args.find(' ');
            if (space == std::string::npos) {
                engine::core::LogWarning("tweak: give a name and a value, e.g. tweak maxStrength 3");
                return;
            }
            Set(std::string_view(args).substr(0, space), std::string_view(args).substr(space + 1));
        });
    console->RegisterCommand(
        "tweakwrite", "tweakwrite <name> [note]: writes a value back to its tuning file",
        [](const std::string& args) {
            const auto space = args.find(' ');
            // With no space, space is npos and substr takes the whole text as the name.
            const std::string name = args.substr(0, space);
            const Tweakable* t = Find(name);
            if (!t) {
                Refuse(nullptr, "no tweakable is called '" + name + "'");
                return;
            }
            // Everything after the first space is the note, further spaces included; without one
            // the note is empty.
            WriteBack(*t, space == std::string::npos ? std::string_view()
                                                     : std::string_view(args).substr(space + 1));
        });
}

void ParamTweaker::UnregisterConsoleCommands() {
    if (LogConsole* console = LogConsole::instance) {
        console->UnregisterCommand("tweak");
        console->UnregisterCommand("tweakwrite");
    }
}

}  // namespace game::devtools
