#pragma once
// A haptics device for tests and the headless simulator: it records every call the
// library passes on, and keeps what the actuator would be playing now.

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/haptics.h"

namespace engine::platform {

/// One call as the device received it.
struct HapticEvent {
    enum class Kind {
        PRESET,
        PATTERN,
        CONTINUOUS_START,
        CONTINUOUS_UPDATE,
        CONTINUOUS_STOP,
        STOP_ALL
    };
    Kind kind = Kind::PRESET;
    /// PRESET: the preset.
    HapticPreset preset = HapticPreset::NONE;
    /// PATTERN: the pattern's name, its waveform and its iOS text, and whether it loops.
    std::string patternName;
    AndroidWaveform android;
    std::string ios;
    bool loop = false;
    /// CONTINUOUS_START / CONTINUOUS_UPDATE: the values passed.
    float intensity = 0.0f;
    float sharpness = 0.0f;
    float durationSeconds = 0.0f;
};

/// The kind's name in upper case, for failure messages ("PATTERN").
const char* HapticEventKindName(HapticEvent::Kind kind);

/// Records calls; reports the capabilities it was made with (everything by default).
class RecordingHapticsBackend final : public HapticsBackend {
  public:
    /// A device with the given capabilities; the default can do everything.
    explicit RecordingHapticsBackend(HapticsCapabilities capabilities = {true, true, true, 0});

    HapticsCapabilities Capabilities() const override { return caps; }
    void PlayPreset(HapticPreset preset) override;
    void PlayPattern(const HapticPattern& pattern, bool loop) override;
    void StartContinuous(float intensity, float sharpness, float durationSeconds) override;
    void UpdateContinuous(float intensity, float sharpness) override;
    void StopContinuous() override;
    void StopAll() override;
    void Tick(double realSeconds) override;

    /// Every call received, oldest first.
    const std::vector<HapticEvent>& Events() const { return events; }
    /// Forgets the recorded calls (what plays now is kept).
    void ClearEvents() { events.clear(); }
    /// Names of the patterns played, oldest first (each "name" or "name (loop)").
    std::vector<std::string> PlayedPatterns() const;
    /// Number of calls of that kind.
    int Count(HapticEvent::Kind kind) const;
    /// Every call on one line each, for failure messages.
    std::string Describe() const;

    /// The looping pattern the actuator plays now, if any.
    const std::optional<std::string>& loopingPattern() const { return looping; }
    /// True while a continuous haptic runs (it ends by itself after its duration).
    bool continuousRunning() const { return continuousLeft > 0.0; }
    /// Intensity and sharpness of the running continuous haptic.
    float continuousIntensity() const { return curIntensity; }
    float continuousSharpness() const { return curSharpness; }

  private:
    HapticsCapabilities caps;
    std::vector<HapticEvent> events;
    std::optional<std::string> looping;
    double continuousLeft = 0.0;
    float curIntensity = 0.0f;
    float curSharpness = 0.0f;
};

}  // namespace engine::platform
