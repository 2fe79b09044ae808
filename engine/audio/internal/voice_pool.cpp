#include "engine/audio/internal/voice_pool.h"

#include <algorithm>

#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

namespace engine::audio::internal {
namespace {

// Gains above 1 come from groups turned up (+20 dB at most) and one-shot scales; OpenAL
// clamps every source to AL_MAX_GAIN, 1 by default.
constexpr float MAX_SOURCE_GAIN = 100.0f;

}  // namespace

VoicePool::VoicePool(int maxVoices) : capacity(maxVoices) {
    // Reserved once so the pointers Acquire hands out stay valid as voices are added.
    voices.reserve(static_cast<std::size_t>(capacity));
}

VoicePool::~VoicePool() {
    for (Voice& v : voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
}

bool VoicePool::Sounding(const Voice& voice) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

VoicePool::Voice* VoicePool::Acquire() {
    for (Voice& v : voices) {
        if (v.owner == nullptr)
            return &v;
    }
    if (static_cast<int>(voices.size()) < capacity) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            // Non-positional: at the listener, so no panning and no distance attenuation.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(source, AL_MAX_GAIN, MAX_SOURCE_GAIN);
            Voice& v = voices.emplace_back();
            v.source = source;
            return &v;
        }
        // OpenAL has fewer sources than asked for: live with the ones there are.
        if (!warnedCreate) {
            core::LogWarning("Audio: OpenAL gave only " + std::to_string(voices.size()) +
                             " voices of the " + std::to_string(capacity) + " asked for");
            warnedCreate = true;
        }
        capacity = static_cast<int>(voices.size());
    }
    Reclaim();
    for (Voice& v : voices) {
        if (v.owner == nullptr)
            return &v;
    }
    // Every voice still sounds: the oldest one-shot gives way. Loops and main clips are
    // kept, because cutting them is heard as a bug, while an old one-shot is mostly tail.
    Voice* oldest = nullptr;
    for (Voice& v : voices) {
        if (v.oneShot && (oldest == nullptr || v.serial < oldest->serial))
            oldest = &v;
    }
    if (oldest != nullptr)
        Release(*oldest);
    return oldest;
}

void VoicePool::Release(Voice& voice) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.owner = nullptr;
    voice.clip.reset();
    voice.oneShot = false;
}

bool VoicePool::Start(const AudioSource& owner, const AudioClipRef& clip, ALuint buffer,
                      bool oneShot, float volumeScale) {
    if (!oneShot)
        Stop(owner, false);
    Voice* v = Acquire();
    if (v == nullptr) {
        if (!warnedBusy) {
            core::LogWarning("Audio: all " + std::to_string(capacity) +
                             " voices hold clips started by Play; \"" + clip->name() +
                             "\" is not played");
            warnedBusy = true;
        }
        return false;
    }
    warnedBusy = false;
    v->owner = &owner;
    v->clip = clip;
    v->volumeScale = volumeScale;
    v->oneShot = oneShot;
    v->serial = nextSerial++;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v->source, AL_LOOPING, !oneShot && owner.loop() ? AL_TRUE : AL_FALSE);
    ApplyTo(*v);
    alSourcePlay(v->source);
    return true;
}

void VoicePool::Stop(const AudioSource& owner, bool oneShotsToo) {
    for (Voice& v : voices) {
        if (v.owner == &owner && (oneShotsToo || !v.oneShot))
            Release(v);
    }
}

bool VoicePool::IsPlaying(const AudioSource& owner) const {
    return std::any_of(voices.begin(), voices.end(),
                       [&](const Voice& v) { return v.owner == &owner && Sounding(v); });
}

void VoicePool::SetLooping(const AudioSource& owner, bool loop) {
    for (const Voice& v : voices) {
        if (v.owner == &owner && !v.oneShot) {
            alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        }
    }
}

void VoicePool::ApplyTo(const Voice& voice) const {
    const AudioSource& s = *voice.owner;
    const AudioMixerGroup* g = s.outputGroup();
    const float gain = s.volume() * voice.volumeScale * (g != nullptr ? g->EffectiveGain() : 1.0f);
    const float pitch = s.pitch() * (g != nullptr ? g->EffectivePitch() : 1.0f);
    alSourcef(voice.source, AL_GAIN, gain);
    alSourcef(voice.source, AL_PITCH, pitch);
}

void VoicePool::Apply(const AudioSource& owner) {
    for (const Voice& v : voices) {
        if (v.owner == &owner)
            ApplyTo(v);
    }
}

void VoicePool::ApplyAll() {
    for (const Voice& v : voices) {
        if (v.owner != nullptr)
            ApplyTo(v);
    }
}

void VoicePool::Reclaim() {
    for (Voice& v : voices) {
        if (v.owner != nullptr && !Sounding(v))
            Release(v);
    }
}

int VoicePool::activeCount() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [](const Voice& v) { return v.owner != nullptr; }));
}

}  // namespace engine::audio::internal
