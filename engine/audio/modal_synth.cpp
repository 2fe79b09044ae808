#include "engine/audio/modal_synth.h"

// [SECTION] Constants: plate modes, damping, levels
// [SECTION] Deterministic noise and small signal helpers
// [SECTION] Modes of a coin
// [SECTION] The strike
// [SECTION] Clip generators
// [SECTION] Reference coins and metals

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/internal/synth.h"
#include "engine/core/log.h"

namespace engine::audio {
namespace {

using internal::Biquad;
constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2.0f * PI;

// --- [SECTION] Constants: plate modes, damping, levels ---

struct PlateMode {
    int diameters;
    int circles;
    float lambda2;  // omega a^2 sqrt(rho h / D) of a free circular plate, nu about 0.33
    float weight;   // excitation of a strike near the rim, against the (2,0) mode
};
// The free circular plate's eigenvalues (Leissa, "Vibration of Plates", free edge, nu = 1/3).
// Modes with nodal diameters excite most from the rim, where coins strike; the axisymmetric
// (0,1) is strong too, which gives the quarter its second line near 16 kHz.
constexpr PlateMode FREE_PLATE_MODES[] = {
    {2, 0, 5.253f, 1.0f}, {0, 1, 9.084f, 0.8f}, {3, 0, 12.23f, 0.5f},  {1, 1, 20.52f, 0.3f},
    {4, 0, 21.6f, 0.3f},  {5, 0, 33.1f, 0.18f}, {2, 1, 35.25f, 0.16f}, {0, 2, 38.55f, 0.22f},
    {6, 0, 46.8f, 0.1f},  {3, 1, 52.91f, 0.1f}, {1, 2, 59.86f, 0.08f}, {0, 3, 87.8f, 0.06f},
};
// Without a mass, the bending plate is this share of the rim thickness: the field of a struck
// coin lies below its raised rim (a quarter's and a nickel's masses give 0.79 and 0.81).
constexpr float FIELD_THICKNESS_SHARE = 0.8f;
// A mass-derived plate stays within this share of the rim thickness, so a bad mass cannot
// move the ring by octaves.
constexpr float MIN_FIELD_THICKNESS_SHARE = 0.55f;
// Sound radiated into the air takes energy from every mode: a few per second for a
// centimetre-sized disc, small beside the floor's drain but what ends a free ring.
constexpr float AIR_DAMPING_PER_SECOND = 3.0f;
// A real coin is not quite symmetric, so each mode with nodal diameters is a pair a few
// tenths of a per cent apart; the two beat, which is the shimmer of a ringing coin.
constexpr float DOUBLET_SPLIT = 0.003f;
// Level of the loudest strike (strength 1) before the soft limit: a hard throw onto glass
// peaks near full scale, the same strike on wood about a third as high.
constexpr float OUTPUT_GAIN = 0.5f;
// The loops the coin body scales by speed: the whir sits under the impacts at full speed.
constexpr float WHIR_PEAK = 0.35f;
// The thumbnail against the rim at launch: about as hard a contact as wood.
constexpr float FLICK_CONTACT_SECONDS = 1.0e-4f;
// Contact length grows as the strike softens: Hertz contact time goes as v^(-1/5).
constexpr float HERTZ_EXPONENT = -0.2f;
// A clip ends when its slowest mode is 60 dB down, within these bounds.
constexpr float MIN_CLIP_SECONDS = 0.08f;
constexpr float MAX_CLIP_SECONDS = 2.5f;
constexpr float T60_PER_RATE = 6.91f;  // ln(1000)

// --- [SECTION] Deterministic noise and small signal helpers ---

std::uint64_t Fnv(std::uint64_t h, std::string_view text) {
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// White noise from a counter hash (splitmix64): a fixed signal per seed, not a random draw,
// so a clip is a function of its parameters (see the header).
class HashNoise {
  public:
    explicit HashNoise(std::uint64_t seed) : state(seed) {}
    static HashNoise For(const CoinShape& coin, const FloorAcoustics* floor, const char* kind,
                         int variant) {
        std::uint64_t h = Fnv(14695981039346656037ull, coin.id);
        if (floor)
            h = Fnv(h, floor->name);
        h = Fnv(h, kind);
        h = Fnv(h, std::to_string(variant));
        return HashNoise(h);
    }
    std::uint64_t NextBits() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// In [-1, 1].
    float Next() { return static_cast<float>(NextBits() >> 40) / 8388607.5f - 1.0f; }
    /// In [lo, hi].
    float Range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Next() + 1.0f); }

