#pragma once
// The interface's sounds: page open and close, button taps, the coin view's in and out, the
// environment chooser and the wind's gust. They play on one source routed through a "menu"
// group under the coin mixer's master, so the sound option (which sets that master) silences
// them with everything else. The clips are short tones synthesized once (no randomness, so
// a replay's seeded sequence is untouched) until recorded ones replace them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio {
class AudioSource;
class AudioSystem;
class AudioMixerGroup;
}

namespace game::ui::menus {

class MenuAudio {
  public:
    /// Sounds of system (the live one by default; null: only recorded, nothing played).
    explicit MenuAudio(engine::audio::AudioSystem* system);
    ~MenuAudio();

    /// Plays the clip of that name once ("menuOpen", "menuClose", "buttonTap", "inspectIn",
    /// "inspectOut", "openEnv", or a wind sound's name) and records the name.
    void Play(const std::string& clip);
    /// The names played, oldest first.
    const std::vector<std::string>& Played() const { return played; }
    /// Whether a clip really reached a source (false without an audio system).
    bool IsAudible() const { return source != nullptr; }
    /// The clip a name plays (made on first use).
    engine::audio::AudioClipRef Clip(const std::string& name);
    /// The group the sounds go through (null without an audio system).
    engine::audio::AudioMixerGroup* Group() const { return group; }

    static constexpr const char* GROUP_NAME = "menu";
    /// The coin mixer's exposed master volume (decibels), which the sound option sets.
    static constexpr const char* MASTER_PARAMETER = "master";

  private:
    std::unique_ptr<engine::audio::AudioSource> source;
    engine::audio::AudioMixerGroup* group = nullptr;
    std::map<std::string, engine::audio::AudioClipRef> clips;
    std::vector<std::string> played;
};

}  // namespace game::ui::menus
