#pragma once
// The OpenAL sources every AudioSource plays on. There are at most a fixed number; they are
// made when first needed and reused, so a burst of one-shots never grows the count. When all
// are busy, a new sound takes the voice of the oldest one-shot.

#include <AL/al.h>

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio {
class AudioSource;
}

namespace engine::audio::internal {

class VoicePool {
  public:
    explicit VoicePool(int maxVoices);
    /// Stops and deletes every source; the context must still be current.
    ~VoicePool();
    VoicePool(const VoicePool&) = delete;
    VoicePool& operator=(const VoicePool&) = delete;

    /// Plays clip (in buffer) for owner: a one-shot, or the owner's main clip, which
    /// replaces the one before and loops when owner.loop(). False when no voice could be had.
    bool Start(const AudioSource& owner, const AudioClipRef& clip, ALuint buffer, bool oneShot,
               float volumeScale);
    /// Stops owner's main clip, and its one-shots too when oneShotsToo.
    void Stop(const AudioSource& owner, bool oneShotsToo);
    /// Whether anything of owner still sounds.
    bool IsPlaying(const AudioSource& owner) const;
    /// Sets whether owner's main clip loops.
    void SetLooping(const AudioSource& owner, bool loop);
    /// Recomputes gain and pitch of owner's voices (after its volume, pitch or group changed).
    void Apply(const AudioSource& owner);
    /// Recomputes gain and pitch of every voice (after a mixer changed).
    void ApplyAll();
    /// Hands back the voices whose sound has ended.
    void Reclaim();

    int activeCount() const;
    int allocatedCount() const { return static_cast<int>(voices.size()); }
    int maxCount() const { return capacity; }

  private:
    struct Voice {
        ALuint source = 0;
        const AudioSource* owner = nullptr;  // nullptr: free
        AudioClipRef clip;                   // keeps the clip (and its buffer) alive while used
        float volumeScale = 1.0f;
        bool oneShot = false;
        std::uint64_t serial = 0;  // start order, for taking the oldest
    };

    Voice* Acquire();
    void Release(Voice& voice);
    void ApplyTo(const Voice& voice) const;
    static bool Sounding(const Voice& voice);

    int capacity;
    std::vector<Voice> voices;
    std::uint64_t nextSerial = 1;
    bool warnedBusy = false;
    bool warnedCreate = false;
};

}  // namespace engine::audio::internal