  private:
    std::uint64_t state;
};

std::vector<float> Noise(HashNoise& noise, int count) {
    std::vector<float> out(static_cast<std::size_t>(std::max(count, 0)));
    for (float& v : out) v = noise.Next();
    return out;
}

int Samples(float seconds, int rate) {
    return std::max(1, static_cast<int>(seconds * static_cast<float>(rate)));
}

// Soft limit above 0.8 so a pile-up of strikes never clips hard, and the 16-bit clip.
AudioClipRef Finish(std::string name, std::vector<float>& samples, int rate, float fadeOut) {
    internal::FadeEdges(samples, rate, 0.0f, fadeOut);
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float v = std::isfinite(samples[i]) ? samples[i] : 0.0f;
        const float a = std::fabs(v);
        if (a > 0.8f)
            v = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), v);
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    return AudioClip::FromPcm16(std::move(name), std::move(pcm), rate);
}

std::string ClipName(const CoinShape& coin, const FloorAcoustics* floor, const std::string& kind) {
    std::string name = "modal." + (coin.id.empty() ? std::string("coin") : coin.id);
    if (floor)
        name += "." + floor->name;
    return name + "." + kind;
}

std::string Decimal(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

// A floor's values as the generators need them: a value that is not a finite positive number
// (a level may be 0) is logged and replaced by the default floor's, so bad data makes an
// ordinary sound instead of a silent or broken one.
FloorAcoustics Sane(const FloorAcoustics& floor) {
    const FloorAcoustics fallback;
    FloorAcoustics sane = floor;
    const auto fix = [&](float& value, float def, bool zeroAllowed, const char* what) {
        if (std::isfinite(value) && (value > 0.0f || (zeroAllowed && value == 0.0f)))
            return;
        core::LogWarning("ModalSynth: floor '" + floor.name + "' has " + what + " " +
                         std::to_string(value) + "; using " + std::to_string(def));
        value = def;
    };
    fix(sane.contactSeconds, fallback.contactSeconds, false, "contact length");
    fix(sane.dampingPerSecond, fallback.dampingPerSecond, true, "damping");
    fix(sane.thumpHz, fallback.thumpHz, false, "thump frequency");
    fix(sane.thumpSeconds, fallback.thumpSeconds, false, "thump length");
    fix(sane.thumpLevel, fallback.thumpLevel, true, "thump level");
    fix(sane.slideHz, fallback.slideHz, false, "slide frequency");
    fix(sane.slideHiss, fallback.slideHiss, true, "slide hiss");
    return sane;
}

// A strength in [0, 1]; not a number counts as 0.
float Strength(float s) {
    return std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 0.0f;
}

// --- [SECTION] The strike ---

// How one contact excites the coin.
struct Strike {
    float amplitude;       // OUTPUT_GAIN scaled by the strike's strength
    float contactSeconds;  // length of the contact force
    float extraDamping;    // decay rate the floor adds, per second
    float faceShare;       // 0: the rim strikes; 1: the coin lands flat
};

// Spectrum of the contact force at f: a pulse of length tau passes what lies below about
// 1/(2 tau) and falls as f^-2 above (the envelope of a half-sine pulse's spectrum).
float ContactSpectrum(float frequency, float contactSeconds) {
    const float x = 2.0f * frequency * contactSeconds;
    return 1.0f / std::sqrt(1.0f + x * x * x * x);
}

// The peak level a strike gives a mode.
float Excitation(const DiscMode& m, const Strike& strike) {
    // The rim strike favours the modes with nodal diameters; a flat landing hits the whole
    // face at once, which favours the axisymmetric ones.
    const float place =
        m.diameters == 0 ? 0.6f + 0.8f * strike.faceShare : 1.2f - 0.5f * strike.faceShare;
    return strike.amplitude * m.weight * place *
           ContactSpectrum(m.frequencyHz, strike.contactSeconds);
}

// Adds the coin's ringing after a strike at sample start. Each mode with nodal diameters
// rings as its pair, split apart by split.
void AddCoinRing(std::vector<float>& buffer, int rate, int start,
                 const std::vector<DiscMode>& modes, const Strike& strike, float split,
                 bool wrap) {
    for (const DiscMode& m : modes) {
        const float level = Excitation(m, strike);
        const float decay = m.decayPerSecond + strike.extraDamping;
        if (level < 1e-5f)
            continue;
        if (m.diameters == 0) {
            internal::AddMode(buffer, rate, start, {m.frequencyHz, level, 1.0f / decay}, wrap);
        } else {
            internal::AddMode(buffer, rate, start,
                              {m.frequencyHz * (1.0f - split), 0.5f * level, 1.0f / decay}, wrap);
            internal::AddMode(buffer, rate, start,
                              {m.frequencyHz * (1.0f + split), 0.5f * level, 1.0f / decay}, wrap);
        }
    }
}

// Adds the coin's ringing after many strikes that share one contact and damping and differ
// only in level: impulses holds each strike's level at its sample. Each mode is a two-pole
// resonator run once over the buffer, driven by all the strikes at once, instead of one
// decaying sine per strike and mode (the scrape of a slide has hundreds of strikes). With
// wrap the resonators run over the buffer twice and keep the second pass, so a loop starts
// in the state its end leaves.
void AddRingTrain(std::vector<float>& buffer, int rate, const std::vector<float>& impulses,
                  const std::vector<DiscMode>& modes, const Strike& shape, bool wrap) {
    const std::size_t size = buffer.size();
    for (const DiscMode& m : modes) {
        const double level = Excitation(m, shape);
        if (level < 1e-6)
            continue;
        const double r = std::exp(-(m.decayPerSecond + shape.extraDamping) / rate);
        const int lines = m.diameters == 0 ? 1 : 2;
        for (int line = 0; line < lines; ++line) {
            const float detune =
                lines == 1 ? 1.0f : (line == 0 ? 1.0f - DOUBLET_SPLIT : 1.0f + DOUBLET_SPLIT);
            const double w = TWO_PI * m.frequencyHz * detune / rate;
            const double a1 = 2.0 * r * std::cos(w);
            const double a2 = -r * r;
            // h[n] = level r^n sin(w n): the impulse enters one sample late, scaled by r sin w.
            const double gain = level / lines * r * std::sin(w);
            double y1 = 0.0;
            double y2 = 0.0;
            double x1 = 0.0;
            for (int pass = wrap ? 0 : 1; pass < 2; ++pass) {
                for (std::size_t n = 0; n < size; ++n) {
                    const double y = a1 * y1 + a2 * y2 + gain * x1;
                    x1 = impulses[n];
                    y2 = y1;
                    y1 = y;
                    if (pass == 1)
                        buffer[n] += static_cast<float>(y);
                }
            }
        }
    }
}

// The contact force itself, heard as a click (a half-sine pulse), and the floor's resonance.
void AddContact(std::vector<float>& buffer, int rate, int start, const FloorAcoustics& floor,
                const Strike& strike, float thumpShare, bool wrap) {
    const int size = static_cast<int>(buffer.size());
    const int pulse = std::max(2, Samples(strike.contactSeconds, rate));
    const float clickLevel = 0.25f * strike.amplitude;
    for (int n = 0; n < pulse; ++n) {
        int index = start + n;
        if (index >= size) {
            if (!wrap)
                break;
            index %= size;
        }
        buffer[static_cast<std::size_t>(index)] +=
            clickLevel * std::sin(PI * static_cast<float>(n) / static_cast<float>(pulse));
    }
    internal::AddMode(
        buffer, rate, start,
        {floor.thumpHz, strike.amplitude * floor.thumpLevel * thumpShare, floor.thumpSeconds},
        wrap);
}

// Strength in [0, 1] to the strike's level and contact length on floor.
Strike StrikeOf(float strength, float contactSeconds, float extraDamping, float faceShare) {
    const float s = 0.1f + 0.9f * Strength(strength);
    return Strike{OUTPUT_GAIN * s, contactSeconds * std::pow(s / 0.5f, HERTZ_EXPONENT),
                  extraDamping, faceShare};
}

// The slowest decay among the modes a strike makes audible (the floor's thump when none).
float SlowestDecay(const std::vector<DiscMode>& modes, const Strike& strike,
                   const FloorAcoustics& floor) {
    float slowest = 1.0f / std::max(floor.thumpSeconds, 1e-3f);
    for (const DiscMode& m : modes) {
        if (Excitation(m, strike) >= 1e-3f * strike.amplitude)
            slowest = std::min(slowest, m.decayPerSecond + strike.extraDamping);
    }
    return slowest;
}

float ClipSecondsFor(float slowestDecay, float extra) {
    return std::clamp(T60_PER_RATE / slowestDecay + extra, MIN_CLIP_SECONDS, MAX_CLIP_SECONDS);
}

// Strikes at a rate that changes over [0, until): the rattle of a wobble or a fizzle.
template <typename RateOf, typename StrikeAt>
void AddStrikeTrain(std::vector<float>& buffer, int rate, float until,
                    const std::vector<DiscMode>& modes, const FloorAcoustics& floor,
                    HashNoise& noise, RateOf rateOf, StrikeAt strikeAt) {
    float phase = 1.0f;  // strike at once
    const int end = std::min(static_cast<int>(buffer.size()), Samples(until, rate));
    for (int n = 0; n < end; ++n) {
        const float t = static_cast<float>(n) / static_cast<float>(rate);
        phase += rateOf(t) / static_cast<float>(rate);
        if (phase < 1.0f)
            continue;
        phase -= std::floor(phase);
        Strike strike = strikeAt(t);
        strike.amplitude *= noise.Range(0.7f, 1.0f);
        AddCoinRing(buffer, rate, n, modes, strike, DOUBLET_SPLIT, false);
        AddContact(buffer, rate, n, floor, strike, 0.5f, false);
    }
}

}  // namespace

