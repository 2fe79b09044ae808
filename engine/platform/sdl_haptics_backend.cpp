#include "engine/platform/sdl_haptics_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine::platform {
namespace {

constexpr double MAX_RUMBLE_MS = 60.0 * 60.0 * 1000.0;

std::uint16_t MotorStrength(float fraction) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 65535.0f));
}

std::uint32_t Milliseconds(double ms) {
    // Rounded up: a command of 0 ms would stop the motors instead of pulsing them.
    return static_cast<std::uint32_t>(std::clamp(std::ceil(ms), 1.0, MAX_RUMBLE_MS));
}

RumbleCommand WaveformRumble(int amplitude, double ms) {
    const std::uint16_t strength = MotorStrength(float(amplitude) / 255.0f);
    // An Android waveform drives one actuator; both motors together come closest to it.
    return {strength, strength, amplitude > 0 ? Milliseconds(ms) : 0u};
}

// The segment playing at ms, counted on through the repeats of a looping waveform (so a
// new repeat is a new segment), and when it ends. A finished waveform gives the segment
// count and an end at infinity.
struct SegmentPosition {
    long index = 0;
    double endMs = 0.0;
};

SegmentPosition SegmentAt(const AndroidWaveform& wave, double ms, bool loop) {
    const long count = static_cast<long>(wave.timings.size());
    const double total = static_cast<double>(wave.DurationMs());
    if (total <= 0.0 || (!loop && ms >= total))
        return {count, std::numeric_limits<double>::infinity()};
    const double cycle = loop ? std::floor(ms / total) : 0.0;
    const double local = ms - cycle * total;
    double start = 0.0;
    for (long i = 0; i < count; ++i) {
        const double end = start + double(wave.timings[i]);
        if (local < end)
            return {static_cast<long>(cycle) * count + i, cycle * total + end};
        start = end;
    }
    return {static_cast<long>(cycle) * count + count - 1, cycle * total + total};
}

}  // namespace

SdlHapticsBackend::SdlHapticsBackend() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        core::LogWarning(std::string("SdlHapticsBackend: no gamepads, haptics are silent: ") +
                         SDL_GetError());
    } else {
        ownsSubsystem = true;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
    }
    motors = [this](const RumbleCommand& command) { return SendToPads(command); };
}

SdlHapticsBackend::SdlHapticsBackend(Motors motors) : motors(std::move(motors)) {}

SdlHapticsBackend::~SdlHapticsBackend() {
    for (auto& [id, pad] : pads) {
        SDL_GameControllerRumble(pad, 0, 0, 0);
        SDL_GameControllerClose(pad);
    }
    if (ownsSubsystem)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlHapticsBackend::OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad)
        return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads.count(id) || !SDL_GameControllerHasRumble(pad)) {
        SDL_GameControllerClose(pad);
        return;
    }
    pads[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    core::LogInfo(std::string("SdlHapticsBackend: rumble on ") + (name ? name : "a gamepad"));
}

void SdlHapticsBackend::HandleEvent(const SDL_Event& event) {
    if (!ownsSubsystem)
        return;
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        OpenPad(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        auto found = pads.find(event.cdevice.which);
        if (found != pads.end()) {
            SDL_GameControllerClose(found->second);
            pads.erase(found);
        }
    }
}

bool SdlHapticsBackend::SendToPads(const RumbleCommand& command) {
    bool any = false;
    for (auto& [id, pad] : pads)
        any |= SDL_GameControllerRumble(pad, command.low, command.high, command.durationMs) == 0;
    return any;
}

void SdlHapticsBackend::Send(const RumbleCommand& command) {
    if (motors)
        motors(command);
}

RumbleCommand SdlHapticsBackend::ContinuousRumble(float intensity, float sharpness,
                                                  std::uint32_t durationMs) {
    const float i = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
    const float s = std::isfinite(sharpness) ? std::clamp(sharpness, 0.0f, 1.0f) : 0.0f;
    // A dull haptic is the heavy motor's slow rumble, a sharp one the light motor's buzz;
    // each motor keeps half its strength at the other end so the total does not dip.
    return {MotorStrength(i * (1.0f - 0.5f * s)), MotorStrength(i * (0.5f + 0.5f * s)),
            i > 0.0f ? durationMs : 0u};
}

