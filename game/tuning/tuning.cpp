/*
 * Turns "key = value" text into typed settings in two passes. Loading splits the text into lines
 * and stores the accepted values as strings in one map; lines from a file the schema lists are
 * first checked for key, kind and range. Reading comes later: the getters go through Apply, which
 * looks the string up with Find and parses it into the requested type. The same parsers serve both
 * passes, so a value accepted at load also parses when read as its schema kind. Failures are
 * logged and leave the caller's default in place, so defaults must be set before Apply is called.
 */
#include "game/tuning/tuning.h"

#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "game/tuning/tuning_schema.h"

#ifndef TOSSMERE_ASSETS_DIR
// Used when the build defines no folder; being relative, it is resolved against the working
// directory.
#define TOSSMERE_ASSETS_DIR "assets"
#endif

namespace game::tuning {
namespace {

// The result is a view into text, so it must not outlive it. '\r' counts as space because LoadFile
// reads in binary mode, where a CRLF file keeps one at the end of each line.
std::string_view Trim(std::string_view text) {
    const char* space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Changes ASCII letters only, whatever the locale, which is enough for the flag words ParseBool
// compares.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Writes out only on success; the float Apply passes the component's own field here and relies on
// it staying untouched after a bad value.
bool ParseFloat(std::string_view text, float& out) {
    // strtof accepts what a data file writes ("1e-3", "+2", ".5"); from_chars for floats
    // is not in every standard library this builds with.
    const std::string copy(text);
    char* end = nullptr;
    // strtof sets errno on a range error but never clears it, so an old ERANGE would otherwise
    // reject a good number.
    errno = 0;
    const float value = std::strtof(copy.c_str(), &end);
    // In order: nothing was parsed (""), something follows the number ("1.5x"), the number does
    // not fit a float ("1e50"), or it was spelled "inf" or "nan", which strtof accepts without an
    // error.
    if (end == copy.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool ParseInt(std::string_view text, int& out) {
    // from_chars takes a leading '-' but not a '+', so the plus is dropped to let "+2" read as 2,
    // as it does for floats.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping short of the end is a failure, so "12.5" is refused rather than read as 12; a
    // number too large for int sets ec.
    if (ec != std::errc() || ptr != text.data() + text.size())
        return false;
    out = value;
    return true;
}

bool ParseBool(std::string_view text, bool& out) {
    const std::string word = Lower(text);
    if (word == "true" || word == "on" || word == "yes" || word == "1") {
        out = true;
        return true;
    }
    if (word == "false" || word == "off" || word == "no" || word == "0") {
        out = false;
        return true;
    }
    return false;
}

void LogBad(std::string_view key, std::string_view value, const char* kind) {
    engine::core::LogWarning("tuning: " + std::string(key) + " = '" + std::string(value) +
                             "' is not " + kind + "; the default stays");
}

// "%g" keeps log messages short: 0.01 prints as "0.01", where std::to_string would give
// "0.010000".
std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Bounds are compared as floats for float values, so "0.01" is inside a range from 0.01.
bool InRange(float value, const KeySpec& spec) {
    // 0.01 as a float is about 0.0099999998, which would fall below the double 0.01 if the bound
    // were not narrowed too.
    return value >= static_cast<float>(spec.min) && value <= static_cast<float>(spec.max);
}
// The int is widened to double for the comparison, which is exact for a 32-bit int.
bool InRange(int value, const KeySpec& spec) { return value >= spec.min && value <= spec.max; }

std::string RangeText(const KeySpec& spec) { return Number(spec.min) + " to " + Number(spec.max); }

// Three numbers separated by commas, as the scene reads a position.
bool ParseVector3(std::string_view text, float (&out)[3]) {
    for (int i = 0; i < 3; ++i) {
        const auto comma = text.find(',');
        // The first two parts must be followed by a comma and the last must not. "1, 2" fails at i
        // = 1, where no comma is left; "1, 2, 3, 4" fails at i = 2, where one still is. After a
        // failure out may hold the parts already read, so callers must discard it.
        if ((i < 2) == (comma == std::string_view::npos))
            return false;
        if (!ParseFloat(Trim(text.substr(0, comma)), out[i]))
            return false;
        text = i < 2 ? text.substr(comma + 1) : std::string_view{};
    }
    return true;
}

// What is wrong with text as a value of spec, or "" when it is good.
std::string CheckValue(const KeySpec& spec, std::string_view text) {
    // Both messages continue a sentence that LoadText begins with the key and the quoted value.
    const std::string notKind = std::string("is not ") + ValueKindName(spec.kind);
    const std::string outside = "is outside " + RangeText(spec);
    switch (spec.kind) {
        case ValueKind::FLOAT: {
            float value = 0.0f;
            if (!ParseFloat(text, value))
                return notKind;
            return InRange(value, spec) ? "" : outside;
        }
        case ValueKind::INT: {
            int value = 0;
            if (!ParseInt(text, value))
                return notKind;
            return InRange(value, spec) ? "" : outside;
        }
        case ValueKind::BOOL: {
            bool value = false;
            return ParseBool(text, value) ? "" : notKind;
        }
        case ValueKind::TEXT:
            return text.empty() ? "is empty" : "";
        case ValueKind::CURVE: {
            const auto curve = engine::core::Curve::Parse(text);
            // A curve must have at least one key here, since the range loop below would pass an
            // empty one unseen.
            if (!curve || curve->keys().empty())
                return notKind;
            // The range applies to the values at the keys, not to their positions or to what the
            // curve does between them.
            for (const auto& key : curve->keys()) {
                if (!InRange(key.value, spec))
                    return "has a key value (" + Number(key.value) + ") outside " + RangeText(spec);
            }
            return "";
        }
        case ValueKind::VECTOR3: {
            float xyz[3];
            if (!ParseVector3(text, xyz))
                return notKind;
            for (float v : xyz) {
                if (!InRange(v, spec))
                    return "has a part outside " + RangeText(spec);
            }
            return "";
        }
    }
    // Reached only when kind holds none of the listed enumerators; such a value is refused.
    return notKind;
}

}  // namespace

std::filesystem::path Tuning::Folder() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("TOSSMERE_TUNING_DIR"); dir && *dir)
        return std::filesystem::path(dir);
    return std::filesystem::path(TOSSMERE_ASSETS_DIR) / "tuning";
}

std::filesystem::path Tuning::PathOf(std::string_view fileName) {
    // By the rules of path's operator/, an absolute fileName replaces Folder() instead of being
    // appended to it.
    return Folder() / std::filesystem::path(std::string(fileName));
}

bool Tuning::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::core::LogError("tuning: cannot read " + path.string() + "; defaults stay");
        return false;
    }
    std::ostringstream text;
    // An empty file adds nothing to text and still counts as read, so LoadFile returns true for
    // it.
    text << in.rdbuf();
    // Only the bare file name is passed on, so log lines show no folder, and a file with a schema
    // name is checked wherever it lies.
    LoadText(text.str(), path.filename().string());
    return true;
}

