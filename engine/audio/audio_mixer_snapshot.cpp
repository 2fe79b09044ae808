/*
 * Stores target values for group properties and hands them to the mixer when a blend is asked for.
 * Set fills the entry list with checked and clamped values, and TransitionTo passes the snapshot
 * to the mixer's StartTransition, which copies the targets. Editing a snapshot afterwards
 * therefore leaves a blend already under way untouched.
 */
#include "engine/audio/audio_mixer_snapshot.h"

#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace engine::audio {

bool AudioMixerSnapshot::Set(AudioMixerGroup& group, AudioMixerProperty property, float value) {
    if (&group.mixer() != &owner) {
        core::LogWarning("AudioMixerSnapshot \"" + snapshotName + "\": group \"" + group.name() +
                         "\" belongs to mixer \"" + group.mixer().name() + "\", not \"" +
                         owner.name() + "\"; not set");
        return false;
    }
    if (!std::isfinite(value)) {
        core::LogWarning("AudioMixerSnapshot \"" + snapshotName +
                         "\": " + AudioMixerPropertyName(property) + " of \"" + group.name() +
                         "\" is not a number; not set");
        return false;
    }
    value = AudioMixerGroup::ClampValue(property, value);
    // Overwriting keeps one entry per group and property, so a transition does not get two blends
    // pulling at the same value.
    for (Entry& e : entries) {
        if (e.group == &group && e.property == property) {
            e.value = value;
            return true;
        }
    }
    entries.push_back({&group, property, value});
    return true;
}

std::optional<float> AudioMixerSnapshot::Get(const AudioMixerGroup& group,
                                             AudioMixerProperty property) const {
    for (const Entry& e : entries) {
        if (e.group == &group && e.property == property)
            return e.value;
    }
    return std::nullopt;
}

void AudioMixerSnapshot::TransitionTo(float seconds) {
    // An infinite time would hold the blend's progress at 0, so it would never end.
    if (!std::isfinite(seconds)) {
        core::LogWarning("AudioMixerSnapshot \"" + snapshotName +
                         "\": transition time is not a number; blending at once");
        seconds = 0.0f;
    }
    owner.StartTransition(*this, seconds);
}

}  // namespace engine::audio
