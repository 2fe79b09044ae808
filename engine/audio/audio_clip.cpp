/*
 * Makes audio clips from float samples, 16-bit samples or WAV data, and gives their samples back
 * as floats or WAV bytes. LoadWav feeds FromWavBytes, which ends in FromPcm16 or FromFloat, so
 * every clip passes CheckShape. A factory that fails logs the reason and returns null. A clip
 * fills only the sample vector its format names, with channels interleaved.
 */
#include "engine/audio/audio_clip.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/internal/wav_codec.h"
#include "engine/core/log.h"

namespace engine::audio {
namespace {

// Atomic, so clips made on different threads at once still get different ids. The first id is 1.
std::atomic<std::uint64_t> nextClipId{1};

// The shape checks every factory shares; logs and returns false when the clip cannot be made.
bool CheckShape(const std::string& name, std::size_t sampleCount, int sampleRate, int channels) {
    // The first fault found is the one reported. Channels are tested first, so the later cast of
    // channels is never of a negative number. The INT32_MAX limit lets the factories count samples
    // in an int.
    std::string fault;
    if (channels < 1 || channels > 2) {
        fault = std::to_string(channels) + " channels (1 or 2 are played)";
    } else if (sampleRate < AudioClip::MIN_SAMPLE_RATE || sampleRate > AudioClip::MAX_SAMPLE_RATE) {
        fault = "sample rate " + std::to_string(sampleRate) + " Hz";
    } else if (sampleCount < static_cast<std::size_t>(channels)) {
        fault = "no samples";
    } else if (sampleCount > static_cast<std::size_t>(INT32_MAX)) {
        fault = "too many samples";
    }
    if (fault.empty())
        return true;
    core::LogError("AudioClip \"" + name + "\": " + fault + "; no clip made");
    return false;
}

}  // namespace

// Leaves the frame count and samples for the factory to set before it returns the clip.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, AudioSampleFormat format)
    : clipName(std::move(name)),
      rate(sampleRate),
      channelCount(channels),
      sampleFormat(format),
      clipId(nextClipId.fetch_add(1)) {}

AudioClipRef AudioClip::FromFloat(std::string name, std::vector<float> samples, int sampleRate,
                                  int channels) {
    if (!CheckShape(name, samples.size(), sampleRate, channels))
        return nullptr;
    // NaN and infinities become 0 and are reported in one warning with their count; finite values
    // pass unchanged, even beyond -1 to 1.
    int replaced = 0;
    for (float& v : samples) {
        if (!std::isfinite(v)) {
            v = 0.0f;
            ++replaced;
        }
    }
    if (replaced > 0) {
        core::LogWarning("AudioClip \"" + name + "\": " + std::to_string(replaced) +
                         " samples were not finite and are silent");
    }
    // A stereo clip with an odd sample count drops the half frame.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    // Moves name away, so messages that use it have to come before this line.
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), sampleRate, channels, AudioSampleFormat::FLOAT32));
    // Counted after the trim: 5 stereo samples become 4, which makes 2 frames.
    clip->frames = static_cast<int>(samples.size()) / channels;
    clip->floatSamples = std::move(samples);
    return clip;
}

AudioClipRef AudioClip::FromPcm16(std::string name, std::vector<std::int16_t> samples,
                                  int sampleRate, int channels) {
    if (!CheckShape(name, samples.size(), sampleRate, channels))
        return nullptr;
    // CheckShape has ruled out zero channels and less than one frame, so the remainder is valid
    // and at least one frame stays.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), sampleRate, channels, AudioSampleFormat::PCM16));
    clip->frames = static_cast<int>(samples.size()) / channels;
    clip->pcm16Samples = std::move(samples);
    return clip;
}

AudioClipRef AudioClip::FromWavBytes(std::string name, std::span<const std::uint8_t> bytes) {
    internal::WavData wav;
    std::string error;
    if (!internal::DecodeWav(bytes, wav, error)) {
        core::LogError("AudioClip \"" + name + "\": cannot read WAV data: " + error);
        return nullptr;
    }
    // Truncated data is only a warning; if not even one frame is left, CheckShape refuses the
    // clip.
    if (wav.truncated) {
        core::LogWarning("AudioClip \"" + name +
                         "\": WAV data is shorter than its header says; the samples present are "
                         "played");
    }
    // 16-bit data stays 16-bit instead of being widened to float.
    if (wav.format == AudioSampleFormat::PCM16) {
        return FromPcm16(std::move(name), std::move(wav.pcm16), wav.sampleRate, wav.channels);
    }
    return FromFloat(std::move(name), std::move(wav.pcmFloat), wav.sampleRate, wav.channels);
}

// The path also becomes the clip's name, so later log messages show it.
AudioClipRef AudioClip::LoadWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        core::LogError("AudioClip \"" + path + "\": cannot open the file");
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    return FromWavBytes(path, bytes);
}

std::vector<std::uint8_t> AudioClip::ToWavBytes() const {
    return internal::EncodeWav(*this);
}

// Replaces an existing file. A failed open also ends at the check below, since writing to a failed
// stream does nothing.
bool AudioClip::SaveWav(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = ToWavBytes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        core::LogError("AudioClip \"" + clipName + "\": cannot write \"" + path + "\"");
        return false;
    }
    return true;
}

// Positions outside the clip read as silence, so callers may run past either end.
float AudioClip::Sample(int frame, int channel) const {
    if (frame < 0 || frame >= frames || channel < 0 || channel >= channelCount)
        return 0.0f;
    // In stereo, frame 3 of channel 1 is element 7.
    const std::size_t i = static_cast<std::size_t>(frame) * channelCount + channel;
    if (sampleFormat == AudioSampleFormat::FLOAT32)
        return floatSamples[i];
    // Maps -32768 to exactly -1 and 32767 to just under 1.
    return static_cast<float>(pcm16Samples[i]) / 32768.0f;
}

}  // namespace engine::audio
