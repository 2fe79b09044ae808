#pragma once
// How the audio system is opened: which output, and how many voices it may use.

#include <string>

namespace engine::audio {

/// Where the mixed sound goes.
enum class AudioOutput {
    /// The system's output device through OpenAL Soft's own drivers, so ALSOFT_DRIVERS (null,
    /// wave) and its config file still choose what that means.
    DEVICE,
    /// Rendered by the engine: Update(dt) mixes dt seconds, so sound time follows the game's
    /// clock (headless, the virtual one), and Render(frames) hands the samples to the caller.
    LOOPBACK,
    /// Not heard. Sources still keep time (a one-shot ends after its length, a loop plays
    /// until stopped), so game code that asks isPlaying behaves as it would with sound.
    NONE,
};

/// Name of the output in upper case, for log lines ("LOOPBACK").
const char* AudioOutputName(AudioOutput output);

/// What AudioSystem opens. The defaults suit the desktop game.
struct AudioSettings {
    /// The output asked for; a DEVICE that cannot be opened becomes NONE with one log line.
    AudioOutput output = AudioOutput::DEVICE;
    /// The device to open by name (OpenAL's device names); empty for the default device.
    std::string deviceName;
    /// Output rate of a LOOPBACK system in Hz, clamped to [8000, 192000]. A device picks its
    /// own.
    int sampleRate = 48000;
    /// Most OpenAL sources the system ever holds; one-shots beyond it take the oldest
    /// one-shot's voice. Clamped to [1, 255].
    int maxVoices = 32;
};

}  // namespace engine::audio
