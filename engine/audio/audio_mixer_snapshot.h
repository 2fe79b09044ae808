#pragma once
// A stored set of group property values that the mixer can blend to over time.

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer_group.h"

namespace engine::audio {

class AudioMixer;

/// A named set of values for some properties of a mixer's groups, owned by the mixer.
/// Properties the snapshot does not name keep their values when it is blended to; exposed
/// parameters that are set keep winning over it. Main thread only.
class AudioMixerSnapshot {
  public:
    AudioMixerSnapshot(const AudioMixerSnapshot&) = delete;
    AudioMixerSnapshot& operator=(const AudioMixerSnapshot&) = delete;

    /// The name given at creation.
    const std::string& name() const { return snapshotName; }
    /// The mixer that owns the snapshot and whose groups it sets.
    AudioMixer& mixer() const { return owner; }

    /// Sets the value this snapshot gives a property of group (clamped to its range). Refused
    /// with a warning for a group of another mixer or a non-finite value.
    bool Set(AudioMixerGroup& group, AudioMixerProperty property, float value);
    /// The value this snapshot gives the property, if it names it.
    std::optional<float> Get(const AudioMixerGroup& group, AudioMixerProperty property) const;

    /// Blends the mixer from where it is now to this snapshot over seconds of the time passed
    /// to AudioSystem::Update (0 or less: at once), linearly (volume in dB, pitch as a factor).
    /// A later transition starts from wherever this one got to.
    void TransitionTo(float seconds);

  private:
    friend class AudioMixer;

    struct Entry {
        AudioMixerGroup* group;
        AudioMixerProperty property;
        float value;
    };

    AudioMixerSnapshot(AudioMixer& mixer, std::string name)
        : owner(mixer), snapshotName(std::move(name)) {}

    AudioMixer& owner;
    std::string snapshotName;
    std::vector<Entry> entries;
};

}  // namespace engine::audio
