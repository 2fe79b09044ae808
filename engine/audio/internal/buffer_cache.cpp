#include "engine/audio/internal/buffer_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/internal/al_ext.h"
#include "engine/core/log.h"

namespace engine::audio::internal {

BufferCache::~BufferCache() {
    for (auto& [id, entry] : entries) alDeleteBuffers(1, &entry.buffer);
}

ALuint BufferCache::BufferFor(const AudioClipRef& clip) {
    if (auto it = entries.find(clip->id()); it != entries.end())
        return it->second.buffer;

    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        core::LogError("Audio: no buffer for clip \"" + clip->name() + "\"; it is not played");
        return 0;
    }
    const bool stereo = clip->channels() == 2;
    const auto size = [](const auto& span) {
        return static_cast<ALsizei>(span.size() * sizeof(span[0]));
    };
    if (clip->format() == AudioSampleFormat::PCM16) {
        alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->pcm16().data(),
                     size(clip->pcm16()), clip->sampleRate());
    } else if (useFloat) {
        alBufferData(buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
                     clip->pcmFloat().data(), size(clip->pcmFloat()), clip->sampleRate());
    } else {
        std::vector<std::int16_t> converted(clip->pcmFloat().size());
        std::transform(clip->pcmFloat().begin(), clip->pcmFloat().end(), converted.begin(),
                       [](float v) {
                           return static_cast<std::int16_t>(
                               std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
                       });
        alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, converted.data(),
                     size(converted), clip->sampleRate());
    }
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        core::LogError("Audio: OpenAL refused the samples of clip \"" + clip->name() +
                       "\" (error " + std::to_string(error) + "); it is not played");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    entries.emplace(clip->id(), Entry{clip, buffer});
    return buffer;
}

void BufferCache::Purge() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::audio::internal