// --- [SECTION] Modes of a coin ---

float ModalSynth::BendingThickness(const CoinShape& coin) {
    const float rim = coin.thicknessM;
    const float radius = 0.5f * coin.diameterM;
    const float hole = 0.5f * coin.holeDiameterM;
    const float area = PI * (radius * radius - hole * hole);
    if (coin.massKg > 0.0f && coin.material.densityKgM3 > 0.0f && area > 0.0f) {
        const float uniform = coin.massKg / (coin.material.densityKgM3 * area);
        if (rim <= 0.0f)
            return uniform;
        return std::clamp(uniform, MIN_FIELD_THICKNESS_SHARE * rim, rim);
    }
    return FIELD_THICKNESS_SHARE * rim;
}

std::vector<DiscMode> ModalSynth::Modes(const CoinShape& coin, int sampleRate) {
    std::vector<DiscMode> modes;
    const CoinMaterial& m = coin.material;
    const float h = BendingThickness(coin);
    const float a = 0.5f * coin.diameterM;
    const float nu2 = m.poissonRatio * m.poissonRatio;
    if (!(h > 0.0f && a > 0.0f && m.youngsModulusPa > 0.0f && m.densityKgM3 > 0.0f && nu2 < 1.0f))
        return modes;
    // sqrt(D / (rho h)) / a^2 with D = E h^3 / (12 (1 - nu^2)).
    const float stiffness =
        h / (a * a) * std::sqrt(m.youngsModulusPa / (12.0f * m.densityKgM3 * (1.0f - nu2)));
    // A centre hole frees the middle: the axisymmetric modes, which bend it most, fall; the
    // modes with nodal diameters, which hardly move it, stay (an approximation that holds
    // for the holes of coins, under a third of the diameter).
    const float holeRatio = coin.holeDiameterM > 0.0f ? coin.holeDiameterM / coin.diameterM : 0.0f;
    const float nyquist = 0.5f * static_cast<float>(sampleRate);
    for (const PlateMode& p : FREE_PLATE_MODES) {
        float f = p.lambda2 / TWO_PI * stiffness;
        if (holeRatio > 0.0f)
            f *= p.diameters == 0 ? 1.0f - 0.6f * holeRatio : 1.0f - 0.1f * holeRatio * holeRatio;
        if (f * (1.0f + DOUBLET_SPLIT) >= nyquist)
            continue;
        modes.push_back(
            {f, p.diameters, p.circles, p.weight, PI * f * m.lossFactor + AIR_DAMPING_PER_SECOND});
    }
    std::sort(modes.begin(), modes.end(),
              [](const DiscMode& x, const DiscMode& y) { return x.frequencyHz < y.frequencyHz; });
    return modes;
}

