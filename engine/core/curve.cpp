#include "engine/core/curve.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/cxx20_compat.h"
#include "engine/core/log.h"

namespace engine::core {
namespace {

std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<float> ParseNumber(std::string_view s) {
    s = Trim(s);
    // from_chars takes no leading '+', but hand-written data often has one.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || std::isnan(value))
        return std::nullopt;
    return value;
}

void AppendNumber(std::string& out, float value) {
    char buffer[32];
    // Shortest text that reads back to the same float, so ToString round-trips.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keys) {
    keyList.reserve(keys.size());
    for (const Keyframe& k : keys) {
        if (!std::isfinite(k.time) || !std::isfinite(k.value)) {
            LogWarning("Curve: dropped a key whose time or value is not finite");
            continue;
        }
        keyList.push_back(k);
    }
    // Stable so that two keys at one time keep their authored order (a step).
    std::stable_sort(keyList.begin(), keyList.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

Curve Curve::Constant(float value) {
    return Curve({{0.0f, value, 0.0f, 0.0f}});
}

std::optional<Curve> Curve::Parse(std::string_view text) {
    const auto fail = [&](std::string_view why) {
        LogError("Curve: cannot read \"" + std::string(text) + "\": " + std::string(why));
        return std::nullopt;
    };
    std::vector<Keyframe> keys;
    std::string_view rest = text;
    int index = 0;
    while (true) {
        const std::size_t semi = rest.find(';');
        const std::string_view part = Trim(rest.substr(0, semi));
        const bool last = semi == std::string_view::npos;
        ++index;
        // A trailing ';' is harmless; an empty key between two others is a typo.
        if (part.empty()) {
            if (!last)
                return fail("key " + std::to_string(index) + " is empty");
            break;
        }
        float numbers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        int count = 0;
        std::string_view fields = part;
        while (true) {
            const std::size_t comma = fields.find(',');
            if (count == 4)
                return fail("key " + std::to_string(index) + " has more than 4 numbers");
            const auto number = ParseNumber(fields.substr(0, comma));
            if (!number) {
                return fail("key " + std::to_string(index) + " has a bad number \"" +
                            std::string(Trim(fields.substr(0, comma))) + "\"");
            }
            numbers[count++] = *number;
            if (comma == std::string_view::npos)
                break;
            fields.remove_prefix(comma + 1);
        }
        if (count != 2 && count != 4) {
            return fail("key " + std::to_string(index) +
                        " needs time,value or time,value,inTangent,outTangent");
        }
        if (!std::isfinite(numbers[0]) || !std::isfinite(numbers[1])) {
            return fail("key " + std::to_string(index) + " has an infinite time or value");
        }
        keys.push_back({numbers[0], numbers[1], numbers[2], numbers[3]});
        if (last)
            break;
        rest.remove_prefix(semi + 1);
    }
    if (keys.empty())
        return fail("no keys");
    return Curve(std::move(keys));
}

Curve Curve::ParseOr(std::string_view text, const Curve& fallback) {
    std::optional<Curve> curve = Parse(text);
    return curve ? std::move(*curve) : fallback;
}

float Curve::Evaluate(float t) const {
    if (keyList.empty())
        return 0.0f;
    if (std::isnan(t))
        return keyList.front().value;
    if (t <= keyList.front().time)
        return keyList.front().value;
    if (t >= keyList.back().time)
        return keyList.back().value;

    // First key strictly after t; the one before it is at or before t, so the
    // segment has a positive length even when keys share a time.
    const auto next = std::upper_bound(keyList.begin(), keyList.end(), t,
                                       [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value;

    const float dt = k1.time - k0.time;
    const float u = (t - k0.time) / dt;
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    // Tangents are slopes per unit time; the unit segment needs them scaled by its length.
    return h00 * k0.value + h10 * k0.outTangent * dt + h01 * k1.value + h11 * k1.inTangent * dt;
}

std::string Curve::ToString() const {
    std::string out;
    for (std::size_t i = 0; i < keyList.size(); ++i) {
        const Keyframe& k = keyList[i];
        if (i > 0)
            out += "; ";
        AppendNumber(out, k.time);
        out += ',';
        AppendNumber(out, k.value);
        out += ',';
        AppendNumber(out, k.inTangent);
        out += ',';
        AppendNumber(out, k.outTangent);
    }
    return out;
}

}  // namespace engine::core
