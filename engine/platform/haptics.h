#pragma once
// The haptics library the game talks to: preset patterns, custom patterns (each authored
// twice, as an Android waveform and as an iOS pattern text; the device plays the form it
// understands) and one continuous haptic with an intensity and a sharpness.
//
// The library (Haptics) owns the rules every device shares: the active switch, ignoring
// calls on a device without haptics, and falling back to a preset where a device cannot
// play custom patterns or continuous haptics. A HapticsBackend only drives hardware: the
// desktop's gamepad rumble, a silent one, or the recording one tests read.
//
// A device has one actuator: a newly played pattern replaces a looping one, and stopping
// the continuous haptic also stops a looping pattern (as the Android vibrator does).
//
// [SECTION] Presets and patterns
// [SECTION] Backends
// [SECTION] The library
// [SECTION] Pattern files

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::platform {

// [SECTION] Presets and patterns

/// The stock patterns every haptics device offers.
enum class HapticPreset {
    SELECTION,
    SUCCESS,
    WARNING,
    FAILURE,
    LIGHT_IMPACT,
    MEDIUM_IMPACT,
    HEAVY_IMPACT,
    RIGID_IMPACT,
    SOFT_IMPACT,
    NONE,  ///< As a fallback: play nothing.
};

/// The preset's name in upper case, for log lines ("LIGHT_IMPACT").
const char* HapticPresetName(HapticPreset preset);

/// An Android vibration waveform: segment i lasts timings[i] milliseconds at amplitude
/// amplitudes[i] (0 is off, 255 is full strength). Looping repeats it from the start.
struct AndroidWaveform {
    std::vector<std::int64_t> timings;
    std::vector<int> amplitudes;

    /// True when both lists have the same non-zero length, every timing is >= 0 with a
    /// positive sum, and every amplitude is in [0, 255].
    bool IsValid() const;
    /// The sum of the timings in milliseconds (0 for an invalid waveform).
    std::int64_t DurationMs() const;
    /// The amplitude as 0..1 at ms milliseconds from the start; after the end 0, or, when
    /// loop is set, the amplitude at ms modulo the duration. 0 for an invalid waveform.
    float AmplitudeAt(double ms, bool loop) const;

    friend bool operator==(const AndroidWaveform&, const AndroidWaveform&) = default;
};

/// One authored custom pattern in both of its forms.
struct HapticPattern {
    /// The authored name, used in log lines and by recordings ("spinFast").
    std::string name;
    /// The form Android devices (and the desktop's rumble) play.
    AndroidWaveform android;
    /// The form iOS devices play: the pattern as text (AHAP JSON).
    std::string ios;
};

// [SECTION] Backends

/// What a device can do, asked once when a backend is installed.
struct HapticsCapabilities {
    /// Any haptics at all; without it the library ignores every call.
    bool supported = false;
    /// Plays custom patterns; otherwise the library plays the call's fallback preset.
    bool customPatterns = false;
    /// Plays a continuous haptic; otherwise the library plays the call's fallback preset.
    bool continuous = false;
    /// The iOS major version, 0 on every other system.
    int iosMajorVersion = 0;
};

/// Drives one device's actuator. Implementations are called only by Haptics, on the main
/// thread, and only for what the capabilities they report allow.
class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    /// What this device can do; must not change while installed.
    virtual HapticsCapabilities Capabilities() const = 0;
    /// Plays a stock pattern once.
    virtual void PlayPreset(HapticPreset preset) = 0;
    /// Plays a custom pattern once or repeating until stopped, replacing a looping one.
    virtual void PlayPattern(const HapticPattern& pattern, bool loop) = 0;
    /// Starts the continuous haptic (replacing a running one) for at most durationSeconds.
    virtual void StartContinuous(float intensity, float sharpness, float durationSeconds) = 0;
    /// Changes the running continuous haptic; does nothing when none runs.
    virtual void UpdateContinuous(float intensity, float sharpness) = 0;
    /// Stops the continuous haptic and a looping pattern.
    virtual void StopContinuous() = 0;
    /// Stops everything the device is playing.
    virtual void StopAll() = 0;
    /// Advances time-based playback by realSeconds; the frame loop calls it once a frame.
    virtual void Tick(double realSeconds) {}
};

