/*
 * Holds the volume and pitch of one node in a mixer's tree and works out what they come to along
 * its whole route. The setters write the base through SetBase, and Get prefers the override while
 * one is set. Effective values are computed on request by climbing the parent() links, which can
 * lead on into other mixers, so a change anywhere above shows at the next call.
 */
#include "engine/audio/audio_mixer_group.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace engine::audio {

const char* AudioMixerPropertyName(AudioMixerProperty property) {
    switch (property) {
        case AudioMixerProperty::VOLUME:
            return "VOLUME";
        case AudioMixerProperty::PITCH:
            return "PITCH";
    }
    return "?";
}

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
    : owner(mixer), groupName(std::move(name)), parentGroup(parent) {
    ValueOf(AudioMixerProperty::VOLUME).base = 0.0f;
    // Value starts its base at 0, which is neutral for decibels but would turn the product in
    // EffectivePitch into 0.
    ValueOf(AudioMixerProperty::PITCH).base = 1.0f;
}

AudioMixerGroup* AudioMixerGroup::parent() const {
    // The master's stored parent is null; asking the mixer each time lets SetOutput take effect at
    // once.
    return this == &owner.master() ? owner.output() : parentGroup;
}

float AudioMixerGroup::Get(AudioMixerProperty property) const {
    const Value& v = ValueOf(property);
    return v.overridden ? v.overrideValue : v.base;
}

void AudioMixerGroup::SetBase(AudioMixerProperty property, float value, const char* what) {
    // Has to come before the clamp, since std::clamp lets NaN through.
    if (!std::isfinite(value)) {
        core::LogWarning("AudioMixerGroup \"" + groupName + "\": " + what + " " +
                         std::to_string(value) + " is not a number; kept " +
                         std::to_string(ValueOf(property).base));
        return;
    }
    ValueOf(property).base = ClampValue(property, value);
    owner.Changed();
}

void AudioMixerGroup::SetVolume(float decibels) {
    SetBase(AudioMixerProperty::VOLUME, decibels, "volume");
}

void AudioMixerGroup::SetPitch(float pitch) {
    SetBase(AudioMixerProperty::PITCH, pitch, "pitch");
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    // The chain is short (a few groups), and SetOutput refuses loops, so this ends.
    for (const AudioMixerGroup* g = this; g != nullptr && gain > 0.0f; g = g->parent()) {
        // Decibels add up as gains multiply: -20 dB under a parent at -20 dB gives 0.1 * 0.1 =
        // 0.01.
        gain *= DecibelsToGain(g->volume());
    }
    return gain;
}

float AudioMixerGroup::EffectivePitch() const {
    float pitch = 1.0f;
    // Each factor is in range, but the product is not clamped: two groups at 10 give 100.
    for (const AudioMixerGroup* g = this; g != nullptr; g = g->parent()) pitch *= g->pitch();
    return pitch;
}

float AudioMixerGroup::DecibelsToGain(float decibels) {
    // -80 dB is the mixer's "off" (the menu mutes with it), so it must be exact silence
    // rather than the 0.0001 the formula gives.
    if (decibels <= MIN_VOLUME_DB)
        return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixerGroup::ClampValue(AudioMixerProperty property, float value) {
    if (property == AudioMixerProperty::VOLUME) {
        return std::clamp(value, MIN_VOLUME_DB, MAX_VOLUME_DB);
    }
    return std::clamp(value, MIN_PITCH, MAX_PITCH);
}

}  // namespace engine::audio
