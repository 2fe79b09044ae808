/*
 * Routes haptic calls from the game to one installed backend and turns pattern JSON into checked
 * waveforms. All calls share one process-wide state: the backend, its capabilities as read at
 * installation, the active switch and the names already warned about. A play call passes the
 * switch and support check first, then the capability check, and ends at the backend either as
 * asked or as a fallback preset. Parsing and playing apply the same waveform check, so an empty
 * pattern from a failed lookup is caught at play time and becomes its fallback.
 */
#include "engine/platform/haptics.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.h"

namespace engine::platform {

// The switch has no default case, so compilers that check enum switches can point out a preset
// added without a name. A value outside the enumerators reaches the last return.
const char* HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::SELECTION:
            return "SELECTION";
        case HapticPreset::SUCCESS:
            return "SUCCESS";
        case HapticPreset::WARNING:
            return "WARNING";
        case HapticPreset::FAILURE:
            return "FAILURE";
        case HapticPreset::LIGHT_IMPACT:
            return "LIGHT_IMPACT";
        case HapticPreset::MEDIUM_IMPACT:
            return "MEDIUM_IMPACT";
        case HapticPreset::HEAVY_IMPACT:
            return "HEAVY_IMPACT";
        case HapticPreset::RIGID_IMPACT:
            return "RIGID_IMPACT";
        case HapticPreset::SOFT_IMPACT:
            return "SOFT_IMPACT";
        case HapticPreset::NONE:
            return "NONE";
    }
    return "NONE";
}

// ---------------------------------------------------------------------------------------
// Waveforms

bool AndroidWaveform::IsValid() const {
    if (timings.empty() || timings.size() != amplitudes.size())
        return false;
    std::int64_t total = 0;
    for (std::int64_t t : timings) {
        if (t < 0)
            return false;
        total += t;
    }
    for (int a : amplitudes) {
        if (a < 0 || a > 255)
            return false;
    }
    // Single segments may last 0 ms, but not all of them: AmplitudeAt uses the sum as the divisor
    // when looping.
    return total > 0;
}

std::int64_t AndroidWaveform::DurationMs() const {
    if (!IsValid())
        return 0;
    std::int64_t total = 0;
    for (std::int64_t t : timings) total += t;
    return total;
}

// Walks the segments, adding up their ends, until one ends after ms. With timings 100, 50 and
// amplitudes 255, 0, a looping call at 370 wraps to 70 and gives 1.0; at 120 it gives 0. A time
// exactly on a boundary belongs to the next segment, and a segment of 0 ms is never chosen.
float AndroidWaveform::AmplitudeAt(double ms, bool loop) const {
    const std::int64_t duration = DurationMs();
    // An invalid waveform has duration 0 and leaves here, so the loop below can index both lists
    // by the same i.
    if (duration <= 0 || !std::isfinite(ms) || ms < 0.0)
        return 0.0f;
    if (ms >= static_cast<double>(duration)) {
        if (!loop)
            return 0.0f;
        ms = std::fmod(ms, static_cast<double>(duration));
    }
    double segmentEnd = 0.0;
    for (std::size_t i = 0; i < timings.size(); ++i) {
        segmentEnd += static_cast<double>(timings[i]);
        if (ms < segmentEnd)
            return static_cast<float>(amplitudes[i]) / 255.0f;
    }
    return 0.0f;
}

// ---------------------------------------------------------------------------------------
// The library

namespace {

// The backend pointer is never null: it starts as the silent backend, and SetBackend swaps a null
// for another silent one. The default caps match what the silent backend reports.
struct LibraryState {
    std::unique_ptr<HapticsBackend> backend = std::make_unique<SilentHapticsBackend>();
    HapticsCapabilities caps{};
    bool active = true;
    // Invalid waveforms are reported once per name: a looping call site would otherwise
    // write the same line every frame.
    std::set<std::string, std::less<>> reportedInvalid;
};

// Built on first use, so a call made while other globals are still being constructed finds it
// ready.
LibraryState& State() {
    static LibraryState state;
    return state;
}

// True when a play call may reach the device at all.
bool Playable() {
    const LibraryState& s = State();
    return s.active && s.caps.supported;
}

// Does not check Playable itself; its callers have done so. NONE sends nothing to the backend, so
// whatever is already playing is left alone.
void PlayFallback(HapticPreset fallback) {
    if (fallback != HapticPreset::NONE)
        State().backend->PlayPreset(fallback);
}

}  // namespace