/// A device without haptics: reports no capabilities and ignores every call. The library
/// uses it until another backend is installed.
class SilentHapticsBackend final : public HapticsBackend {
  public:
    HapticsCapabilities Capabilities() const override { return {}; }
    void PlayPreset(HapticPreset) override {}
    void PlayPattern(const HapticPattern&, bool) override {}
    void StartContinuous(float, float, float) override {}
    void UpdateContinuous(float, float) override {}
    void StopContinuous() override {}
    void StopAll() override {}
};

// [SECTION] The library

/// The process's haptics library: one installed backend and the active switch. Static,
/// main thread only.
class Haptics {
  public:
    /// Installs a backend (nullptr installs the silent one), stopping the previous one, and
    /// makes the library active again. Tests install a fresh recording backend each.
    static void SetBackend(std::unique_ptr<HapticsBackend> backend);
    /// Installs a new T(args...) and returns it; the library keeps ownership.
    template <class T, class... Args>
    static T& Install(Args&&... args) {
        auto backend = std::make_unique<T>(std::forward<Args>(args)...);
        T& installed = *backend;
        SetBackend(std::move(backend));
        return installed;
    }
    /// The installed backend (the silent one when none was installed).
    static HapticsBackend& Backend();
    /// The installed device's capabilities.
    static HapticsCapabilities Capabilities();
    /// True when the device has haptics at all.
    static bool IsSupported() { return Capabilities().supported; }

    /// Switches the library on or off; switching off stops everything playing. While off,
    /// every play call is ignored (stops still pass). On by default.
    static void SetActive(bool active);
    /// The active switch.
    static bool IsActive();

    /// Plays a preset once.
    static void PlayPreset(HapticPreset preset);
    /// Plays a custom pattern once or looping; where the device cannot play custom
    /// patterns, or the pattern's waveform is invalid, plays fallback instead (logged once
    /// per pattern name for an invalid waveform).
    static void PlayPattern(const HapticPattern& pattern, bool loop,
                            HapticPreset fallback = HapticPreset::LIGHT_IMPACT);
    /// Starts the continuous haptic for at most durationSeconds (non-positive or
    /// non-finite values give no haptic, with a warning); where the device has no
    /// continuous haptics, plays fallback. Intensity and sharpness pass as given.
    static void PlayContinuous(float intensity, float sharpness, float durationSeconds,
                               HapticPreset fallback = HapticPreset::NONE);
    /// Changes the running continuous haptic.
    static void UpdateContinuous(float intensity, float sharpness);
    /// Stops the continuous haptic and a looping pattern.
    static void StopContinuous();
    /// Stops everything the device plays.
    static void StopAll();
    /// Advances the backend's playback; the frame loop calls it once a frame.
    static void Tick(double realSeconds);
};

// [SECTION] Pattern files

/// Authored patterns by name.
using HapticPatternSet = std::map<std::string, HapticPattern, std::less<>>;

/// Reads a pattern file: a JSON object whose member "patterns" maps each name to
/// {"android": {"timings": [ms...], "amplitudes": [0..255...]}, "ios": <AHAP object or
/// text>}. A missing or unreadable file gives an empty set with an error line; a bad
/// entry is skipped with a warning naming it. Never throws.
HapticPatternSet LoadHapticPatterns(const std::string& path);
/// As LoadHapticPatterns, from text already read; source names it in log lines.
HapticPatternSet ParseHapticPatterns(std::string_view json, std::string_view source);
/// The pattern called name, or an empty pattern of that name (which plays as its
/// fallback) with a warning when the set lacks it.
HapticPattern FindHapticPattern(const HapticPatternSet& set, std::string_view name);

}  // namespace engine::platform