bool Tuning::Load(std::string_view fileName) { return LoadFile(PathOf(fileName)); }

void Tuning::LoadText(std::string_view text, std::string_view source) {
    // The schema lists bare file names, so any folder in source is cut off for the lookup; the log
    // messages keep source in full.
    const std::string file = std::filesystem::path(std::string(source)).filename().string();
    const bool checked = IsSchemaFile(file);
    // Once set this stays set, so loading an unlisted file afterwards does not switch off the
    // assertion in Find.
    checkedKeys = checkedKeys || checked;
    // Where each key of this text was set, to tell a key written twice.
    std::map<std::string, int, std::less<>> seenOn;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline empties text, which ends the loop after that line is
        // handled.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++lineNumber;
        // The comment is cut before trimming, so a line holding only a comment becomes empty and
        // is skipped, and spaces before the '#' do not end up in the value. No value can contain a
        // '#'.
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty())
            continue;
        // The first '=' splits the line, so later ones belong to the value: "a = b=c" gives key
        // "a" and value "b=c". A line with no '=' and one with nothing before it both leave key
        // empty and are reported below.
        const auto equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, equals));
        if (key.empty()) {
            engine::core::LogWarning("tuning: " + std::string(source) + ":" +
                                     std::to_string(lineNumber) + ": expected 'key = value': '" +
                                     std::string(line) + "'");
            continue;
        }
        const std::string_view value = Trim(line.substr(equals + 1));
        const std::string where = std::string(source) + ":" + std::to_string(lineNumber) + ": ";
        if (checked) {
            // The lookup is per file: a key that belongs to another schema file is unknown here.
            const KeySpec* spec = FindKey(file, key);
            if (!spec) {
                const std::string_view closest = ClosestKey(file, key);
                engine::core::LogError(
                    "tuning: " + where + "unknown key '" + std::string(key) + "'" +
                    (closest.empty() ? "" : " (did you mean '" + std::string(closest) + "'?)") +
                    "; ignored");
                continue;
            }
            // Skipping the line leaves values alone, so a good value set earlier for this key, by
            // this text or a previous load, survives a bad one.
            if (const std::string why = CheckValue(*spec, value); !why.empty()) {
                engine::core::LogWarning("tuning: " + where + std::string(key) + " = '" +
                                         std::string(value) + "' " + why +
                                         "; ignored, the component keeps its default");
                continue;
            }
        }
        // Only accepted lines are compared, and seenOn lives for one call, so overriding a key
        // from an earlier load gives no warning.
        if (const auto seen = seenOn.find(key); seen != seenOn.end()) {
            engine::core::LogWarning("tuning: " + where + std::string(key) +
                                     " is set again; this replaces line " +
                                     std::to_string(seen->second));
        }
        seenOn[std::string(key)] = lineNumber;
        values[std::string(key)] = std::string(value);
    }
}

