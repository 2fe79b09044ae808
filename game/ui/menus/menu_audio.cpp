#include "game/ui/menus/menu_audio.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/procedural_sounds.h"
#include "game/flip/coin_audio.h"

namespace game::ui::menus {

namespace {

constexpr int RATE = engine::audio::ProceduralSounds::SAMPLE_RATE;
constexpr float TAU = 6.2831853f;

// A soft tone gliding from one pitch to another with a quick attack and an exponential
// decay: a page moving (rising opens, falling closes) or a tap (very short and high).
engine::audio::AudioClipRef Glide(const std::string& name, float fromHz, float toHz,
                                  float seconds, float decay, float level) {
    const int frames = int(seconds * float(RATE));
    std::vector<float> samples(static_cast<std::size_t>(frames));
    float phase = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / float(RATE);
        const float u = t / seconds;
        const float hz = fromHz * std::pow(toHz / fromHz, u);
        phase += TAU * hz / float(RATE);
        const float attack = std::min(1.0f, t / 0.004f);
        const float envelope = attack * std::exp(-decay * t);
        // A quieter octave above gives the tone a little body without a harsh edge.
        samples[std::size_t(i)] =
            level * envelope * (std::sin(phase) + 0.25f * std::sin(2.0f * phase));
    }
    return engine::audio::AudioClip::FromFloat("generated.menu." + name, std::move(samples), RATE);
}

// A breathy swell: a cluster of detuned low partials whose beating reads as moving air.
engine::audio::AudioClipRef Swell(const std::string& name, float seconds, float level) {
    const int frames = int(seconds * float(RATE));
    std::vector<float> samples(static_cast<std::size_t>(frames));
    constexpr float partials[] = {211.0f, 223.5f, 317.0f, 331.7f, 449.0f, 463.3f};
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / float(RATE);
        const float u = t / seconds;
        const float envelope = std::sin(3.14159265f * u) * std::sin(3.14159265f * u);
        float sum = 0.0f;
        for (float hz : partials)
            sum += std::sin(TAU * hz * t + hz);
        samples[std::size_t(i)] = level * envelope * sum / float(std::size(partials));
    }
    return engine::audio::AudioClip::FromFloat("generated.menu." + name, std::move(samples), RATE);
}

}  // namespace

MenuAudio::MenuAudio(engine::audio::AudioSystem* system) {
    if (!system)
        return;
    // Under the coin mixer's master, where the sound option acts.
    game::flip::CoinMixer::Get(system);
    if (engine::audio::AudioMixer* mixer = system->FindMixer(game::flip::CoinMixer::mixerName)) {
        // The sound option sets the master through this parameter; the app exposes it when
        // it opens the audio, a scene without the app does it here.
        if (!mixer->HasParameter(MASTER_PARAMETER))
            mixer->ExposeParameter(MASTER_PARAMETER, mixer->master(),
                                   engine::audio::AudioMixerProperty::VOLUME);
        group = mixer->FindGroup(GROUP_NAME);
        if (!group)
            group = mixer->AddGroup(GROUP_NAME);
    }
    source = std::make_unique<engine::audio::AudioSource>(system);
    source->SetOutputGroup(group);
}

MenuAudio::~MenuAudio() = default;

engine::audio::AudioClipRef MenuAudio::Clip(const std::string& name) {
    if (auto found = clips.find(name); found != clips.end())
        return found->second;
    engine::audio::AudioClipRef clip;
    if (name == "menuOpen")
        clip = Glide(name, 520.0f, 780.0f, 0.16f, 22.0f, 0.22f);
    else if (name == "menuClose")
        clip = Glide(name, 780.0f, 500.0f, 0.16f, 22.0f, 0.2f);
    else if (name == "buttonTap")
        clip = Glide(name, 1400.0f, 1250.0f, 0.05f, 90.0f, 0.18f);
    else if (name == "inspectIn")
        clip = Glide(name, 390.0f, 620.0f, 0.24f, 14.0f, 0.2f);
    else if (name == "inspectOut")
        clip = Glide(name, 620.0f, 370.0f, 0.24f, 14.0f, 0.18f);
    else if (name == "openEnv")
        clip = Swell(name, 0.45f, 0.25f);
    else
        clip = Swell(name, 1.6f, 0.3f);
    clips[name] = clip;
    return clip;
}

void MenuAudio::Play(const std::string& clip) {
    played.push_back(clip);
    if (source)
        source->PlayOneShot(Clip(clip));
}

}  // namespace game::ui::menus
