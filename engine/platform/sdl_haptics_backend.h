#pragma once
// The desktop's haptics device: the rumble motors of the connected gamepads, driven
// through SDL2. A custom pattern plays its Android waveform as a run of rumble segments,
// one per timing, each at its amplitude; the continuous haptic is one long rumble whose
// sharpness shifts weight from the heavy (low-frequency) motor to the light one; presets
// are short authored pulses. With no gamepad connected every call is silent.
//
// Like a phone's vibrator, the device has one actuator: whatever starts last replaces what
// plays (a pattern, a preset or the continuous haptic).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/platform/haptics.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine::platform {

/// One command to the rumble motors: strengths 0..65535 for the heavy (low-frequency) and
/// the light (high-frequency) motor, held for durationMs (0 stops them).
struct RumbleCommand {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    std::uint32_t durationMs = 0;

    friend bool operator==(const RumbleCommand&, const RumbleCommand&) = default;
};

/// Gamepad rumble as a haptics backend. Main thread only.
class SdlHapticsBackend final : public HapticsBackend {
  public:
    /// Where rumble commands go; returns false when nothing could rumble.
    using Motors = std::function<bool(const RumbleCommand&)>;

    /// Drives every connected gamepad that can rumble: opens SDL's game controller
    /// subsystem (a failure is logged; the device is then silent) and the pads already
    /// plugged in. Pads plugged in later arrive through HandleEvent.
    SdlHapticsBackend();
    /// Sends every command to motors instead of gamepads (a test's stand-in for the pads).
    explicit SdlHapticsBackend(Motors motors);
    ~SdlHapticsBackend() override;
    SdlHapticsBackend(const SdlHapticsBackend&) = delete;
    SdlHapticsBackend& operator=(const SdlHapticsBackend&) = delete;

    /// Takes gamepads being plugged in and out; other events are ignored.
    void HandleEvent(const SDL_Event& event);
    /// Gamepads open that can rumble.
    int RumblePadCount() const { return static_cast<int>(pads.size()); }

    /// Custom patterns and the continuous haptic are played by every rumble pad, so the
    /// device reports all of them whether or not a pad is connected now.
    HapticsCapabilities Capabilities() const override { return {true, true, true, 0}; }
    void PlayPreset(HapticPreset preset) override;
    void PlayPattern(const HapticPattern& pattern, bool loop) override;
    void StartContinuous(float intensity, float sharpness, float durationSeconds) override;
    void UpdateContinuous(float intensity, float sharpness) override;
    void StopContinuous() override;
    void StopAll() override;
    void Tick(double realSeconds) override;

    /// The rumble of a continuous haptic of that intensity and sharpness (both 0..1,
    /// clamped) for durationMs.
    static RumbleCommand ContinuousRumble(float intensity, float sharpness,
                                          std::uint32_t durationMs);
    /// The short waveform a preset plays as.
    static AndroidWaveform PresetWaveform(HapticPreset preset);

    /// True while a waveform (pattern or preset) plays.
    bool patternPlaying() const { return waveform.has_value(); }
    /// True while the continuous haptic runs.
    bool continuousRunning() const { return continuousLeftMs > 0.0; }

  private:
    struct Playing {
        AndroidWaveform waveform;
        bool loop = false;
        // Milliseconds since the waveform started, and the segment last sent to the motors.
        double elapsedMs = 0.0;
        long segment = -1;
    };

    void Send(const RumbleCommand& command);
    void StartWaveform(const AndroidWaveform& waveform, bool loop);
    void AdvanceWaveform(double ms);
    bool SendToPads(const RumbleCommand& command);
    void OpenPad(int deviceIndex);

    Motors motors;
    bool ownsSubsystem = false;
    std::map<std::int32_t, _SDL_GameController*> pads;
    std::optional<Playing> waveform;
    double continuousLeftMs = 0.0;
    float continuousIntensity = 0.0f;
    float continuousSharpness = 0.0f;
};

}  // namespace engine::platform