// --- [SECTION] Clip generators ---

AudioClipRef ModalSynth::Impact(const CoinShape& coin, const FloorAcoustics& givenFloor,
                                float strength, int variant, int sampleRate) {
    const FloorAcoustics floor = Sane(givenFloor);
    HashNoise noise = HashNoise::For(coin, &floor, "impact", variant);
    const std::vector<DiscMode> modes = Modes(coin, sampleRate);
    const float s = Strength(strength) * noise.Range(0.92f, 1.0f);
    // A coin lands on its rim, then on its face: a strong landing rattles a few times, each
    // contact weaker and flatter than the one before.
    const int bounces = 1 + static_cast<int>(2.0f * s + 0.5f);
    Strike strike =
        StrikeOf(s, floor.contactSeconds, floor.dampingPerSecond, noise.Range(0.0f, 0.4f));
    const float seconds = ClipSecondsFor(SlowestDecay(modes, strike, floor), 0.05f) +
                          0.03f * static_cast<float>(bounces);
    std::vector<float> buffer(static_cast<std::size_t>(Samples(seconds, sampleRate)));
    int at = 0;
    for (int b = 0; b < bounces; ++b) {
        AddCoinRing(buffer, sampleRate, at, modes, strike, DOUBLET_SPLIT * noise.Range(0.5f, 1.5f),
                    false);
        AddContact(buffer, sampleRate, at, floor, strike, b == 0 ? 1.0f : 0.5f, false);
        at +=
            Samples(noise.Range(0.006f, 0.02f) * (1.0f - 0.3f * static_cast<float>(b)), sampleRate);
        strike.amplitude *= noise.Range(0.25f, 0.45f);
        strike.faceShare = std::min(1.0f, strike.faceShare + 0.4f);
    }
    return Finish(
        ClipName(coin, &floor, "impact." + Decimal(strength) + "." + std::to_string(variant)),
        buffer, sampleRate, 0.01f);
}

