#include "engine/audio/internal/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/random.h"

namespace engine::audio::internal {
namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
// A mode is cut off once it is 80 dB below its strike: inaudible, and it bounds the work.
constexpr float MODE_FLOOR = 1e-4f;

// The strongest ringing modes of a small struck metal disc: frequency, level against the
// loudest, and ring time against the 9 kHz one (higher modes die faster).
constexpr Mode METAL_MODES[] = {
    {5300.0f, 0.25f, 1.3f},
    {9000.0f, 1.0f, 1.0f},
    {12600.0f, 0.35f, 0.7f},
    {16000.0f, 0.8f, 0.55f},
};
constexpr float STRIKE_CLICK_SECONDS = 0.0015f;

}  // namespace

void AddMode(std::vector<float>& buffer, int rate, int start, const Mode& mode, bool wrap) {
    const int size = static_cast<int>(buffer.size());
    if (size == 0 || mode.amplitude == 0.0f || mode.decay <= 0.0f)
        return;
    if (mode.frequency >= 0.5f * static_cast<float>(rate))
        return;  // would alias
    const float ringSamples = mode.decay * static_cast<float>(rate);
    int length = static_cast<int>(std::ceil(-std::log(MODE_FLOOR) * ringSamples));
    length = std::min(length, wrap ? size : size - start);
    // A rotating phasor instead of a sin per sample: the modes of a long sound are many.
    const float w = TWO_PI * mode.frequency / static_cast<float>(rate);
    const float c = std::cos(w);
    const float s = std::sin(w);
    const float fall = std::exp(-1.0f / ringSamples);
    float sine = 0.0f;
    float cosine = 1.0f;
    float level = mode.amplitude;
    int index = ((start % size) + size) % size;
    for (int n = 0; n < length; ++n) {
        buffer[static_cast<std::size_t>(index)] += level * sine;
        const float nextSine = sine * c + cosine * s;
        cosine = cosine * c - sine * s;
        sine = nextSine;
        level *= fall;
        if (++index == size) {
            if (!wrap)
                break;
            index = 0;
        }
    }
}

void AddMetalStrike(std::vector<float>& buffer, int rate, int start, float amplitude, float decay,
                    float brightness, bool wrap) {
    for (const Mode& m : METAL_MODES) {
        // The high modes take more of a harder, brighter strike.
        const float tilt = m.frequency > 10000.0f ? 0.4f + 0.6f * brightness : 1.0f;
        const Mode struck{m.frequency * core::Random::Range(0.97f, 1.03f),
                          amplitude * m.amplitude * tilt * core::Random::Range(0.8f, 1.2f),
                          decay * m.decay * core::Random::Range(0.85f, 1.15f)};
        AddMode(buffer, rate, start, struck, wrap);
    }
    const int size = static_cast<int>(buffer.size());
    const int click = static_cast<int>(STRIKE_CLICK_SECONDS * static_cast<float>(rate));
    for (int n = 0; n < click; ++n) {
        int index = start + n;
        if (index >= size) {
            if (!wrap)
                break;
            index %= size;
        }
        const float envelope = std::exp(-4.0f * static_cast<float>(n) / static_cast<float>(click));
        buffer[static_cast<std::size_t>(index)] +=
            0.3f * amplitude * envelope * core::Random::Range(-1.0f, 1.0f);
    }
}

std::vector<float> Noise(int count) {
    std::vector<float> out(static_cast<std::size_t>(std::max(count, 0)));
    for (float& v : out) v = core::Random::Range(-1.0f, 1.0f);
    return out;
}

Biquad::Biquad(float b0_, float b1_, float b2_, float a0, float a1_, float a2_)
    : b0(b0_ / a0), b1(b1_ / a0), b2(b2_ / a0), a1(a1_ / a0), a2(a2_ / a0) {}

Biquad Biquad::LowPass(int rate, float frequency, float q) {
    const float w = TWO_PI * frequency / static_cast<float>(rate);
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighPass(int rate, float frequency, float q) {
    const float w = TWO_PI * frequency / static_cast<float>(rate);
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(int rate, float frequency, float q) {
    const float w = TWO_PI * frequency / static_cast<float>(rate);
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::Process(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void Biquad::Apply(std::vector<float>& buffer, bool periodic) {
    if (periodic) {
        // The first pass only brings the filter to the state the loop's end leaves it in.
        for (float v : buffer) Process(v);
    }
    for (float& v : buffer) v = Process(v);
}

void Normalize(std::vector<float>& buffer, float peak) {
    float largest = 0.0f;
    for (float v : buffer) largest = std::max(largest, std::fabs(v));
    if (largest <= 0.0f)
        return;
    const float scale = peak / largest;
    for (float& v : buffer) v *= scale;
}

void FadeEdges(std::vector<float>& buffer, int rate, float inSeconds, float outSeconds) {
    const int size = static_cast<int>(buffer.size());
    const int in = std::min(size, static_cast<int>(inSeconds * static_cast<float>(rate)));
    const int out = std::min(size, static_cast<int>(outSeconds * static_cast<float>(rate)));
    for (int n = 0; n < in; ++n) {
        buffer[static_cast<std::size_t>(n)] *= static_cast<float>(n) / static_cast<float>(in);
    }
    for (int n = 0; n < out; ++n) {
        buffer[static_cast<std::size_t>(size - 1 - n)] *=
            static_cast<float>(n) / static_cast<float>(out);
    }
}

void ApplyGrain(std::vector<float>& buffer, int rate, float grainSeconds, float low,
                bool periodic) {
    ApplyGrain(buffer, rate, grainSeconds, low, periodic,
               [](float lo, float hi) { return core::Random::Range(lo, hi); });
}

void ApplyGrain(std::vector<float>& buffer, int rate, float grainSeconds, float low, bool periodic,
                const std::function<float(float, float)>& drawLevel) {
    const int size = static_cast<int>(buffer.size());
    const int grain = std::max(1, static_cast<int>(grainSeconds * static_cast<float>(rate)));
    const int count = std::max(1, (size + grain - 1) / grain);
    std::vector<float> targets(static_cast<std::size_t>(count));
    for (float& t : targets) t = drawLevel(low, 1.0f);
    // Eased towards each grain's target by a one-pole smoother one grain long.
    const float ease = 1.0f - std::exp(-3.0f / static_cast<float>(grain));
    float level = targets.front();
    if (periodic) {
        for (int n = 0; n < size; ++n)
            level += (targets[static_cast<std::size_t>(n / grain)] - level) * ease;
    }
    for (int n = 0; n < size; ++n) {
        level += (targets[static_cast<std::size_t>(n / grain)] - level) * ease;
        buffer[static_cast<std::size_t>(n)] *= level;
    }
}

}  // namespace engine::audio::internal