AndroidWaveform SdlHapticsBackend::PresetWaveform(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::SELECTION:
            return {{10}, {80}};
        case HapticPreset::LIGHT_IMPACT:
            return {{15}, {110}};
        case HapticPreset::MEDIUM_IMPACT:
            return {{20}, {170}};
        case HapticPreset::HEAVY_IMPACT:
            return {{30}, {255}};
        case HapticPreset::RIGID_IMPACT:
            return {{12}, {230}};
        case HapticPreset::SOFT_IMPACT:
            return {{35}, {120}};
        case HapticPreset::SUCCESS:
            return {{20, 60, 30}, {150, 0, 220}};
        case HapticPreset::WARNING:
            return {{30, 80, 30}, {200, 0, 200}};
        case HapticPreset::FAILURE:
            return {{25, 50, 25, 50, 40}, {220, 0, 220, 0, 255}};
        case HapticPreset::NONE:
            break;
    }
    return {};
}

void SdlHapticsBackend::PlayPreset(HapticPreset preset) {
    AndroidWaveform wave = PresetWaveform(preset);
    if (wave.IsValid())
        StartWaveform(wave, false);
}

void SdlHapticsBackend::PlayPattern(const HapticPattern& pattern, bool loop) {
    if (!pattern.android.IsValid()) {
        core::LogWarning("SdlHapticsBackend: pattern " + pattern.name + " has no valid waveform");
        return;
    }
    StartWaveform(pattern.android, loop);
}

void SdlHapticsBackend::StartWaveform(const AndroidWaveform& wave, bool loop) {
    continuousLeftMs = 0.0;
    waveform = Playing{wave, loop, 0.0, -1};
    AdvanceWaveform(0.0);
}

void SdlHapticsBackend::AdvanceWaveform(double ms) {
    Playing& playing = *waveform;
    const AndroidWaveform& wave = playing.waveform;
    const long count = static_cast<long>(wave.timings.size());
    playing.elapsedMs += ms;
    const SegmentPosition now = SegmentAt(wave, playing.elapsedMs, playing.loop);
    if (now.index == playing.segment)
        return;  // the command sent for this segment lasts until its end
    const bool finished = !playing.loop && now.index >= count;
    // Segments shorter than a frame are passed over between two ticks; the strongest of
    // those is played for its own length, so a short pulse is still felt.
    int passedAmplitude = 0;
    double passedLength = 0.0;
    for (long s = std::max(playing.segment + 1, now.index - count); s < now.index; ++s) {
        const int amplitude = wave.amplitudes[s % count];
        if (amplitude > passedAmplitude && wave.timings[s % count] > 0) {
            passedAmplitude = amplitude;
            passedLength = double(wave.timings[s % count]);
        }
    }
    if (finished) {
        waveform.reset();
        // The last pulse ends by itself; with none left the motors are stopped.
        Send(passedAmplitude > 0 ? WaveformRumble(passedAmplitude, passedLength) : RumbleCommand{});
        return;
    }
    const int current = wave.amplitudes[now.index % count];
    if (passedAmplitude > current) {
        Send(WaveformRumble(passedAmplitude, passedLength));
        // The current segment still has to be sent at the next tick.
        playing.segment = now.index - 1;
        return;
    }
    Send(WaveformRumble(current, now.endMs - playing.elapsedMs));
    playing.segment = now.index;
}

void SdlHapticsBackend::StartContinuous(float intensity, float sharpness, float durationSeconds) {
    waveform.reset();
    continuousLeftMs = std::clamp(double(durationSeconds) * 1000.0, 0.0, MAX_RUMBLE_MS);
    continuousIntensity = intensity;
    continuousSharpness = sharpness;
    Send(ContinuousRumble(intensity, sharpness, Milliseconds(continuousLeftMs)));
}

void SdlHapticsBackend::UpdateContinuous(float intensity, float sharpness) {
    if (!continuousRunning())
        return;
    continuousIntensity = intensity;
    continuousSharpness = sharpness;
    Send(ContinuousRumble(intensity, sharpness, Milliseconds(continuousLeftMs)));
}

void SdlHapticsBackend::StopContinuous() {
    const bool wasPlaying = continuousRunning() || (waveform && waveform->loop);
    continuousLeftMs = 0.0;
    if (waveform && waveform->loop)
        waveform.reset();
    if (wasPlaying)
        Send({});
}

void SdlHapticsBackend::StopAll() {
    continuousLeftMs = 0.0;
    waveform.reset();
    Send({});
}

void SdlHapticsBackend::Tick(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds <= 0.0)
        return;
    const double ms = realSeconds * 1000.0;
    if (continuousLeftMs > 0.0)
        continuousLeftMs = std::max(0.0, continuousLeftMs - ms);  // the motors stop themselves
    if (waveform)
        AdvanceWaveform(ms);
}

}  // namespace engine::platform
