#pragma once
// Reading and writing RIFF WAVE bytes. Kept apart from AudioClip so the parser can be
// exercised on its own with broken input.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio::internal {

/// Decoded samples: 8- and 16-bit PCM become PCM16, the rest FLOAT32 in -1..1 (float
/// samples past full scale are clipped, non-finite ones are 0).
struct WavData {
    int sampleRate = 0;
    int channels = 0;
    AudioSampleFormat format = AudioSampleFormat::PCM16;
    std::vector<std::int16_t> pcm16;
    std::vector<float> pcmFloat;
    /// Set when the data chunk was shorter than its header said (the frames present are kept).
    bool truncated = false;
};

/// Decodes bytes into out; on failure returns false and sets error to what is wrong
/// ("no fmt chunk", "8-bit stereo ..."), leaving out unspecified.
bool DecodeWav(std::span<const std::uint8_t> bytes, WavData& out, std::string& error);

/// Encodes interleaved samples as a canonical 44-byte-header WAV file (PCM 16-bit or IEEE
/// float 32-bit, whichever the clip holds).
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);

}  // namespace engine::audio::internal