// The old backend is stopped before the assignment destroys it, which also ends the life of any
// reference got from Backend or Install. Clearing the reported names lets each invalid pattern be
// logged again under the new backend.
void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    LibraryState& s = State();
    if (s.backend)
        s.backend->StopAll();
    s.backend = backend ? std::move(backend) : std::make_unique<SilentHapticsBackend>();
    s.caps = s.backend->Capabilities();
    s.active = true;
    s.reportedInvalid.clear();
}

HapticsBackend& Haptics::Backend() {
    return *State().backend;
}

HapticsCapabilities Haptics::Capabilities() {
    return State().caps;
}

void Haptics::SetActive(bool active) {
    LibraryState& s = State();
    // Stops only on the change from on to off, and must do so here because play calls are merely
    // ignored afterwards. Switching on again resumes nothing.
    if (s.active && !active)
        s.backend->StopAll();
    s.active = active;
}

bool Haptics::IsActive() {
    return State().active;
}

void Haptics::PlayPreset(HapticPreset preset) {
    if (!Playable() || preset == HapticPreset::NONE)
        return;
    State().backend->PlayPreset(preset);
}

void Haptics::PlayPattern(const HapticPattern& pattern, bool loop, HapticPreset fallback) {
    if (!Playable())
        return;
    LibraryState& s = State();
    // Tested before the waveform, so a device that cannot play custom patterns gets the fallback
    // without a warning about the data.
    if (!s.caps.customPatterns) {
        PlayFallback(fallback);
        return;
    }
    if (!pattern.android.IsValid()) {
        // insert reports true only for a name not yet in the set, which limits the warning to the
        // first time; the fallback still plays on every call.
        if (s.reportedInvalid.insert(pattern.name).second) {
            core::LogWarning("Haptics: pattern \"" + pattern.name +
                             "\" has no valid waveform; playing its fallback " +
                             HapticPresetName(fallback));
        }
        PlayFallback(fallback);
        return;
    }
    s.backend->PlayPattern(pattern, loop);
}

void Haptics::PlayContinuous(float intensity, float sharpness, float durationSeconds,
                             HapticPreset fallback) {
    if (!Playable())
        return;
    // NaN compares false with 0, hence the separate finiteness test. A bad duration returns before
    // the capability check, so not even the fallback plays.
    if (!std::isfinite(durationSeconds) || durationSeconds <= 0.0f) {
        core::LogWarning("Haptics: continuous haptic of duration " +
                         std::to_string(durationSeconds) + " s ignored");
        return;
    }
    LibraryState& s = State();
    if (!s.caps.continuous) {
        PlayFallback(fallback);
        return;
    }
    s.backend->StartContinuous(intensity, sharpness, durationSeconds);
}

void Haptics::UpdateContinuous(float intensity, float sharpness) {
    // No fallback here: without continuous haptics, PlayContinuous has already played it, and a
    // preset on each update would repeat it.
    if (!Playable() || !State().caps.continuous)
        return;
    State().backend->UpdateContinuous(intensity, sharpness);
}

void Haptics::StopContinuous() {
    // Checks support but not the active switch, so a stop still gets through while the library is
    // off.
    if (!State().caps.supported)
        return;
    State().backend->StopContinuous();
}

void Haptics::StopAll() {
    if (!State().caps.supported)
        return;
    State().backend->StopAll();
}

void Haptics::Tick(double realSeconds) {
    // Drops zero, negative and non-finite steps so that backends only see time moving forward. The
    // active switch is not consulted, so time advances while it is off too.
    if (!std::isfinite(realSeconds) || realSeconds <= 0.0)
        return;
    State().backend->Tick(realSeconds);
}

// ---------------------------------------------------------------------------------------
// Pattern files

