#pragma once
// A sound as PCM samples in memory: made from samples, read from a WAV file, or generated.
// Clips are immutable and shared: a playing voice holds its clip, so dropping the last
// reference elsewhere never cuts a sound short.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

/// How a clip stores its samples (and so how it is handed to OpenAL).
enum class AudioSampleFormat { PCM16, FLOAT32 };

class AudioClip;
/// The shared, read-only handle every audio call takes.
using AudioClipRef = std::shared_ptr<const AudioClip>;

/// PCM audio, mono or stereo, interleaved. Factories return nullptr (with a log line) for
/// data that cannot be played.
class AudioClip {
  public:
    /// The sample rates a clip may have, in Hz.
    static constexpr int MIN_SAMPLE_RATE = 8000;
    static constexpr int MAX_SAMPLE_RATE = 192000;

    /// A clip of float samples in [-1, 1] (interleaved when channels is 2). Non-finite
    /// samples become 0 with a warning; nullptr for no samples, a bad rate or channel count.
    static AudioClipRef FromFloat(std::string name, std::vector<float> samples, int sampleRate,
                                  int channels = 1);
    /// A clip of signed 16-bit samples; nullptr for no samples, a bad rate or channel count.
    static AudioClipRef FromPcm16(std::string name, std::vector<std::int16_t> samples,
                                  int sampleRate, int channels = 1);
    /// A clip decoded from the bytes of a WAV file (PCM 8, 16, 24 or 32 bits, or 32-bit
    /// float; mono or stereo). nullptr with an error line naming the fault otherwise.
    static AudioClipRef FromWavBytes(std::string name, std::span<const std::uint8_t> bytes);
    /// A clip read from a WAV file, named after the path; nullptr with an error line when it
    /// cannot be read or decoded.
    static AudioClipRef LoadWav(const std::string& path);

    /// Writes the clip as a WAV file in its own format; false with an error line on failure.
    bool SaveWav(const std::string& path) const;
    /// The clip as the bytes of a WAV file in its own format.
    std::vector<std::uint8_t> ToWavBytes() const;

    /// The name given at creation, for log lines.
    const std::string& name() const { return clipName; }
    /// Frames per second, in Hz.
    int sampleRate() const { return rate; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return channelCount; }
    /// Samples per channel.
    int frameCount() const { return frames; }
    /// Length in seconds at pitch 1.
    float length() const { return static_cast<float>(frames) / static_cast<float>(rate); }
    /// How the samples are stored.
    AudioSampleFormat format() const { return sampleFormat; }
    /// The sample of a channel at a frame as a float in [-1, 1]; 0 outside the clip.
    float Sample(int frame, int channel = 0) const;
    /// The interleaved 16-bit samples; empty for a FLOAT32 clip.
    std::span<const std::int16_t> pcm16() const { return pcm16Samples; }
    /// The interleaved float samples; empty for a PCM16 clip.
    std::span<const float> pcmFloat() const { return floatSamples; }
    /// A number no other clip of this run has, so caches can tell clips apart.
    std::uint64_t id() const { return clipId; }

  private:
    AudioClip(std::string name, int sampleRate, int channels, AudioSampleFormat format);

    std::string clipName;
    int rate;
    int channelCount;
    int frames = 0;
    AudioSampleFormat sampleFormat;
    std::vector<std::int16_t> pcm16Samples;
    std::vector<float> floatSamples;
    std::uint64_t clipId;
};

}  // namespace engine::audio
