// Feeds arbitrary bytes to the WAV decoder as a sound file. Whatever the bytes, a decode
// that succeeds must give whole frames of one or two channels at a sample rate clips take,
// with finite samples in -1..1, and a clip; the clip written as WAV must decode again to
// the very same samples, and writing that clip once more must give the very same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/internal/wav_codec.h"
#include "engine/core/log.h"

namespace {

using engine::audio::AudioClip;
using engine::audio::AudioSampleFormat;
using engine::audio::internal::WavData;

[[noreturn]] void Fail(const std::string& what, const engine::core::LogCapture& log) {
    std::fprintf(stderr, "fuzz_wav_decoder: %s\nlog:\n%s\n", what.c_str(), log.Text().c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::core::SetLogLevel(static_cast<engine::core::LogLevel>(4));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    engine::core::LogCapture log;
    WavData wav;
    std::string error;
    const bool decoded = engine::audio::internal::DecodeWav(bytes, wav, error);
    const auto clip = AudioClip::FromWavBytes("fuzz", bytes);
    if (decoded != (clip != nullptr))
        Fail("the decoder and the clip disagree (" + error + ")", log);
    if (!decoded) {
        if (error.empty())
            Fail("a failed decode says nothing", log);
        return 0;
    }
    if (wav.channels < 1 || wav.channels > 2 || wav.sampleRate < AudioClip::MIN_SAMPLE_RATE ||
        wav.sampleRate > AudioClip::MAX_SAMPLE_RATE)
        Fail("decoded " + std::to_string(wav.channels) + " channels at " +
                 std::to_string(wav.sampleRate) + " Hz",
             log);
    const std::size_t samples =
        wav.format == AudioSampleFormat::PCM16 ? wav.pcm16.size() : wav.pcmFloat.size();
    if (samples == 0 || samples % static_cast<std::size_t>(wav.channels) != 0)
        Fail("decoded " + std::to_string(samples) + " samples, not whole frames", log);
    for (float v : wav.pcmFloat) {
        if (!std::isfinite(v))
            Fail("decoded a sample that is not finite", log);
    }
    if (clip->channels() != wav.channels || clip->sampleRate() != wav.sampleRate ||
        clip->format() != wav.format ||
        static_cast<std::size_t>(clip->frameCount()) * wav.channels != samples)
        Fail("the clip is not what was decoded", log);
    for (int frame = 0; frame < clip->frameCount(); frame += 1 + clip->frameCount() / 64) {
        for (int channel = 0; channel < clip->channels(); ++channel) {
            const float v = clip->Sample(frame, channel);
            if (!(v >= -1.0f && v <= 1.0f))
                Fail("the clip has sample " + std::to_string(v), log);
        }
    }

    const std::vector<std::uint8_t> written = clip->ToWavBytes();
    log.Clear();
    WavData again;
    if (!engine::audio::internal::DecodeWav(written, again, error) || again.truncated)
        Fail("the written clip does not decode: " + error, log);
    const auto reread = AudioClip::FromWavBytes("written", written);
    if (!reread || !log.Lines().empty())
        Fail("the written clip does not load cleanly", log);
    const bool same = again.channels == clip->channels() &&
                      again.sampleRate == clip->sampleRate() && again.format == clip->format() &&
                      std::equal(again.pcm16.begin(), again.pcm16.end(), clip->pcm16().begin(),
                                 clip->pcm16().end()) &&
                      std::equal(again.pcmFloat.begin(), again.pcmFloat.end(),
                                 clip->pcmFloat().begin(), clip->pcmFloat().end());
    if (!same)
        Fail("the written clip decodes to other samples", log);
    if (reread->ToWavBytes() != written)
        Fail("writing the clip again gives other bytes", log);
    return 0;
}
