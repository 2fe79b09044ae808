#pragma once
// The audio system: the OpenAL Soft device and context, the pool of voices every source
// plays on, the mixers, and the per-frame update that moves snapshot transitions and hands
// finished voices back. One exists at a time; the app makes it and calls Update every frame.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_settings.h"

namespace engine::audio {

class AudioSource;

/// Owns the audio device, the voices and every mixer. If the asked output cannot be opened
/// it runs silent (AudioOutput::NONE) after one log line; nothing it does throws. Main
/// thread only; one at a time (a second one while another lives logs an error and stays
/// silent without keeping time).
class AudioSystem {
  public:
    /// Opens the output the settings ask for.
    explicit AudioSystem(const AudioSettings& settings = {});
    /// Stops every sound; sources still alive fall silent and forget their group.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The live system, nullptr if none.
    static AudioSystem* Current();

    /// The output in use: what was asked for, or NONE when it could not be opened.
    AudioOutput output() const;
    /// Rate of the output in Hz (0 when nothing is mixed).
    int sampleRate() const;
    /// Interleaved channels of what Render returns (2, stereo).
    int renderChannels() const { return 2; }
    /// The most voices the system uses.
    int maxVoices() const;
    /// Voices now playing something.
    int activeVoiceCount() const;
    /// OpenAL sources made so far; never more than maxVoices.
    int allocatedVoiceCount() const;

    /// A new mixer owned by the system; the same name twice returns the existing one.
    AudioMixer& CreateMixer(std::string name);
    /// The mixer of that name, nullptr if none.
    AudioMixer* FindMixer(std::string_view name) const;

    /// Once per frame with the real seconds since the last call: advances snapshot
    /// transitions, applies them to playing sounds and reclaims voices that finished. On a
    /// LOOPBACK or NONE output it also mixes that much sound (at most 1 s per call, the rest
    /// of a stall is dropped), so sound time follows the caller's clock. Negative or
    /// non-finite seconds count as 0, with a warning.
    void Update(float seconds);
    /// LOOPBACK only: mixes frames more frames (at most 10 s' worth) and returns them,
    /// interleaved stereo floats, valid until the next Render or Update. Empty on any other
    /// output.
    std::span<const float> Render(int frames);

  private:
    friend class AudioSource;
    friend class AudioMixer;
    struct Impl;

    void OnMixerChanged();
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void StartVoice(AudioSource& source, const AudioClipRef& clip, bool oneShot, float volumeScale);
    void StopVoices(const AudioSource& source, bool oneShotsToo);
    bool IsPlaying(const AudioSource& source) const;
    void ApplySource(const AudioSource& source);
    void SetLooping(const AudioSource& source, bool loop);
    void MixAhead(int frames, bool keep);

    std::unique_ptr<Impl> impl;
};

}  // namespace engine::audio
