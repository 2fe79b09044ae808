#pragma once
// One OpenAL buffer per clip, made the first time the clip plays and deleted once nobody
// holds the clip any more.

#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/audio/audio_clip.h"

namespace engine::audio::internal {

class BufferCache {
  public:
    /// floatBuffers: whether float clips may be handed to OpenAL as floats.
    explicit BufferCache(bool floatBuffers) : useFloat(floatBuffers) {}
    /// Deletes every buffer; no source may still hold one.
    ~BufferCache();
    BufferCache(const BufferCache&) = delete;
    BufferCache& operator=(const BufferCache&) = delete;

    /// The buffer holding clip's samples; 0 with an error line if OpenAL refused them.
    ALuint BufferFor(const AudioClipRef& clip);
    /// Deletes the buffers of clips that no longer exist. Voices hold their clip, so a
    /// buffer still attached to a source is never among them.
    void Purge();
    int size() const { return static_cast<int>(entries.size()); }

  private:
    struct Entry {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer;
    };

    bool useFloat;
    std::unordered_map<std::uint64_t, Entry> entries;
};

}  // namespace engine::audio::internal
