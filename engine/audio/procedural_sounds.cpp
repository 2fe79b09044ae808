#include "engine/audio/procedural_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/internal/synth.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine::audio {
namespace {

using internal::Biquad;
constexpr int RATE = ProceduralSounds::SAMPLE_RATE;
constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// Peak level of each strength: a strike of level 4 is about 13 dB over one of level 1.
constexpr float TINK_PEAK[] = {0.2f, 0.4f, 0.65f, 0.9f};
constexpr float FLICK_PEAK[] = {0.35f, 0.5f, 0.7f, 0.9f};

int Samples(float seconds) {
    return static_cast<int>(seconds * static_cast<float>(RATE));
}

int CheckedLevel(int level, const char* what) {
    const int clamped = std::clamp(level, ProceduralSounds::MIN_LEVEL, ProceduralSounds::MAX_LEVEL);
    if (clamped != level) {
        core::LogWarning(std::string("ProceduralSounds: ") + what + " level " +
                         std::to_string(level) + " is not 1 to 4; made level " +
                         std::to_string(clamped));
    }
    return clamped;
}

AudioClipRef Make(std::string name, std::vector<float> samples) {
    return AudioClip::FromFloat("generated." + std::move(name), std::move(samples), RATE);
}

// Strikes at a rate that changes over the buffer: rate(t) strikes a second for t in
// [0, until), each ringing for a fraction of its interval so the strikes stay apart.
template <typename RateOf, typename LevelOf>
void AddStrikeTrain(std::vector<float>& buffer, float until, RateOf rateOf, LevelOf levelOf,
                    float brightness) {
    float phase = 1.0f;  // strike at once
    const int end = std::min(static_cast<int>(buffer.size()), Samples(until));
    for (int n = 0; n < end; ++n) {
        const float t = static_cast<float>(n) / RATE;
        const float rate = rateOf(t);
        phase += rate / RATE;
        if (phase >= 1.0f) {
            phase -= std::floor(phase);
            const float level = levelOf(t) * core::Random::Range(0.7f, 1.0f);
            internal::AddMetalStrike(buffer, RATE, n, level, 0.3f / rate, brightness, false);
        }
    }
}

}  // namespace

AudioClipRef ProceduralSounds::Tink(int level) {
    level = CheckedLevel(level, "Tink");
    const float strength = static_cast<float>(level - 1) / (MAX_LEVEL - MIN_LEVEL);
    std::vector<float> s(static_cast<std::size_t>(Samples(0.45f + 0.1f * level)));
    internal::AddMetalStrike(s, RATE, 0, 1.0f, 0.06f + 0.04f * level, strength, false);
    internal::Normalize(s, TINK_PEAK[level - 1]);
    internal::FadeEdges(s, RATE, 0.0f, 0.005f);
    return Make("tink." + std::to_string(level), std::move(s));
}

AudioClipRef ProceduralSounds::Flick(int level) {
    level = CheckedLevel(level, "Flick");
    const float strength = static_cast<float>(level - 1) / (MAX_LEVEL - MIN_LEVEL);
    std::vector<float> s(static_cast<std::size_t>(Samples(0.35f + 0.15f * level)));
    // The thwip of the thumbnail leaving the rim: a few milliseconds of mid-band noise.
    std::vector<float> thwip = internal::Noise(Samples(0.012f));
    Biquad::BandPass(RATE, 2500.0f, 1.0f).Apply(thwip, false);
    for (std::size_t n = 0; n < thwip.size(); ++n) {
        const float t = static_cast<float>(n) / RATE;
        s[n] += 1.5f * std::min(t / 0.001f, 1.0f) * std::exp(-t / 0.003f) * thwip[n];
    }
    internal::AddMetalStrike(s, RATE, Samples(0.003f), 0.6f + 0.3f * strength,
                             0.15f + 0.08f * level, strength, false);
    internal::Normalize(s, FLICK_PEAK[level - 1]);
    internal::FadeEdges(s, RATE, 0.0f, 0.01f);
    return Make("flick." + std::to_string(level), std::move(s));
}

