#pragma once
// A loopback audio system per test, a captured log, and the measures the audio tests read
// rendered sound with.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace engine::audio::testing {

constexpr int RATE = 48000;

inline AudioSettings LoopbackSettings(int maxVoices = 16) {
    AudioSettings s;
    s.output = AudioOutput::LOOPBACK;
    s.sampleRate = RATE;
    s.maxVoices = maxVoices;
    return s;
}

/// A mono sine of seconds at RATE. With a whole number of cycles it loops without a seam.
inline AudioClipRef Tone(float frequency, float seconds, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<std::size_t>(seconds * RATE));
    for (std::size_t n = 0; n < s.size(); ++n) {
        s[n] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency *
                                    static_cast<float>(n) / RATE);
    }
    return AudioClip::FromFloat("tone", std::move(s), RATE);
}

/// Root mean square of the left channel of interleaved stereo.
inline float Rms(std::span<const float> stereo) {
    double sum = 0.0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) sum += double(stereo[2 * i]) * stereo[2 * i];
    return frames == 0 ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(frames)));
}

inline float Peak(std::span<const float> samples) {
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

/// Frequency of a steady tone in the left channel, from its zero crossings.
inline float ToneFrequency(std::span<const float> stereo) {
    int crossings = 0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 1; i < frames; ++i) {
        if ((stereo[2 * (i - 1)] < 0.0f) != (stereo[2 * i] < 0.0f))
            ++crossings;
    }
    return static_cast<float>(crossings) / 2.0f / (static_cast<float>(frames) / RATE);
}

class AudioTest : public ::testing::Test {
  protected:
    /// Declared before the system so it also records what the system writes as it closes.
    core::LogCapture log;
    AudioSystem system{LoopbackSettings()};

    /// Renders seconds of output and returns a copy.
    std::vector<float> RenderSeconds(float seconds) {
        const std::span<const float> out = system.Render(static_cast<int>(seconds * RATE));
        return {out.begin(), out.end()};
    }
};

}  // namespace engine::audio::testing