AudioClipRef ModalSynth::Flick(const CoinShape& coin, float strength, int variant, int sampleRate) {
    HashNoise noise = HashNoise::For(coin, nullptr, "flick", variant);
    const std::vector<DiscMode> modes = Modes(coin, sampleRate);
    const float s = Strength(strength) * noise.Range(0.92f, 1.0f);
    // Free in the air, only the metal and the air take the ring's energy.
    const Strike strike = StrikeOf(s, FLICK_CONTACT_SECONDS, 0.0f, 0.0f);
    FloorAcoustics thumb;
    thumb.thumpLevel = 0.0f;
    const float seconds = std::min(1.5f, ClipSecondsFor(SlowestDecay(modes, strike, thumb), 0.02f));
    std::vector<float> buffer(static_cast<std::size_t>(Samples(seconds, sampleRate)));
    // The thwip of the thumbnail leaving the rim: a few milliseconds of mid-band noise.
    std::vector<float> thwip = Noise(noise, Samples(0.012f, sampleRate));
    Biquad::BandPass(sampleRate, 2500.0f, 1.0f).Apply(thwip, false);
    for (std::size_t n = 0; n < thwip.size() && n < buffer.size(); ++n) {
        const float t = static_cast<float>(n) / static_cast<float>(sampleRate);
        buffer[n] +=
            2.0f * strike.amplitude * std::min(t / 0.001f, 1.0f) * std::exp(-t / 0.003f) * thwip[n];
    }
    AddCoinRing(buffer, sampleRate, Samples(0.003f, sampleRate), modes, strike,
                DOUBLET_SPLIT * noise.Range(0.5f, 1.5f), false);
    return Finish(
        ClipName(coin, nullptr, "flick." + Decimal(strength) + "." + std::to_string(variant)),
        buffer, sampleRate, 0.02f);
}

AudioClipRef ModalSynth::Spin(const CoinShape& coin, const FloorAcoustics& givenFloor,
                              float ticksPerSecond, int variant, int sampleRate) {
    const FloorAcoustics floor = Sane(givenFloor);
    HashNoise noise = HashNoise::For(coin, &floor, "spin", variant);
    const std::vector<DiscMode> modes = Modes(coin, sampleRate);
    const float rate =
        std::isfinite(ticksPerSecond) ? std::clamp(ticksPerSecond, 2.0f, 200.0f) : 24.0f;
    // A whole number of strikes fills the loop, so the rhythm runs on across the seam.
    const int ticks = std::max(2, static_cast<int>(std::lround(rate)));
    const float period = static_cast<float>(sampleRate) / rate;
    const int size = static_cast<int>(std::lround(period * static_cast<float>(ticks)));
    std::vector<float> buffer(static_cast<std::size_t>(size));
    // On its edge the coin touches the floor at a point, so the floor drains little of it.
    const float edgeDamping = 0.3f * floor.dampingPerSecond;
    const Strike shape = StrikeOf(0.2f, floor.contactSeconds, edgeDamping, 0.0f);
    std::vector<float> impulses(static_cast<std::size_t>(size));
    for (int i = 0; i < ticks; ++i) {
        const float jitter = noise.Range(-0.08f, 0.08f) * period;
        const int start = static_cast<int>(std::lround(static_cast<float>(i) * period + jitter));
        const float level = noise.Range(0.5f, 1.25f);
        impulses[static_cast<std::size_t>((start + size) % size)] += level;
        Strike tick = shape;
        tick.amplitude *= level;
        AddContact(buffer, sampleRate, (start + size) % size, floor, tick, 0.4f, true);
    }
    AddRingTrain(buffer, sampleRate, impulses, modes, shape, true);
    // The rumble of the rim rolling over the floor's grain.
    std::vector<float> rumble = Noise(noise, size);
    Biquad::LowPass(sampleRate, 2.0f * floor.thumpHz, 0.7f).Apply(rumble, true);
    for (int n = 0; n < size; ++n) {
        buffer[static_cast<std::size_t>(n)] +=
            0.03f * floor.thumpLevel * rumble[static_cast<std::size_t>(n)];
    }
    return Finish(
        ClipName(coin, &floor, "spin." + std::to_string(ticks) + "." + std::to_string(variant)),
        buffer, sampleRate, 0.0f);
}