AudioClipRef ProceduralSounds::SpinRattle(float ticksPerSecond) {
    const float rate =
        std::isfinite(ticksPerSecond) ? std::clamp(ticksPerSecond, 2.0f, 200.0f) : 24.0f;
    // A whole number of strikes fills the loop, so the rhythm runs on across the seam.
    const int ticks = std::max(2, static_cast<int>(std::lround(rate)));
    const float period = static_cast<float>(RATE) / rate;
    const int size = static_cast<int>(std::lround(period * static_cast<float>(ticks)));
    std::vector<float> s(static_cast<std::size_t>(size));
    for (int i = 0; i < ticks; ++i) {
        const float jitter = core::Random::Range(-0.08f, 0.08f) * period;
        const int start = static_cast<int>(std::lround(static_cast<float>(i) * period + jitter));
        internal::AddMetalStrike(s, RATE, (start + size) % size, core::Random::Range(0.6f, 1.0f),
                                 0.35f * period / RATE, 0.3f, true);
    }
    std::vector<float> rumble = internal::Noise(size);
    Biquad::LowPass(RATE, 400.0f, 0.7f).Apply(rumble, true);
    for (int n = 0; n < size; ++n)
        s[static_cast<std::size_t>(n)] += 0.4f * rumble[static_cast<std::size_t>(n)];
    internal::Normalize(s, 0.5f);
    return Make("rattle." + std::to_string(static_cast<int>(std::lround(rate))), std::move(s));
}

AudioClipRef ProceduralSounds::AirWhir() {
    const int size = Samples(2.0f);
    std::vector<float> low = internal::Noise(size);
    Biquad::BandPass(RATE, 800.0f, 0.8f).Apply(low, true);
    std::vector<float> high = internal::Noise(size);
    Biquad::BandPass(RATE, 3000.0f, 1.2f).Apply(high, true);
    // The flutter of a turning disc: a whole number of cycles per loop keeps the seam.
    constexpr float FLUTTER_CYCLES = 24.0f;
    std::vector<float> s(static_cast<std::size_t>(size));
    for (int n = 0; n < size; ++n) {
        const float flutter =
            0.65f + 0.35f * std::sin(TWO_PI * FLUTTER_CYCLES * static_cast<float>(n) /
                                     static_cast<float>(size));
        const auto i = static_cast<std::size_t>(n);
        s[i] = flutter * (low[i] + 0.3f * high[i]);
    }
    internal::Normalize(s, 0.5f);
    return Make("whir", std::move(s));
}

AudioClipRef ProceduralSounds::Wobble() {
    // The strike rate of a disc rolling round its rim grows without bound as it settles
    // (rate ~ (T - t)^-k); it is capped where the offset keeps it, about 70 a second.
    constexpr float DURATION = 1.6f;
    std::vector<float> s(static_cast<std::size_t>(Samples(DURATION + 0.1f)));
    AddStrikeTrain(
        s, DURATION,
        [](float t) { return 7.0f * std::pow((DURATION - t) / DURATION + 0.02f, -0.6f); },
        [](float t) { return 1.0f - 0.3f * t / DURATION; }, 0.4f);
    internal::Normalize(s, 0.6f);
    internal::FadeEdges(s, RATE, 0.0f, 0.01f);
    return Make("wobble", std::move(s));
}

AudioClipRef ProceduralSounds::Slide() {
    const int size = Samples(0.7f);
    std::vector<float> s = internal::Noise(size);
    Biquad::BandPass(RATE, 4200.0f, 1.5f).Apply(s, false);
    internal::ApplyGrain(s, RATE, 0.005f, 0.3f, false);
    for (int n = 0; n < size; ++n) {
        const float t = static_cast<float>(n) / RATE;
        s[static_cast<std::size_t>(n)] *= std::min(t / 0.01f, 1.0f) * std::exp(-t / 0.2f);
    }
    internal::Normalize(s, 0.45f);
    internal::FadeEdges(s, RATE, 0.0f, 0.05f);
    return Make("slide", std::move(s));
}