// Replaces any earlier value; a later load that sets the same key replaces this one in turn.
void Tuning::Set(std::string key, std::string value) { values[std::move(key)] = std::move(value); }

bool Tuning::Has(std::string_view key) const { return values.find(key) != values.end(); }

// The pointer leads into values and is meant for immediate parsing by Apply. The assertion accepts
// a key from any schema file, because the map does not record which file a value came from. Has
// and Text search the map directly and so may ask for unknown keys.
const std::string* Tuning::Find(std::string_view key) const {
    // A component reading a key no tuning file knows would never be tuned from its file.
    assert((!checkedKeys || IsKnownKey(key)) &&
           "a component reads a tuning key the schema lacks: add it to game/tuning/tuning_schema.cpp");
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

std::vector<std::string> Tuning::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& [key, value] : values) keys.push_back(key);
    return keys;
}

std::optional<std::string> Tuning::Text(std::string_view key) const {
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

// Apply leaves value alone when the key is missing or its text is bad, so the fallback comes back
// in both cases; the other getters work the same way.
float Tuning::GetFloat(std::string_view key, float fallback) const {
    float value = fallback;
    Apply(key, value);
    return value;
}

int Tuning::GetInt(std::string_view key, int fallback) const {
    int value = fallback;
    Apply(key, value);
    return value;
}

bool Tuning::GetBool(std::string_view key, bool fallback) const {
    bool value = fallback;
    Apply(key, value);
    return value;
}

std::string Tuning::GetString(std::string_view key, std::string_view fallback) const {
    std::string value(fallback);
    Apply(key, value);
    return value;
}

engine::core::Curve Tuning::GetCurve(std::string_view key,
                                     const engine::core::Curve& fallback) const {
    engine::core::Curve value = fallback;
    Apply(key, value);
    return value;
}

// A missing key returns false silently, as the default is then expected; only text that fails to
// parse is logged. Ranges are not checked again here, so a number given through Set or an unlisted
// file is limited only by its type.
bool Tuning::Apply(std::string_view key, float& field) const {
    const std::string* text = Find(key);
    if (!text)
        return false;
    if (!ParseFloat(*text, field)) {
        LogBad(key, *text, "a number");
        return false;
    }
    return true;
}

bool Tuning::Apply(std::string_view key, int& field) const {
    const std::string* text = Find(key);
    if (!text)
        return false;
    if (!ParseInt(*text, field)) {
        LogBad(key, *text, "a whole number");
        return false;
    }
    return true;
}

bool Tuning::Apply(std::string_view key, bool& field) const {
    const std::string* text = Find(key);
    if (!text)
        return false;
    if (!ParseBool(*text, field)) {
        LogBad(key, *text, "a flag");
        return false;
    }
    return true;
}

// Any stored text is taken as it stands, including an empty one from Set or an unlisted file.
bool Tuning::Apply(std::string_view key, std::string& field) const {
    const std::string* text = Find(key);
    if (!text)
        return false;
    field = *text;
    return true;
}

bool Tuning::Apply(std::string_view key, engine::core::Curve& field) const {
    const std::string* text = Find(key);
    if (!text)
        return false;
    // Parsed into a local first, so field is replaced only once the whole text has proved to be a
    // curve.
    auto curve = engine::core::Curve::Parse(*text);
    if (!curve) {
        LogBad(key, *text, "a curve");
        return false;
    }
    field = std::move(*curve);
    return true;
}

}  // namespace game::tuning
