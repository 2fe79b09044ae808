/*
 * Converts input events to and from a line-based text form, one "<time> <verb> <values>" per line.
 * Reading goes from Load to Parse, which strips comments, splits each line into words and lets
 * ParseLine turn them into events or an error. A bad line is logged and skipped, so the rest of
 * the script still loads. Writing goes from Save through Format to FormatLine, whose verbs are
 * ones ParseLine accepts. The events of a parsed script are in time order, ties keeping the order
 * of the text.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/cxx20_compat.h"
#include "engine/core/log.h"

namespace engine::input {
namespace {

// The widest or tallest screen a script may describe, in pixels.
constexpr float MAX_SCREEN_PIXELS = 65535.0f;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string Lower(std::string_view word) {
    std::string out(word);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits at runs of spaces and tabs. The words are views into line, so they are valid only as long
// as the text behind it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave start at the end of the line; this test keeps them from adding an
        // empty word.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Succeeds only if the whole word is one finite number. "12px" fails because ptr stops before end,
// a value too large for T fails through ec, and "inf" or "nan", which from_chars accepts, fails
// the isfinite test.
template <class T>
bool ParseNumber(std::string_view word, T& out) {
    // A leading '+' is common in hand-written files; from_chars does not take it.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string FormatFloat(float value) {
    // Nine significant digits read back to the same float.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

// One line's parse: the events it adds, or the reason it was refused.
struct LineResult {
    // Holds at least one event whenever error is empty; Parse relies on that when it reads the
    // front event.
    std::vector<InputEvent> events;
    std::string error;
};

// Needs at least one word, since words[0] is read unchecked; Parse skips blank lines before
// calling. The time is checked first, then the verb, then the verb's own values.
LineResult ParseLine(const std::vector<std::string_view>& words) {
    LineResult result;
    double time = 0.0;
    if (!ParseNumber(words[0], time)) {
        result.error = "the time is not a finite number";
        return result;
    }
    if (time < 0.0) {
        result.error = "the time is negative";
        return result;
    }
    if (time > InputScript::maxTime) {
        result.error = "the time is past " + std::to_string(static_cast<int>(InputScript::maxTime)) +
                       " s (a day)";
        return result;
    }
    if (words.size() < 2) {
        result.error = "no event after the time";
        return result;
    }
    // Verbs match in any letter case, and the messages that use verb show it in lower case.
    std::string verb = Lower(words[1]);
    std::size_t argCount = words.size() - 2;
    auto wrongCount = [&](std::size_t expected) {
        result.error = "'" + verb + "' takes " + std::to_string(expected) + " values, got " +
                       std::to_string(argCount);
    };
    // Reads exactly count values into out, which must have room for them. On false the error is
    // already set, so callers just return result.
    auto floats = [&](std::size_t count, float* out) {
        if (argCount != count) {
            wrongCount(count);
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!ParseNumber(words[2 + i], out[i])) {
                result.error = "'" + std::string(words[2 + i]) + "' is not a finite number";
                return false;
            }
        }
        return true;
    };

    InputEvent e;
    e.time = time;
    if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel") {
        float xy[2];
        if (!floats(2, xy))
            return result;
        e.type = verb == "down"   ? InputEventType::TOUCH_DOWN
                 : verb == "move" ? InputEventType::TOUCH_MOVE
                 : verb == "up"   ? InputEventType::TOUCH_UP
                                  : InputEventType::TOUCH_CANCEL;
        e.position = glm::vec2(xy[0], xy[1]);
        result.events.push_back(e);
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
        if (argCount != 1) {
            wrongCount(1);
            return result;
        }
        std::optional<Key> key = ParseKey(words[2]);
        if (!key) {
            result.error = "unknown key '" + std::string(words[2]) + "'";
            return result;
        }
        e.key = *key;
        // "key" is a full press: "1.5 key escape" adds KEY_DOWN and then KEY_UP, both at 1.5.
        // Input holds the second back until the next frame, so both are seen.
        if (verb != "keyup") {
            e.type = InputEventType::KEY_DOWN;
            result.events.push_back(e);
        }
        if (verb != "keydown") {
            e.type = InputEventType::KEY_UP;
            result.events.push_back(e);
        }
    } else if (verb == "text") {
        // The rest of the line, its words joined by single spaces.
        if (argCount == 0) {
            result.error = "'text' needs the text to type";
            return result;
        }
        e.type = InputEventType::TEXT;
        for (std::size_t i = 2; i < words.size(); ++i) {
            if (i > 2)
                e.text += ' ';
            e.text += words[i];
        }
        result.events.push_back(e);
    } else if (verb == "wheel") {
        float xyd[4];
        if (!floats(4, xyd))
            return result;
        e.type = InputEventType::SCROLL;
        e.position = glm::vec2(xyd[0], xyd[1]);
        e.delta = glm::vec2(xyd[2], xyd[3]);
        result.events.push_back(e);
    } else if (verb == "accel") {
        float xyz[3];
        if (!floats(3, xyz))
            return result;
        e.type = InputEventType::ACCELERATION;
        e.acceleration = glm::vec3(xyz[0], xyz[1], xyz[2]);
        result.events.push_back(e);
    } else if (verb == "screen") {
        float wh[2];
        if (!floats(2, wh))
            return result;
        // Past the bound no display exists, and the size must fit the int it is written as.
        if (wh[0] < 1.0f || wh[1] < 1.0f || wh[0] > MAX_SCREEN_PIXELS ||
            wh[1] > MAX_SCREEN_PIXELS || wh[0] != std::floor(wh[0]) ||
            wh[1] != std::floor(wh[1])) {
            result.error = "the screen size must be whole positive pixels, at most " +
                           std::to_string(static_cast<int>(MAX_SCREEN_PIXELS));
            return result;
        }
        // The size travels in the position field as floats, which hold whole numbers up to the
        // bound exactly.
        e.type = InputEventType::SCREEN_SIZE;
        e.position = glm::vec2(wh[0], wh[1]);
        result.events.push_back(e);
    } else if (verb == "keyboard" || verb == "accelerometer") {
        if (argCount != 1) {
            wrongCount(1);
            return result;
        }
        std::string value = Lower(words[2]);
        if (value != "on" && value != "off") {
            result.error = "'" + verb + "' takes on or off, got '" + std::string(words[2]) + "'";
            return result;
        }
        e.type = verb == "keyboard" ? InputEventType::KEYBOARD_PRESENT
                                    : InputEventType::ACCELEROMETER_PRESENT;
        e.flag = value == "on";
        result.events.push_back(e);
    } else {
        result.error = "unknown event '" + std::string(words[1]) + "'";
    }
    return result;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view name) {
    InputScript script;
    bool outOfOrder = false;
    int lineNumber = 0;
    std::size_t pos = 0;
    // The test is <= so that the last line is read even without a newline. Text ending in a
    // newline gives one more, empty line, which is skipped; pos then passes the size and the loop
    // ends.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;

        std::string_view line = raw;
        // A '#' anywhere in the line starts a comment, also straight after a word.
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        // Words does not split at '\r', so with Windows line endings it would stick to the last
        // word and make "off" an unknown value.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::string_view> words = Words(line);
        if (words.empty())
            continue;

        LineResult result = ParseLine(words);
        if (!result.error.empty()) {
            core::LogWarning(std::string(name) + " line " + std::to_string(lineNumber) + ": " +
                             result.error + "; skipped: " + std::string(raw));
            continue;
        }
        // Until the first step back, the last event is also the latest, so comparing with it is
        // enough. The flag limits the warning to one per script and asks for the sort below.
        if (!script.events.empty() && result.events.front().time < script.events.back().time &&
            !outOfOrder) {
            outOfOrder = true;
            core::LogWarning(std::string(name) + " line " + std::to_string(lineNumber) +
                             ": the time goes back; events are played in time order");
        }
        for (const InputEvent& e : result.events) script.events.push_back(e);
    }
    if (outOfOrder) {
        // The sort must be stable: events with equal times, such as the down and up of one "key"
        // line, have to keep their order.
        std::stable_sort(script.events.begin(), script.events.end(),
                         [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    }
    return script;
}

// Returns nullopt only when the file cannot be opened. An empty file, or one with only bad lines,
// gives a script with no events.
std::optional<InputScript> InputScript::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        core::LogError("Input script " + path + " cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

// Returns the line without a newline; Format and the recorder add it. The time is rounded to
// microseconds, so 1.5 is written as 1.500000.
std::string InputScript::FormatLine(const InputEvent& e) {
    char time[32];
    std::snprintf(time, sizeof time, "%.6f", e.time);
    std::string line = time;
    auto xy = [&](const char* verb) {
        line += std::string(" ") + verb + " " + FormatFloat(e.position.x) + " " +
                FormatFloat(e.position.y);
    };
    switch (e.type) {
        case InputEventType::TOUCH_DOWN:
            xy("down");
            break;
        case InputEventType::TOUCH_MOVE:
            xy("move");
            break;
        case InputEventType::TOUCH_UP:
            xy("up");
            break;
        case InputEventType::TOUCH_CANCEL:
            xy("cancel");
            break;
        case InputEventType::KEY_DOWN:
            // Presses and releases are written separately, never as "key", because each event
            // carries its own time.
            line += " keydown " + std::string(KeyName(e.key));
            break;
        case InputEventType::KEY_UP:
            line += " keyup " + std::string(KeyName(e.key));
            break;
        case InputEventType::ACCELERATION:
            line += " accel " + FormatFloat(e.acceleration.x) + " " +
                    FormatFloat(e.acceleration.y) + " " + FormatFloat(e.acceleration.z);
            break;
        case InputEventType::SCREEN_SIZE:
            // Written as whole numbers, since ParseLine refuses a screen size with a fraction.
            line += " screen " + std::to_string(static_cast<int>(e.position.x)) + " " +
                    std::to_string(static_cast<int>(e.position.y));
            break;
        case InputEventType::KEYBOARD_PRESENT:
            line += std::string(" keyboard ") + (e.flag ? "on" : "off");
            break;
        case InputEventType::ACCELEROMETER_PRESENT:
            line += std::string(" accelerometer ") + (e.flag ? "on" : "off");
            break;
        case InputEventType::SCROLL:
            xy("wheel");
            line += " " + FormatFloat(e.delta.x) + " " + FormatFloat(e.delta.y);
            break;
        case InputEventType::TEXT:
            line += " text " + e.text;
            break;
    }
    return line;
}

std::string InputScript::Format() const {
    std::string text;
    for (const InputEvent& e : events) {
        text += FormatLine(e);
        text += '\n';
    }
    return text;
}

// Replaces what the file held before. Binary mode keeps the newlines as Format wrote them on every
// platform.
bool InputScript::Save(const std::string& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        core::LogError("Input script " + path + " cannot be written");
        return false;
    }
    file << Format();
    // Writes are buffered, so a full disk may show only at the flush; the check after it catches
    // that.
    file.flush();
    if (!file) {
        core::LogError("Input script " + path + " was not written completely");
        return false;
    }
    return true;
}

}  // namespace engine::input
