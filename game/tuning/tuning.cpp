#include "game/tuning/tuning.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

#ifndef TOSSMERE_ASSETS_DIR
#define TOSSMERE_ASSETS_DIR "assets"
#endif

namespace game::tuning {
namespace {

std::string_view Trim(std::string_view text) {
    const char* space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool ParseFloat(std::string_view text, float& out) {
    // strtof accepts what a data file writes ("1e-3", "+2", ".5"); from_chars for floats
    // is not in every standard library this builds with.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(copy.c_str(), &end);
    if (end == copy.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool ParseInt(std::string_view text, int& out) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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

}  // namespace

std::filesystem::path Tuning::Folder() {
    if (const char* dir = std::getenv("TOSSMERE_TUNING_DIR"); dir && *dir)
        return std::filesystem::path(dir);
    return std::filesystem::path(TOSSMERE_ASSETS_DIR) / "tuning";
}

std::filesystem::path Tuning::PathOf(std::string_view fileName) {
    return Folder() / std::filesystem::path(std::string(fileName));
}

bool Tuning::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::core::LogError("tuning: cannot read " + path.string() + "; defaults stay");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    LoadText(text.str(), path.filename().string());
    return true;
}

bool Tuning::Load(std::string_view fileName) { return LoadFile(PathOf(fileName)); }

void Tuning::LoadText(std::string_view text, std::string_view source) {
    int lineNumber = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty())
            continue;
        const auto equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, equals));
        if (key.empty()) {
            engine::core::LogWarning("tuning: " + std::string(source) + ":" +
                                     std::to_string(lineNumber) + ": expected 'key = value': '" +
                                     std::string(line) + "'");
            continue;
        }
        values[std::string(key)] = std::string(Trim(line.substr(equals + 1)));
    }
}

void Tuning::Set(std::string key, std::string value) { values[std::move(key)] = std::move(value); }

bool Tuning::Has(std::string_view key) const { return values.find(key) != values.end(); }

std::optional<std::string> Tuning::Text(std::string_view key) const {
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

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

bool Tuning::Apply(std::string_view key, float& field) const {
    const auto it = values.find(key);
    if (it == values.end())
        return false;
    if (!ParseFloat(it->second, field)) {
        LogBad(key, it->second, "a number");
        return false;
    }
    return true;
}

bool Tuning::Apply(std::string_view key, int& field) const {
    const auto it = values.find(key);
    if (it == values.end())
        return false;
    if (!ParseInt(it->second, field)) {
        LogBad(key, it->second, "a whole number");
        return false;
    }
    return true;
}

bool Tuning::Apply(std::string_view key, bool& field) const {
    const auto it = values.find(key);
    if (it == values.end())
        return false;
    if (!ParseBool(it->second, field)) {
        LogBad(key, it->second, "a flag");
        return false;
    }
    return true;
}

bool Tuning::Apply(std::string_view key, std::string& field) const {
    const auto it = values.find(key);
    if (it == values.end())
        return false;
    field = it->second;
    return true;
}

bool Tuning::Apply(std::string_view key, engine::core::Curve& field) const {
    const auto it = values.find(key);
    if (it == values.end())
        return false;
    auto curve = engine::core::Curve::Parse(it->second);
    if (!curve) {
        LogBad(key, it->second, "a curve");
        return false;
    }
    field = std::move(*curve);
    return true;
}

}  // namespace game::tuning