namespace {

// Reads one entry; returns false (and why) when it cannot be used.
bool ReadPattern(const rapidjson::Value& entry, HapticPattern& out, std::string& why) {
    if (!entry.IsObject()) {
        why = "is not an object";
        return false;
    }
    const auto android = entry.FindMember("android");
    if (android == entry.MemberEnd() || !android->value.IsObject()) {
        why = "has no \"android\" object";
        return false;
    }
    const auto timings = android->value.FindMember("timings");
    const auto amplitudes = android->value.FindMember("amplitudes");
    if (timings == android->value.MemberEnd() || !timings->value.IsArray() ||
        amplitudes == android->value.MemberEnd() || !amplitudes->value.IsArray()) {
        why = "needs \"timings\" and \"amplitudes\" lists";
        return false;
    }
    for (const auto& t : timings->value.GetArray()) {
        // A number written with a fraction, even 10.0, is parsed as a double and refused.
        if (!t.IsInt64()) {
            why = "has a timing that is not a whole number of milliseconds";
            return false;
        }
        out.android.timings.push_back(t.GetInt64());
    }
    for (const auto& a : amplitudes->value.GetArray()) {
        if (!a.IsInt()) {
            why = "has an amplitude that is not a whole number";
            return false;
        }
        out.android.amplitudes.push_back(a.GetInt());
    }
    // Length, sign and range are left to this one check, the same one PlayPattern relies on.
    if (!out.android.IsValid()) {
        why =
            "has a waveform whose lists differ in length, or with a negative timing, a zero "
            "duration or an amplitude outside 0..255";
        return false;
    }
    const auto ios = entry.FindMember("ios");
    // The iOS form is optional and stays empty when absent. An object is written back to compact
    // JSON text, so both accepted spellings end up as a string.
    if (ios != entry.MemberEnd()) {
        if (ios->value.IsString()) {
            out.ios = ios->value.GetString();
        } else if (ios->value.IsObject()) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            ios->value.Accept(writer);
            out.ios = buffer.GetString();
        } else {
            why = "has an \"ios\" value that is neither text nor an object";
            return false;
        }
    }
    return true;
}

}  // namespace

HapticPatternSet ParseHapticPatterns(std::string_view json, std::string_view source) {
    HapticPatternSet set;
    rapidjson::Document doc;
    // An empty view may have no storage behind it; parse a literal then.
    doc.Parse(json.empty() ? "" : json.data(), json.size());
    if (doc.HasParseError()) {
        core::LogError("Haptic patterns " + std::string(source) + ": not JSON (" +
                       rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
                       std::to_string(doc.GetErrorOffset()) + "); no custom patterns");
        return set;
    }
    // Each test guards the next: RapidJSON requires an object for HasMember and an existing member
    // for the [] lookup.
    if (!doc.IsObject() || !doc.HasMember("patterns") || !doc["patterns"].IsObject()) {
        core::LogError("Haptic patterns " + std::string(source) +
                       ": no \"patterns\" object; no custom patterns");
        return set;
    }
    for (const auto& member : doc["patterns"].GetObject()) {
        HapticPattern pattern;
        pattern.name = member.name.GetString();
        std::string why;
        if (!ReadPattern(member.value, pattern, why)) {
            core::LogWarning("Haptic patterns " + std::string(source) + ": pattern \"" +
                             pattern.name + "\" " + why + "; skipped");
            continue;
        }
        // The key is copied into the map before the move assignment empties pattern. If a name
        // occurs twice, the later usable entry wins; a later bad one is skipped and leaves the
        // earlier in place.
        set[pattern.name] = std::move(pattern);
    }
    return set;
}

HapticPatternSet LoadHapticPatterns(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        core::LogError("Haptic patterns " + path + ": cannot be read; no custom patterns");
        return {};
    }
    // An empty file yields empty text, which the parser reports as not JSON, so it too ends in an
    // error line and an empty set.
    std::ostringstream text;
    text << file.rdbuf();
    return ParseHapticPatterns(text.str(), path);
}

HapticPattern FindHapticPattern(const HapticPatternSet& set, std::string_view name) {
    const auto found = set.find(name);
    if (found != set.end())
        return found->second;
    core::LogWarning("Haptic patterns: no pattern \"" + std::string(name) +
                     "\"; its fallback plays instead");
    // Keeps the requested name so that PlayPattern's own warning can tell which pattern was
    // wanted; the empty waveform is what makes it choose the fallback.
    HapticPattern missing;
    missing.name = std::string(name);
    return missing;
}

}  // namespace engine::platform