AudioClipRef ModalSynth::Wobble(const CoinShape& coin, const FloorAcoustics& givenFloor,
                                int variant, int sampleRate) {
    const FloorAcoustics floor = Sane(givenFloor);
    HashNoise noise = HashNoise::For(coin, &floor, "wobble", variant);
    const std::vector<DiscMode> modes = Modes(coin, sampleRate);
    // The strike rate of a disc rolling round its rim grows without bound as it settles
    // (rate ~ (T - t)^-k); it is capped where the offset keeps it, about 70 a second. As it
    // settles, more of the face lies on the floor, which damps it more.
    const float duration = noise.Range(1.4f, 1.8f);
    std::vector<float> buffer(static_cast<std::size_t>(Samples(duration + 0.15f, sampleRate)));
    AddStrikeTrain(
        buffer, sampleRate, duration, modes, floor, noise,
        [duration](float t) { return 7.0f * std::pow((duration - t) / duration + 0.02f, -0.6f); },
        [&floor, duration](float t) {
            const float settled = t / duration;
            return StrikeOf(0.3f - 0.15f * settled, floor.contactSeconds,
                            floor.dampingPerSecond * (0.3f + 0.7f * settled), settled);
        });
    return Finish(ClipName(coin, &floor, "wobble." + std::to_string(variant)), buffer, sampleRate,
                  0.01f);
}

namespace {

// A scrape of the coin over floor: the floor's grain heard as band-passed noise, and the
// coin singing faintly from the small catches of its face.
void AddScrape(std::vector<float>& buffer, int rate, const std::vector<DiscMode>& modes,
               const FloorAcoustics& floor, HashNoise& noise, bool loop) {
    const int size = static_cast<int>(buffer.size());
    std::vector<float> hiss = Noise(noise, size);
    Biquad::BandPass(rate, floor.slideHz, 1.2f).Apply(hiss, loop);
    // The roughness of the scrape: a slowly varying level, a new target every 5 ms.
    internal::ApplyGrain(hiss, rate, 0.005f, 0.35f, loop,
                         [&noise](float lo, float hi) { return noise.Range(lo, hi); });
    for (int n = 0; n < size; ++n) {
        buffer[static_cast<std::size_t>(n)] +=
            0.5f * OUTPUT_GAIN * floor.slideHiss * hiss[static_cast<std::size_t>(n)];
    }
    const int catches =
        static_cast<int>(120.0f * static_cast<float>(size) / static_cast<float>(rate));
    std::vector<float> impulses(buffer.size());
    for (int i = 0; i < catches; ++i) {
        const int at = static_cast<int>(noise.Range(0.0f, 1.0f) * static_cast<float>(size - 1));
        impulses[static_cast<std::size_t>(at)] += noise.Range(0.0f, 1.0f);
    }
    AddRingTrain(buffer, rate, impulses, modes,
                 StrikeOf(0.03f, floor.contactSeconds, floor.dampingPerSecond, 1.0f), loop);
}

}  // namespace

AudioClipRef ModalSynth::Slide(const CoinShape& coin, const FloorAcoustics& givenFloor, int variant,
                               int sampleRate) {
    const FloorAcoustics floor = Sane(givenFloor);
    HashNoise noise = HashNoise::For(coin, &floor, "slide", variant);
    const std::vector<DiscMode> modes = Modes(coin, sampleRate);
    const int size = Samples(0.7f, sampleRate);
    std::vector<float> buffer(static_cast<std::size_t>(size));
    AddScrape(buffer, sampleRate, modes, floor, noise, false);
    const float fade = noise.Range(0.15f, 0.25f);
    for (int n = 0; n < size; ++n) {
        const float t = static_cast<float>(n) / static_cast<float>(sampleRate);
        buffer[static_cast<std::size_t>(n)] *= std::min(t / 0.01f, 1.0f) * std::exp(-t / fade);
    }
    return Finish(ClipName(coin, &floor, "slide." + std::to_string(variant)), buffer, sampleRate,
                  0.05f);
}

