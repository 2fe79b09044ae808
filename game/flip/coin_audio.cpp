#include "game/flip/coin_audio.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/procedural_sounds.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game::flip {

using engine::audio::AudioClipRef;
using engine::audio::AudioMixerProperty;
using engine::audio::ProceduralSounds;

namespace {

// Variations per list: enough that repeated events do not sound like one sample.
constexpr int kImpactVariations = 3;
constexpr int kOtherVariations = 2;
// Strike rates of the spin rattles (the coin on its edge chatters faster than it rolls).
constexpr float kSpinTicksPerSecond[] = {24.0f, 30.0f};
constexpr float kRollTicksPerSecond[] = {6.0f, 8.0f};

template <class Make>
CoinAudio::ClipList Variations(int count, Make make) {
    CoinAudio::ClipList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (AudioClipRef clip = make(i))
            list.push_back(std::move(clip));
    }
    return list;
}

}  // namespace

CoinMixer CoinMixer::Get(engine::audio::AudioSystem* system, const CoinAudioTuning& tuning) {
    CoinMixer result;
    if (!system)
        return result;
    engine::audio::AudioMixer& mixer = system->CreateMixer(mixerName);
    result.collisionGroup = mixer.FindGroup(collisionGroupName);
    if (!result.collisionGroup) {
        result.collisionGroup = mixer.AddGroup(collisionGroupName);
        mixer.ExposeParameter(collisionPitchParameter, *result.collisionGroup,
                              AudioMixerProperty::PITCH);
    }
    result.whirGroup = mixer.FindGroup(whirGroupName);
    if (!result.whirGroup) {
        result.whirGroup = mixer.AddGroup(whirGroupName);
        mixer.ExposeParameter(whirPitchParameter, *result.whirGroup, AudioMixerProperty::PITCH);
    }
    if (!mixer.FindSnapshot(collisionSnapshotName)) {
        engine::audio::AudioMixerSnapshot& normal = mixer.AddSnapshot(collisionSnapshotName);
        normal.Set(*result.collisionGroup, AudioMixerProperty::VOLUME, 0.0f);
        normal.Set(*result.collisionGroup, AudioMixerProperty::PITCH, 1.0f);
        engine::audio::AudioMixerSnapshot& ice = mixer.AddSnapshot(iceCollisionSnapshotName);
        ice.Set(*result.collisionGroup, AudioMixerProperty::VOLUME, tuning.iceCollisionVolumeDb);
        ice.Set(*result.collisionGroup, AudioMixerProperty::PITCH, tuning.iceCollisionPitch);
    }
    result.collisionSnap = mixer.FindSnapshot(collisionSnapshotName);
    result.iceCollisionSnap = mixer.FindSnapshot(iceCollisionSnapshotName);
    return result;
}

void CoinAudio::SetPitch(float pitchAmt) {
    if (coinCollisionMixer)
        coinCollisionMixer->mixer().SetFloat(CoinMixer::collisionPitchParameter, pitchAmt);
    if (coinWhirMixer)
        coinWhirMixer->mixer().SetFloat(CoinMixer::whirPitchParameter, pitchAmt);
}

AudioClipRef CoinAudio::RandomClip(const ClipList& list, const char* what) {
    if (list.empty()) {
        engine::core::LogWarning(std::string("CoinAudio: no clip in ") + what);
        return nullptr;
    }
    return list[engine::core::Random::Range(0, static_cast<int>(list.size()))];
}

void CoinAudio::FillWithPlaceholders() {
    veryHighImpacts = Variations(kImpactVariations, [](int) { return ProceduralSounds::Tink(4); });
    highImpacts = Variations(kImpactVariations, [](int) { return ProceduralSounds::Tink(3); });
    medImpacts = Variations(kImpactVariations, [](int) { return ProceduralSounds::Tink(2); });
    lowImpacts = Variations(kImpactVariations, [](int) { return ProceduralSounds::Tink(1); });
    fizzles = Variations(kOtherVariations, [](int) { return ProceduralSounds::Fizzle(); });
    spins = Variations(kOtherVariations,
                       [](int i) { return ProceduralSounds::SpinRattle(kSpinTicksPerSecond[i]); });
    wobbles = Variations(kOtherVariations, [](int) { return ProceduralSounds::Wobble(); });
    slides = Variations(kOtherVariations, [](int) { return ProceduralSounds::Slide(); });
    rolls = Variations(kOtherVariations,
                       [](int i) { return ProceduralSounds::SpinRattle(kRollTicksPerSecond[i]); });
    plops = Variations(kOtherVariations, [](int) { return ProceduralSounds::Plop(); });
    flicksLow = Variations(kOtherVariations, [](int) { return ProceduralSounds::Flick(1); });
    flicksMed = Variations(kOtherVariations, [](int) { return ProceduralSounds::Flick(2); });
    flicksHigh = Variations(kOtherVariations, [](int) { return ProceduralSounds::Flick(3); });
    flicksSuperHigh = Variations(kOtherVariations, [](int) { return ProceduralSounds::Flick(4); });
    airWhir = ProceduralSounds::AirWhir();
    slideLoop = ProceduralSounds::SlideLoop();
    epicReverb = ProceduralSounds::ReverbTail();
}

CoinAudio* AddCoinAudio(engine::scene::Object& object, const CoinAudioTuning& tuning) {
    CoinAudio* audio = object.AddComponent<CoinAudio>();
    audio->FillWithPlaceholders();
    const CoinMixer mixer = CoinMixer::Get(engine::audio::AudioSystem::Current(), tuning);
    audio->coinCollisionMixer = mixer.collisionGroup;
    audio->coinWhirMixer = mixer.whirGroup;
    return audio;
}

}  // namespace game::flip
