#pragma once
// Something that plays sounds: one clip at a time started by Play (looping or not), and any
// number of overlapping one-shots. Its volume and pitch, times those of the mixer group it
// routes into, set what is heard.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"

namespace engine::audio {

class AudioMixerGroup;

/// A non-positional sound source. It plays on voices borrowed from its AudioSystem's pool;
/// without a system (or on a silent one) every call only records its settings. Main
/// thread only; not copyable, and it must not move while alive (the system knows its address).
class AudioSource {
  public:
    /// A source of system (by default the live one; nullptr for a source that stays silent).
    explicit AudioSource(AudioSystem* system = AudioSystem::Current());
    /// Stops every sound of the source.
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    /// The clip Play starts. Changing it stops a clip started by Play (one-shots go on).
    void SetClip(AudioClipRef newClip);
    /// The clip Play starts; nullptr until one is set.
    const AudioClipRef& clip() const { return currentClip; }
    /// Whether Play's clip repeats; takes effect at once on a playing clip too.
    void SetLoop(bool loop);
    /// Whether Play's clip repeats. Default false.
    bool loop() const { return looping; }
    /// Volume in [0, 1] (clamped); applies to the clip and to one-shots, at once. A non-finite
    /// value is refused with a warning.
    void SetVolume(float volume);
    /// The volume, 1 by default.
    float volume() const { return sourceVolume; }
    /// Playback-rate factor in [0.01, 10] (clamped); 1 is unchanged. Refuses non-finite values.
    void SetPitch(float pitch);
    /// The pitch, 1 by default.
    float pitch() const { return sourcePitch; }
    /// The group the source's sound goes through (nullptr: straight to the output).
    void SetOutputGroup(AudioMixerGroup* group);
    /// The group the source routes into; nullptr by default.
    AudioMixerGroup* outputGroup() const { return group; }

    /// Starts clip() from its beginning, replacing what Play started before (one-shots go
    /// on). A warning when no clip is set.
    void Play();
    /// Sets the clip and the loop flag, then plays: the common "play this in a loop".
    void Play(AudioClipRef newClip, bool loop);
    /// Plays a clip once over whatever the source already plays, at volume() × volumeScale
    /// (volumeScale clamped to [0, 10]). A warning for a null clip.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    /// Stops the clip started by Play and every one-shot of the source.
    void Stop();
    /// True while the clip started by Play or any one-shot still sounds (a loop until
    /// stopped). Always false without a system.
    bool isPlaying() const;

    /// The system the source plays on; nullptr if none or once that system is gone.
    AudioSystem* system() const { return owner; }

  private:
    friend class AudioSystem;

    AudioSystem* owner;
    AudioClipRef currentClip;
    AudioMixerGroup* group = nullptr;
    float sourceVolume = 1.0f;
    float sourcePitch = 1.0f;
    bool looping = false;
};

}  // namespace engine::audio
