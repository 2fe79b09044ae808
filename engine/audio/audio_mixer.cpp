/*
 * Keeps a tree of groups whose properties have a base value and an override, and changes those
 * values by name or over time. SetFloat and ClearFloat work on the override while transitions move
 * the base, so neither overwrites the other. StartTransition turns a snapshot into a list of
 * blends, and Advance must then be called with the passing time to move them. Advance does not
 * call Changed itself, so its caller has to pass the news on to the voices.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace engine::audio {

AudioMixer::AudioMixer(AudioSystem& system, std::string name)
    : owner(system), mixerName(std::move(name)) {
    // The master has to be the first element, because master() returns groups.front() and AddGroup
    // uses it as the default parent.
    groups.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, "Master", nullptr)));
}

AudioMixer::~AudioMixer() = default;

AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    if (parent == nullptr)
        parent = &master();
    if (&parent->mixer() != this) {
        core::LogError("AudioMixer \"" + mixerName + "\": parent \"" + parent->name() +
                       "\" of group \"" + name + "\" belongs to mixer \"" + parent->mixer().name() +
                       "\"; use SetOutput to route between mixers");
        return nullptr;
    }
    // Groups are held by pointer, so the raw pointers kept by child groups, parameters, snapshots
    // and blends stay valid when this vector grows.
    groups.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, std::move(name), parent)));
    return groups.back().get();
}

// AddGroup accepts duplicate names, so the group created first wins, and a second group called
// "Master" cannot be reached this way.
AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups) {
        if (g->name() == name)
            return g.get();
    }
    return nullptr;
}

bool AudioMixer::SetOutput(AudioMixerGroup* group) {
    // parent() crosses from a master into the mixer it routes to, so this walk follows the whole
    // route. If A already outputs into B, B.SetOutput with a group of A climbs to A's master, then
    // to B's group, and is refused there. A null group skips the walk and detaches the mixer.
    for (const AudioMixerGroup* g = group; g != nullptr; g = g->parent()) {
        if (&g->mixer() == this) {
            core::LogWarning("AudioMixer \"" + mixerName + "\": routing into \"" + group->name() +
                             "\" would feed the mixer into itself; output unchanged");
            return false;
        }
    }
    outputGroup = group;
    Changed();
    return true;
}

bool AudioMixer::ExposeParameter(std::string name, AudioMixerGroup& group,
                                 AudioMixerProperty property) {
    std::string fault;
    if (name.empty()) {
        fault = "an empty name";
    } else if (FindParameter(name) != nullptr) {
        fault = "a name already exposed";
    } else if (&group.mixer() != this) {
        fault = "a group of mixer \"" + group.mixer().name() + "\"";
    }
    if (!fault.empty()) {
        core::LogWarning("AudioMixer \"" + mixerName + "\": cannot expose \"" + name +
                         "\": " + fault);
        return false;
    }
    parameters.push_back({std::move(name), &group, property});
    return true;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const Parameter* p = FindParameter(name);
    if (p == nullptr) {
        core::LogWarning("AudioMixer \"" + mixerName + "\": no exposed parameter \"" +
                         std::string(name) + "\"");
        return false;
    }
    if (!std::isfinite(value)) {
        core::LogWarning("AudioMixer \"" + mixerName + "\": value of \"" + std::string(name) +
                         "\" is not a number; kept " + std::to_string(p->group->Get(p->property)));
        return false;
    }
    // The base underneath keeps following transitions, so ClearFloat later reveals wherever they
    // have got to.
    AudioMixerGroup::Value& v = p->group->ValueOf(p->property);
    v.overridden = true;
    v.overrideValue = AudioMixerGroup::ClampValue(p->property, value);
    Changed();
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    if (p == nullptr) {
        core::LogWarning("AudioMixer \"" + mixerName + "\": no exposed parameter \"" +
                         std::string(name) + "\"");
        return std::nullopt;
    }
    return p->group->Get(p->property);
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const Parameter* p = FindParameter(name);
    if (p == nullptr) {
        core::LogWarning("AudioMixer \"" + mixerName + "\": no exposed parameter \"" +
                         std::string(name) + "\"");
        return false;
    }
    p->group->ValueOf(p->property).overridden = false;
    Changed();
    return true;
}

AudioMixerSnapshot& AudioMixer::AddSnapshot(std::string name) {
    if (AudioMixerSnapshot* existing = FindSnapshot(name))
        return *existing;
    snapshots.push_back(
        std::unique_ptr<AudioMixerSnapshot>(new AudioMixerSnapshot(*this, std::move(name))));
    return *snapshots.back();
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view name) const {
    for (const auto& s : snapshots) {
        if (s->name() == name)
            return s.get();
    }
    return nullptr;
}

void AudioMixer::StartTransition(const AudioMixerSnapshot& snapshot, float seconds) {
    std::vector<Blend> next;
    next.reserve(snapshot.entries.size() + blends.size());
    for (const AudioMixerSnapshot::Entry& e : snapshot.entries) {
        // Starts from the base rather than Get(), so a value set through SetFloat does not leak
        // into the blend.
        next.push_back({e.group, e.property, e.group->ValueOf(e.property).base, e.value});
    }
    // A property that an unfinished transition was moving and this snapshot does not name
    // keeps moving to where it was going, instead of freezing half way.
    for (const Blend& b : blends) {
        const bool named = std::any_of(next.begin(), next.end(), [&](const Blend& n) {
            return n.group == b.group && n.property == b.property;
        });
        if (!named)
            next.push_back({b.group, b.property, b.group->ValueOf(b.property).base, b.to});
    }
    // Replaced after the loop because the loop still reads the old list. A carried-over blend from
    // 0 to -20 dB, caught at -10, now runs from -10 to -20 over the new duration.
    blends = std::move(next);
    blendElapsed = 0.0f;
    blendDuration = std::max(seconds, 0.0f);
    // Advance takes a zero duration as finished, so this puts the targets in place and empties the
    // list without waiting for the next update.
    if (blendDuration == 0.0f) {
        Advance(0.0f);
        Changed();
    }
}

bool AudioMixer::Advance(float seconds) {
    if (blends.empty())
        return false;
    blendElapsed += seconds;
    // With 0.5 s of 2 s elapsed, t is 0.25 and a blend from 0 to -20 dB stands at -5. The cap at 1
    // keeps a long step from overshooting.
    const float t = blendDuration > 0.0f ? std::min(blendElapsed / blendDuration, 1.0f) : 1.0f;
    for (const Blend& b : blends) {
        // At the end the target is set exactly, not as from + (to - from) * 1.
        b.group->ValueOf(b.property).base = t >= 1.0f ? b.to : b.from + (b.to - b.from) * t;
    }
    if (t >= 1.0f)
        blends.clear();
    return true;
}

void AudioMixer::Changed() {
    owner.OnMixerChanged();
}

}  // namespace engine::audio