AudioClipRef ModalSynth::SlideLoop(const CoinShape& coin, const FloorAcoustics& givenFloor,
                                   int sampleRate) {
    const FloorAcoustics floor = Sane(givenFloor);
    HashNoise noise = HashNoise::For(coin, &floor, "slideLoop", 0);
    const std::vector<DiscMode> modes = Modes(coin, sampleRate);
    std::vector<float> buffer(static_cast<std::size_t>(Samples(2.0f, sampleRate)));
    AddScrape(buffer, sampleRate, modes, floor, noise, true);
    return Finish(ClipName(coin, &floor, "slideLoop"), buffer, sampleRate, 0.0f);
}

AudioClipRef ModalSynth::Fizzle(const CoinShape& coin, const FloorAcoustics& givenFloor,
                                int variant, int sampleRate) {
    const FloorAcoustics floor = Sane(givenFloor);
    HashNoise noise = HashNoise::For(coin, &floor, "fizzle", variant);
    const std::vector<DiscMode> modes = Modes(coin, sampleRate);
    const float duration = noise.Range(0.35f, 0.45f);
    std::vector<float> buffer(static_cast<std::size_t>(Samples(duration + 0.1f, sampleRate)));
    // Nearly flat: the last chatter of the rim, fast and damped by the floor under the face.
    AddStrikeTrain(
        buffer, sampleRate, duration, modes, floor, noise,
        [duration](float t) { return 90.0f + 170.0f * t / duration; },
        [&floor, duration](float t) {
            return StrikeOf(0.12f * (1.0f - t / duration), floor.contactSeconds,
                            floor.dampingPerSecond, 0.8f);
        });
    return Finish(ClipName(coin, &floor, "fizzle." + std::to_string(variant)), buffer, sampleRate,
                  0.01f);
}

AudioClipRef ModalSynth::Plop(const CoinShape& coin, const FloorAcoustics& givenFloor, int variant,
                              int sampleRate) {
    const FloorAcoustics floor = Sane(givenFloor);
    HashNoise noise = HashNoise::For(coin, &floor, "plop", variant);
    const std::vector<DiscMode> modes = Modes(coin, sampleRate);
    // Set down flat and slowly: a long soft contact that hardly reaches the coin's modes, so
    // the floor's thump carries the sound.
    const Strike strike = StrikeOf(noise.Range(0.08f, 0.12f), 4.0f * floor.contactSeconds,
                                   floor.dampingPerSecond, 1.0f);
    const float seconds = std::min(0.6f, ClipSecondsFor(SlowestDecay(modes, strike, floor), 0.05f));
    std::vector<float> buffer(static_cast<std::size_t>(Samples(seconds, sampleRate)));
    AddCoinRing(buffer, sampleRate, 0, modes, strike, DOUBLET_SPLIT, false);
    Strike thump = strike;
    thump.amplitude *= 3.0f;
    AddContact(buffer, sampleRate, 0, floor, thump, 1.0f, false);
    return Finish(ClipName(coin, &floor, "plop." + std::to_string(variant)), buffer, sampleRate,
                  0.01f);
}

AudioClipRef ModalSynth::AirWhir(const CoinShape& coin, int sampleRate) {
    HashNoise noise = HashNoise::For(coin, nullptr, "whir", 0);
    const int size = Samples(2.0f, sampleRate);
    // Vortices shed from the rim: their band moves down as the coin gets bigger.
    const float scale =
        coin.diameterM > 0.0f ? std::sqrt(ReferenceCoin().diameterM / coin.diameterM) : 1.0f;
    std::vector<float> low = Noise(noise, size);
    Biquad::BandPass(sampleRate, 800.0f * scale, 0.8f).Apply(low, true);
    std::vector<float> high = Noise(noise, size);
    Biquad::BandPass(sampleRate, 3000.0f * scale, 1.2f).Apply(high, true);
    // The flutter of a turning disc: a whole number of cycles per loop keeps the seam.
    constexpr float FLUTTER_CYCLES = 24.0f;
    std::vector<float> buffer(static_cast<std::size_t>(size));
    for (int n = 0; n < size; ++n) {
        const float flutter =
            0.65f + 0.35f * std::sin(TWO_PI * FLUTTER_CYCLES * static_cast<float>(n) /
                                     static_cast<float>(size));
        const auto i = static_cast<std::size_t>(n);
        buffer[i] = flutter * (low[i] + 0.3f * high[i]);
    }
    internal::Normalize(buffer, WHIR_PEAK);
    return Finish(ClipName(coin, nullptr, "whir"), buffer, sampleRate, 0.0f);
}

