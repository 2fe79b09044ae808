// What the audio module costs per frame and per call: mixing with many voices (heard and
// silent), starting one-shots when the pool is full, volume changes from physics steps, and
// generating the placeholder sounds.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/procedural_sounds.h"
#include "engine/core/log.h"

namespace {

using namespace engine::audio;

AudioSettings Settings(AudioOutput output, int voices = 32) {
    AudioSettings s;
    s.output = output;
    s.maxVoices = voices;
    return s;
}

// Seconds of game (60 updates) with voices loops playing; reported per second of sound.
void MixOneSecond(benchmark::State& state, AudioOutput output) {
    engine::core::SetLogLevel(engine::core::LogLevel::ERROR);
    AudioSystem system(Settings(output));
    const AudioClipRef loop = ProceduralSounds::AirWhir();
    std::vector<std::unique_ptr<AudioSource>> sources;
    for (int i = 0; i < state.range(0); ++i) {
        sources.push_back(std::make_unique<AudioSource>(&system));
        sources.back()->Play(loop, true);
    }
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) system.Update(1.0f / 60.0f);
    }
    state.SetLabel(AudioOutputName(system.output()));
}

void BM_MixLoopback(benchmark::State& state) {
    MixOneSecond(state, AudioOutput::LOOPBACK);
}
void BM_MixSilent(benchmark::State& state) {
    MixOneSecond(state, AudioOutput::NONE);
}
BENCHMARK(BM_MixLoopback)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixSilent)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

// PlayOneShot on a full pool, each taking the oldest one-shot's voice.
void BM_PlayOneShotOnFullPool(benchmark::State& state) {
    AudioSystem system(Settings(AudioOutput::LOOPBACK));
    const AudioClipRef tink = ProceduralSounds::Tink(3);
    AudioSource source(&system);
    for (int i = 0; i < system.maxVoices(); ++i) source.PlayOneShot(tink);
    for (auto _ : state) source.PlayOneShot(tink);
}
BENCHMARK(BM_PlayOneShotOnFullPool);

// A volume set every physics step, as a loop's volume follows the spin speed.
void BM_SetVolumeWhilePlaying(benchmark::State& state) {
    AudioSystem system(Settings(AudioOutput::LOOPBACK));
    AudioMixer& mixer = system.CreateMixer("Main");
    AudioSource source(&system);
    source.SetOutputGroup(mixer.AddGroup("Coin", mixer.AddGroup("Sfx")));
    source.Play(ProceduralSounds::SpinRattle(), true);
    float v = 0.0f;
    for (auto _ : state) {
        v = v > 1.0f ? 0.0f : v + 0.001f;
        source.SetVolume(v);
    }
}
BENCHMARK(BM_SetVolumeWhilePlaying);

// One of each generated sound, as a floor's placeholder set is made at load.
void BM_GenerateSoundSet(benchmark::State& state) {
    for (auto _ : state) {
        for (int level = 1; level <= 4; ++level) {
            benchmark::DoNotOptimize(ProceduralSounds::Tink(level));
            benchmark::DoNotOptimize(ProceduralSounds::Flick(level));
        }
        benchmark::DoNotOptimize(ProceduralSounds::SpinRattle());
        benchmark::DoNotOptimize(ProceduralSounds::AirWhir());
        benchmark::DoNotOptimize(ProceduralSounds::Wobble());
        benchmark::DoNotOptimize(ProceduralSounds::Slide());
        benchmark::DoNotOptimize(ProceduralSounds::SlideLoop());
        benchmark::DoNotOptimize(ProceduralSounds::Fizzle());
        benchmark::DoNotOptimize(ProceduralSounds::Plop());
        benchmark::DoNotOptimize(ProceduralSounds::ReverbTail());
    }
}
BENCHMARK(BM_GenerateSoundSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
