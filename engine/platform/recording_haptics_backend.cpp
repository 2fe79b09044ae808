#include "engine/platform/recording_haptics_backend.h"

#include <sstream>

namespace engine::platform {

const char* HapticEventKindName(HapticEvent::Kind kind) {
    switch (kind) {
        case HapticEvent::Kind::PRESET:
            return "PRESET";
        case HapticEvent::Kind::PATTERN:
            return "PATTERN";
        case HapticEvent::Kind::CONTINUOUS_START:
            return "CONTINUOUS_START";
        case HapticEvent::Kind::CONTINUOUS_UPDATE:
            return "CONTINUOUS_UPDATE";
        case HapticEvent::Kind::CONTINUOUS_STOP:
            return "CONTINUOUS_STOP";
        case HapticEvent::Kind::STOP_ALL:
            return "STOP_ALL";
    }
    return "?";
}

RecordingHapticsBackend::RecordingHapticsBackend(HapticsCapabilities capabilities)
    : caps(capabilities) {}

void RecordingHapticsBackend::PlayPreset(HapticPreset preset) {
    HapticEvent e;
    e.kind = HapticEvent::Kind::PRESET;
    e.preset = preset;
    events.push_back(std::move(e));
}

void RecordingHapticsBackend::PlayPattern(const HapticPattern& pattern, bool loop) {
    HapticEvent e;
    e.kind = HapticEvent::Kind::PATTERN;
    e.patternName = pattern.name;
    e.android = pattern.android;
    e.ios = pattern.ios;
    e.loop = loop;
    events.push_back(std::move(e));
    // One actuator: any new pattern replaces a looping one.
    if (loop) {
        looping = pattern.name;
    } else {
        looping.reset();
    }
}

void RecordingHapticsBackend::StartContinuous(float intensity, float sharpness,
                                              float durationSeconds) {
    HapticEvent e;
    e.kind = HapticEvent::Kind::CONTINUOUS_START;
    e.intensity = intensity;
    e.sharpness = sharpness;
    e.durationSeconds = durationSeconds;
    events.push_back(std::move(e));
    continuousLeft = durationSeconds;
    curIntensity = intensity;
    curSharpness = sharpness;
}

void RecordingHapticsBackend::UpdateContinuous(float intensity, float sharpness) {
    HapticEvent e;
    e.kind = HapticEvent::Kind::CONTINUOUS_UPDATE;
    e.intensity = intensity;
    e.sharpness = sharpness;
    events.push_back(std::move(e));
    if (continuousRunning()) {
        curIntensity = intensity;
        curSharpness = sharpness;
    }
}

void RecordingHapticsBackend::StopContinuous() {
    HapticEvent e;
    e.kind = HapticEvent::Kind::CONTINUOUS_STOP;
    events.push_back(std::move(e));
    continuousLeft = 0.0;
    looping.reset();
}

void RecordingHapticsBackend::StopAll() {
    HapticEvent e;
    e.kind = HapticEvent::Kind::STOP_ALL;
    events.push_back(std::move(e));
    continuousLeft = 0.0;
    looping.reset();
}

void RecordingHapticsBackend::Tick(double realSeconds) {
    if (continuousLeft > 0.0)
        continuousLeft -= realSeconds;
    if (continuousLeft < 0.0)
        continuousLeft = 0.0;
}

std::vector<std::string> RecordingHapticsBackend::PlayedPatterns() const {
    std::vector<std::string> names;
    for (const HapticEvent& e : events) {
        if (e.kind == HapticEvent::Kind::PATTERN) {
            names.push_back(e.loop ? e.patternName + " (loop)" : e.patternName);
        }
    }
    return names;
}

int RecordingHapticsBackend::Count(HapticEvent::Kind kind) const {
    int n = 0;
    for (const HapticEvent& e : events) n += e.kind == kind ? 1 : 0;
    return n;
}

std::string RecordingHapticsBackend::Describe() const {
    std::ostringstream out;
    for (const HapticEvent& e : events) {
        out << HapticEventKindName(e.kind);
        switch (e.kind) {
            case HapticEvent::Kind::PRESET:
                out << ' ' << HapticPresetName(e.preset);
                break;
            case HapticEvent::Kind::PATTERN:
                out << ' ' << e.patternName << (e.loop ? " (loop)" : "");
                break;
            case HapticEvent::Kind::CONTINUOUS_START:
                out << " intensity " << e.intensity << " sharpness " << e.sharpness << " for "
                    << e.durationSeconds << " s";
                break;
            case HapticEvent::Kind::CONTINUOUS_UPDATE:
                out << " intensity " << e.intensity << " sharpness " << e.sharpness;
                break;
            default:
                break;
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace engine::platform