AudioClipRef ProceduralSounds::SlideLoop() {
    const int size = Samples(2.0f);
    std::vector<float> s = internal::Noise(size);
    Biquad::BandPass(RATE, 3500.0f, 1.2f).Apply(s, true);
    internal::ApplyGrain(s, RATE, 0.006f, 0.4f, true);
    internal::Normalize(s, 0.4f);
    return Make("slideLoop", std::move(s));
}

AudioClipRef ProceduralSounds::Fizzle() {
    constexpr float DURATION = 0.4f;
    std::vector<float> s(static_cast<std::size_t>(Samples(DURATION + 0.1f)));
    AddStrikeTrain(
        s, DURATION, [](float t) { return 90.0f + 170.0f * t / DURATION; },
        [](float t) { return 1.0f - t / DURATION; }, 0.6f);
    std::vector<float> hiss = internal::Noise(static_cast<int>(s.size()));
    Biquad::BandPass(RATE, 6000.0f, 1.0f).Apply(hiss, false);
    for (std::size_t n = 0; n < s.size(); ++n) {
        const float t = static_cast<float>(n) / RATE;
        s[n] += 0.1f * std::max(0.0f, 1.0f - t / DURATION) * hiss[n];
    }
    internal::Normalize(s, 0.35f);
    internal::FadeEdges(s, RATE, 0.0f, 0.01f);
    return Make("fizzle", std::move(s));
}

AudioClipRef ProceduralSounds::Plop() {
    const int size = Samples(0.3f);
    std::vector<float> s(static_cast<std::size_t>(size));
    // The thud: a low sine falling in pitch as the surface gives, over a burst of dull noise.
    std::vector<float> dull = internal::Noise(Samples(0.02f));
    Biquad::LowPass(RATE, 1000.0f, 0.7f).Apply(dull, false);
    float phase = 0.0f;
    for (int n = 0; n < size; ++n) {
        const float t = static_cast<float>(n) / RATE;
        const float frequency = 110.0f + 70.0f * std::exp(-t / 0.03f);
        phase += TWO_PI * frequency / RATE;
        const float envelope = std::min(t / 0.002f, 1.0f) * std::exp(-t / 0.035f);
        float v = envelope * std::sin(phase);
        if (n < static_cast<int>(dull.size()))
            v += 0.5f * std::exp(-t / 0.005f) * dull[static_cast<std::size_t>(n)];
        s[static_cast<std::size_t>(n)] = v;
    }
    internal::AddMetalStrike(s, RATE, 0, 0.12f, 0.05f, 0.0f, false);
    internal::Normalize(s, 0.6f);
    internal::FadeEdges(s, RATE, 0.0f, 0.01f);
    return Make("plop", std::move(s));
}

AudioClipRef ProceduralSounds::ReverbTail() {
    constexpr float DURATION = 3.0f;
    constexpr float T60 = 2.6f;  // seconds to fall by 60 dB, a large hall
    const int size = Samples(DURATION);
    std::vector<float> s = internal::Noise(size);
    Biquad::LowPass(RATE, 5000.0f, 0.7f).Apply(s, false);
    const float tau = T60 / std::log(1000.0f);
    for (int n = 0; n < size; ++n) {
        const float t = static_cast<float>(n) / RATE;
        s[static_cast<std::size_t>(n)] *= 0.3f * std::min(t / 0.04f, 1.0f) * std::exp(-t / tau);
    }
    // A shimmer of long inharmonic modes gives the tail a pitchless ring.
    for (int i = 0; i < 12; ++i) {
        const internal::Mode mode{core::Random::Range(300.0f, 5000.0f),
                                  core::Random::Range(0.02f, 0.06f),
                                  core::Random::Range(0.3f, 0.8f)};
        internal::AddMode(s, RATE, Samples(core::Random::Range(0.0f, 0.05f)), mode, false);
    }
    internal::Normalize(s, 0.5f);
    internal::FadeEdges(s, RATE, 0.005f, 0.1f);
    return Make("reverbTail", std::move(s));
}

}  // namespace engine::audio
