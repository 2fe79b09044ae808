/*
 * Holds the playback settings of one source and forwards them to the audio system, which runs the
 * voices. Volume, pitch and output group are stored first, and the system is then asked to apply
 * them to this source. The system pointer may be null: settings are still kept, but nothing is
 * played and isPlaying is false. Construction registers the source and destruction unregisters it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer_group.h"
#include "engine/core/log.h"

namespace engine::audio {

AudioSource::AudioSource(AudioSystem* system) : owner(system) {
    if (owner != nullptr)
        owner->Register(*this);
}

AudioSource::~AudioSource() {
    if (owner != nullptr)
        owner->Unregister(*this);
}

void AudioSource::SetClip(AudioClipRef newClip) {
    // Setting the same clip again returns early, so a sound already playing from it is not
    // stopped.
    if (newClip == currentClip)
        return;
    if (owner != nullptr)
        owner->StopVoices(*this, false);
    currentClip = std::move(newClip);
}

void AudioSource::SetLoop(bool loop) {
    looping = loop;
    if (owner != nullptr)
        owner->SetLooping(*this, loop);
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        core::LogWarning("AudioSource: volume " + std::to_string(volume) +
                         " is not a number; kept " + std::to_string(sourceVolume));
        return;
    }
    // Callers set volumes from speeds every physics step, and those overshoot 1 by design;
    // that is clamping, not bad input, so it is silent.
    sourceVolume = std::clamp(volume, 0.0f, 1.0f);
    if (owner != nullptr)
        owner->ApplySource(*this);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        core::LogWarning("AudioSource: pitch " + std::to_string(pitch) + " is not a number; kept " +
                         std::to_string(sourcePitch));
        return;
    }
    sourcePitch = std::clamp(pitch, AudioMixerGroup::MIN_PITCH, AudioMixerGroup::MAX_PITCH);
    if (owner != nullptr)
        owner->ApplySource(*this);
}

void AudioSource::SetOutputGroup(AudioMixerGroup* newGroup) {
    // Without a system every non-null group is refused, since system() is a reference and its
    // address does not compare equal to a null owner.
    if (newGroup != nullptr && &newGroup->mixer().system() != owner) {
        core::LogWarning("AudioSource: group \"" + newGroup->name() +
                         "\" belongs to another audio system; output unchanged");
        return;
    }
    group = newGroup;
    if (owner != nullptr)
        owner->ApplySource(*this);
}

void AudioSource::Play() {
    if (currentClip == nullptr) {
        core::LogWarning("AudioSource: Play without a clip");
        return;
    }
    if (owner != nullptr)
        owner->StartVoice(*this, currentClip, false, 1.0f);
}

void AudioSource::Play(AudioClipRef newClip, bool loop) {
    // A null clip still clears the current one and stores the loop flag before Play() warns and
    // returns.
    SetClip(std::move(newClip));
    looping = loop;
    Play();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (oneShot == nullptr) {
        core::LogWarning("AudioSource: PlayOneShot without a clip");
        return;
    }
    if (!std::isfinite(volumeScale)) {
        core::LogWarning("AudioSource: one-shot volume scale is not a number; played at 1");
        // Unlike in SetVolume there is no earlier value to keep, so the neutral factor is used.
        volumeScale = 1.0f;
    }
    // The scale may go above 1, unlike the source volume: 2.5 stays 2.5 and 12 becomes 10. The
    // clip is passed straight on, so currentClip is unchanged.
    if (owner != nullptr)
        owner->StartVoice(*this, oneShot, true, std::clamp(volumeScale, 0.0f, 10.0f));
}

void AudioSource::Stop() {
    if (owner != nullptr)
        owner->StopVoices(*this, true);
}

bool AudioSource::isPlaying() const {
    return owner != nullptr && owner->IsPlaying(*this);
}

}  // namespace engine::audio
