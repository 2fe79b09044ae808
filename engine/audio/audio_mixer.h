#pragma once
// A mixer: a tree of groups under a master, parameters exposed by name, and snapshots.
// Mixers are made by and belong to the AudioSystem; the values here drive the gain and
// pitch of every source routed into the mixer's groups.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_mixer_snapshot.h"

namespace engine::audio {

class AudioSystem;

/// A tree of AudioMixerGroups with exposed parameters and snapshots. Made by
/// AudioSystem::CreateMixer and alive as long as the system. Main thread only.
class AudioMixer {
  public:
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The name given at creation.
    const std::string& name() const { return mixerName; }
    /// The top group ("Master"); every other group of the mixer sits below it.
    AudioMixerGroup& master() { return *groups.front(); }
    const AudioMixerGroup& master() const { return *groups.front(); }
    /// Adds a group under parent (the master when nullptr). nullptr with an error line when
    /// parent belongs to another mixer.
    AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    /// The first group of that name (the master is "Master"), nullptr if none.
    AudioMixerGroup* FindGroup(std::string_view name) const;
    /// Routes this mixer's master into a group of another mixer, so that group's volume and
    /// pitch apply here too (nullptr: the master is a top). Refused with a warning for a
    /// group of this mixer or one that would make a loop.
    bool SetOutput(AudioMixerGroup* group);
    /// The group the master routes into, nullptr when it is a top.
    AudioMixerGroup* output() const { return outputGroup; }

    /// Makes a group property settable by name ("coinPitch"). Refused with a warning when the
    /// name is empty or taken, or the group is of another mixer.
    bool ExposeParameter(std::string name, AudioMixerGroup& group, AudioMixerProperty property);
    /// Sets an exposed parameter (volume in dB, pitch as a factor; clamped to the range). It
    /// wins over snapshots until ClearFloat. False with a warning for an unknown name or a
    /// non-finite value.
    bool SetFloat(std::string_view name, float value);
    /// The value in effect of an exposed parameter; nullopt (and a warning) for an unknown name.
    std::optional<float> GetFloat(std::string_view name) const;
    /// Whether a parameter of that name is exposed (no log line either way).
    bool HasParameter(std::string_view name) const { return FindParameter(name) != nullptr; }
    /// Hands an exposed parameter back to the group and its snapshots; false for an unknown name.
    bool ClearFloat(std::string_view name);

    /// Adds an empty snapshot; the same name twice returns the existing one.
    AudioMixerSnapshot& AddSnapshot(std::string name);
    /// The snapshot of that name, nullptr if none.
    AudioMixerSnapshot* FindSnapshot(std::string_view name) const;
    /// True while a snapshot transition is under way.
    bool isTransitioning() const { return !blends.empty(); }

    /// The audio system that owns the mixer.
    AudioSystem& system() const { return owner; }

  private:
    friend class AudioSystem;
    friend class AudioMixerGroup;
    friend class AudioMixerSnapshot;

    struct Parameter {
        std::string name;
        AudioMixerGroup* group;
        AudioMixerProperty property;
    };
    // One property moving from where a transition found it to where the snapshot wants it.
    struct Blend {
        AudioMixerGroup* group;
        AudioMixerProperty property;
        float from;
        float to;
    };

    AudioMixer(AudioSystem& system, std::string name);
    const Parameter* FindParameter(std::string_view name) const;
    void StartTransition(const AudioMixerSnapshot& snapshot, float seconds);
    /// Advances a running transition by seconds; true when any value moved.
    bool Advance(float seconds);
    /// Tells the system that gains or pitches changed, so playing voices follow.
    void Changed();

    AudioSystem& owner;
    std::string mixerName;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups;
    std::vector<Parameter> parameters;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots;
    AudioMixerGroup* outputGroup = nullptr;
    std::vector<Blend> blends;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
};

}  // namespace engine::audio
