#pragma once
// A node of a mixer's tree. Sources route into a group; the group's volume and pitch, and
// those of every group above it up to the top master, multiply into each source routed there.

#include <string>

namespace engine::audio {

class AudioMixer;

/// A property a group has, a snapshot can set and a parameter can expose.
enum class AudioMixerProperty {
    /// Attenuation in decibels, [-80, 20]; -80 and below is silence, 0 unchanged.
    VOLUME,
    /// Playback-rate factor, [0.01, 10]; 1 unchanged, 2 an octave up (and twice as fast).
    PITCH,
};

/// The property's name in upper case, for log lines.
const char* AudioMixerPropertyName(AudioMixerProperty property);

/// A group of an AudioMixer, owned by it (and so by the AudioSystem). Main thread only.
class AudioMixerGroup {
  public:
    /// The ranges of the two properties; values outside are clamped.
    static constexpr float MIN_VOLUME_DB = -80.0f;
    static constexpr float MAX_VOLUME_DB = 20.0f;
    static constexpr float MIN_PITCH = 0.01f;
    static constexpr float MAX_PITCH = 10.0f;

    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    /// The name given at creation ("Master" for a mixer's top group).
    const std::string& name() const { return groupName; }
    /// The mixer this group belongs to.
    AudioMixer& mixer() const { return owner; }
    /// The group this one routes into: its parent in the mixer, or for the master the group
    /// of another mixer it was routed to (nullptr when it is the top of everything).
    AudioMixerGroup* parent() const;

    /// The property in effect: an exposed parameter's value while one is set, otherwise the
    /// value the group and its snapshots gave it.
    float Get(AudioMixerProperty property) const;
    /// Volume in effect, in decibels.
    float volume() const { return Get(AudioMixerProperty::VOLUME); }
    /// Pitch in effect.
    float pitch() const { return Get(AudioMixerProperty::PITCH); }
    /// Sets the group's own volume in dB (clamped), the value snapshots also drive; a
    /// non-finite value is refused with a warning.
    void SetVolume(float decibels);
    /// Sets the group's own pitch (clamped); a non-finite value is refused with a warning.
    void SetPitch(float pitch);

    /// Linear gain of this group times every group above it (0 when any is at -80 dB).
    float EffectiveGain() const;
    /// Pitch of this group times every group above it.
    float EffectivePitch() const;

    /// Linear gain of a volume in dB; 0 at -80 dB and below.
    static float DecibelsToGain(float decibels);
    /// The property's value clamped to its range.
    static float ClampValue(AudioMixerProperty property, float value);

  private:
    friend class AudioMixer;
    friend class AudioMixerSnapshot;

    // The two layers of each property: the base the group and snapshots set, and an
    // override from an exposed parameter that wins until it is cleared.
    struct Value {
        float base = 0.0f;
        bool overridden = false;
        float overrideValue = 0.0f;
    };

    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent);
    Value& ValueOf(AudioMixerProperty property) { return values[static_cast<int>(property)]; }
    const Value& ValueOf(AudioMixerProperty property) const {
        return values[static_cast<int>(property)];
    }
    void SetBase(AudioMixerProperty property, float value, const char* what);

    AudioMixer& owner;
    std::string groupName;
    AudioMixerGroup* parentGroup;
    Value values[2];
};

}  // namespace engine::audio