AudioClipRef ModalSynth::ReverbTail(const CoinShape& coin, int sampleRate) {
    HashNoise noise = HashNoise::For(coin, nullptr, "reverbTail", 0);
    constexpr float DURATION = 3.0f;
    constexpr float T60 = 2.6f;  // seconds to fall by 60 dB, a large hall
    const int size = Samples(DURATION, sampleRate);
    std::vector<float> buffer = Noise(noise, size);
    Biquad::LowPass(sampleRate, 5000.0f, 0.7f).Apply(buffer, false);
    const float tau = T60 / T60_PER_RATE;
    for (int n = 0; n < size; ++n) {
        const float t = static_cast<float>(n) / static_cast<float>(sampleRate);
        buffer[static_cast<std::size_t>(n)] *=
            0.3f * std::min(t / 0.04f, 1.0f) * std::exp(-t / tau);
    }
    // The hall carries the coin's own ring a long way: its modes shimmer in the tail.
    for (const DiscMode& m : Modes(coin, sampleRate)) {
        internal::AddMode(buffer, sampleRate, Samples(noise.Range(0.0f, 0.05f), sampleRate),
                          {m.frequencyHz, 0.15f * m.weight, noise.Range(0.3f, 0.8f)}, false);
    }
    internal::Normalize(buffer, 0.5f);
    internal::FadeEdges(buffer, sampleRate, 0.005f, 0.0f);
    return Finish(ClipName(coin, nullptr, "reverbTail"), buffer, sampleRate, 0.1f);
}

// --- [SECTION] Reference coins and metals ---

const std::vector<CoinMaterial>& ModalSynth::Materials() {
    // Handbook moduli and densities. Loss factors: well-annealed coinage metals ring for
    // about a second at 10 kHz (eta ~ 1e-4 to 3e-4); zinc is far lossier, which is why a
    // zinc cent clunks.
    static const std::vector<CoinMaterial> materials = {
        {"cupronickel", 150e9f, 8940.0f, 0.33f, 2.0e-4f},
        // Copper core under cupronickel faces, a third of the thickness together: in bending
        // the faces carry about 70 % of the stiffness.
        {"cupronickel-clad", 141e9f, 8920.0f, 0.34f, 2.5e-4f},
        {"coin-silver", 80e9f, 10340.0f, 0.37f, 1.5e-4f},
        {"steel", 200e9f, 7850.0f, 0.29f, 1.5e-4f},
        {"copper-plated-steel", 200e9f, 7870.0f, 0.29f, 2.0e-4f},
        {"nickel-plated-steel", 200e9f, 7870.0f, 0.29f, 2.0e-4f},
        {"copper-plated-zinc", 100e9f, 7140.0f, 0.25f, 1.5e-3f},
        {"brass", 110e9f, 8530.0f, 0.34f, 3.0e-4f},
        {"nickel-brass", 120e9f, 8550.0f, 0.34f, 3.0e-4f},
        {"bronze", 110e9f, 8800.0f, 0.34f, 3.0e-4f},
        {"aluminium-bronze", 120e9f, 7700.0f, 0.33f, 3.0e-4f},
        {"aluminium", 70e9f, 2700.0f, 0.33f, 5.0e-4f},
        {"nickel", 200e9f, 8900.0f, 0.31f, 2.0e-4f},
    };
    return materials;
}

const CoinMaterial* ModalSynth::FindMaterial(std::string_view name) {
    for (const CoinMaterial& m : Materials()) {
        if (m.name == name)
            return &m;
    }
    return nullptr;
}

const std::vector<CoinShape>& ModalSynth::ReferenceCoins() {
    static const std::vector<CoinShape> coins = [] {
        const auto coin = [](const char* id, float diameterMm, float thicknessMm, float massG,
                             const char* material) {
            CoinShape c;
            c.id = id;
            c.diameterM = diameterMm * 1e-3f;
            c.thicknessM = thicknessMm * 1e-3f;
            c.massKg = massG * 1e-3f;
            c.material = *FindMaterial(material);
            return c;
        };
        // Minted figures (US Mint, European Commission). The Morgan dollar's thickness is
        // not in the catalogue data; 2.4 mm is the figure collectors' references give, and
        // its mass sets the bending plate anyway.
        return std::vector<CoinShape>{
            coin("usa_washington_quarter", 24.26f, 1.75f, 5.67f, "cupronickel-clad"),
            coin("usa_jefferson_nickel", 21.21f, 1.95f, 5.0f, "cupronickel"),
            coin("usa_morgan_dollar", 38.1f, 2.4f, 26.73f, "coin-silver"),
            coin("deu_1_cent", 16.25f, 1.67f, 2.30f, "copper-plated-steel"),
        };
    }();
    return coins;
}

const CoinShape& ModalSynth::ReferenceCoin() {
    return ReferenceCoins().front();
}

}  // namespace engine::audio
