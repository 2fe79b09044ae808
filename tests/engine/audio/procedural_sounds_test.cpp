// The generated placeholder sounds: each is audible through the engine, sane as a signal,
// seamless when it loops, and sounds like what it stands for.

#include "engine/audio/procedural_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "tests/engine/audio/audio_fixture.h"

namespace engine::audio::testing {
namespace {

struct Generated {
    std::string name;
    std::function<AudioClipRef()> make;
    bool loops;
};

void PrintTo(const Generated& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<Generated>& AllGenerators() {
    static const std::vector<Generated> all = {
        {"Tink1", [] { return ProceduralSounds::Tink(1); }, false},
        {"Tink4", [] { return ProceduralSounds::Tink(4); }, false},
        {"Flick1", [] { return ProceduralSounds::Flick(1); }, false},
        {"Flick4", [] { return ProceduralSounds::Flick(4); }, false},
        {"SpinRattle", [] { return ProceduralSounds::SpinRattle(); }, true},
        {"RollRattle", [] { return ProceduralSounds::SpinRattle(9.0f); }, true},
        {"AirWhir", [] { return ProceduralSounds::AirWhir(); }, true},
        {"Wobble", [] { return ProceduralSounds::Wobble(); }, false},
        {"Slide", [] { return ProceduralSounds::Slide(); }, false},
        {"SlideLoop", [] { return ProceduralSounds::SlideLoop(); }, true},
        {"Fizzle", [] { return ProceduralSounds::Fizzle(); }, false},
        {"Plop", [] { return ProceduralSounds::Plop(); }, false},
        {"ReverbTail", [] { return ProceduralSounds::ReverbTail(); }, false},
    };
    return all;
}

std::vector<float> SamplesOf(const AudioClip& clip) {
    return {clip.pcmFloat().begin(), clip.pcmFloat().end()};
}

// Squared first difference summed over a window: how much sharp change is there. A seam
// that jumps or drops out shows as more of it than anywhere inside the loop.
float Roughness(const std::vector<float>& s, int centre, int half) {
    const int n = static_cast<int>(s.size());
    float sum = 0.0f;
    for (int i = centre - half; i < centre + half; ++i) {
        const float d =
            s[static_cast<std::size_t>((i + 1 + n) % n)] - s[static_cast<std::size_t>((i + n) % n)];
        sum += d * d;
    }
    return sum;
}

// Energy between lo and hi Hz over the first samples, by a plain DFT at 100 Hz steps.
float BandEnergy(const std::vector<float>& s, float lo, float hi, int samples = 4800) {
    float energy = 0.0f;
    for (float f = lo; f <= hi; f += 100.0f) {
        double re = 0.0;
        double im = 0.0;
        for (int n = 0; n < samples && n < static_cast<int>(s.size()); ++n) {
            const double phase = 2.0 * std::numbers::pi * f * n / ProceduralSounds::SAMPLE_RATE;
            re += s[static_cast<std::size_t>(n)] * std::cos(phase);
            im += s[static_cast<std::size_t>(n)] * std::sin(phase);
        }
        energy += static_cast<float>(re * re + im * im);
    }
    return energy;
}

// Strike onsets: 1 ms frames whose energy jumps past four times the frame before and
// past a floor.
int Onsets(const std::vector<float>& s, float from, float to) {
    constexpr int FRAME = ProceduralSounds::SAMPLE_RATE / 1000;
    std::vector<float> energy;
    float loudest = 0.0f;
    for (std::size_t start = 0; start + FRAME <= s.size(); start += FRAME) {
        float e = 0.0f;
        for (int i = 0; i < FRAME; ++i) e += s[start + i] * s[start + i];
        energy.push_back(e);
        loudest = std::max(loudest, e);
    }
    int count = 0;
    for (int i = static_cast<int>(from * 1000);
         i < static_cast<int>(to * 1000) && i < static_cast<int>(energy.size()); ++i) {
        if (i > 0 && energy[i] > 4.0f * energy[i - 1] && energy[i] > 0.01f * loudest)
            ++count;
    }
    return count;
}

class GeneratedSoundTest : public AudioTest, public ::testing::WithParamInterface<Generated> {};

TEST_P(GeneratedSoundTest, IsAudibleSaneAndSeamlessWhenItLoops) {
    core::Random::Seed(11);
    const AudioClipRef clip = GetParam().make();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name().rfind("generated.", 0), 0u) << clip->name();
    EXPECT_EQ(clip->sampleRate(), ProceduralSounds::SAMPLE_RATE);
    const std::vector<float> s = SamplesOf(*clip);
    const float peak = Peak(s);
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);

    if (GetParam().loops) {
        const int half = ProceduralSounds::SAMPLE_RATE / 1000;  // 2 ms windows
        float roughest = 0.0f;
        for (int c = 4 * half; c < static_cast<int>(s.size()) - 4 * half; c += half) {
            roughest = std::max(roughest, Roughness(s, c, half));
        }
        EXPECT_LE(Roughness(s, 0, half), roughest) << "the seam is rougher than the loop itself";
        const float edge = Rms(std::vector<float>(s.begin(), s.begin() + 4800)) /
                           Rms(std::vector<float>(s.end() - 4800, s.end()));
        EXPECT_GT(edge, 0.5f) << "loudness must not step at the seam";
        EXPECT_LT(edge, 2.0f) << "loudness must not step at the seam";
    } else {
        EXPECT_LT(std::fabs(s.back()), 1e-3f) << "a one-shot ends in silence, not a click";
    }

    AudioSource source;
    source.PlayOneShot(clip);
    EXPECT_GT(Peak(system.Render(static_cast<int>(clip->length() * RATE))), 0.05f)
        << "heard through the engine";
}

INSTANTIATE_TEST_SUITE_P(All, GeneratedSoundTest, ::testing::ValuesIn(AllGenerators()),
                         [](const ::testing::TestParamInfo<Generated>& info) {
                             return info.param.name;
                         });

TEST(ProceduralSoundsTest, TinksRingNear9And16KHzAndGrowWithLevel) {
    core::Random::Seed(3);
    float lastPeak = 0.0f;
    for (int level = ProceduralSounds::MIN_LEVEL; level <= ProceduralSounds::MAX_LEVEL; ++level) {
        const std::vector<float> s = SamplesOf(*ProceduralSounds::Tink(level));
        const float modes = BandEnergy(s, 8600.0f, 9400.0f) + BandEnergy(s, 15400.0f, 16600.0f);
        const float low = BandEnergy(s, 1000.0f, 3000.0f);
        EXPECT_GT(modes, 100.0f * low) << "level " << level;
        EXPECT_GT(Peak(s), lastPeak) << "level " << level;
        lastPeak = Peak(s);
    }
}

TEST(ProceduralSoundsTest, WobbleStrikesFasterAsItSettles) {
    core::Random::Seed(5);
    const std::vector<float> s = SamplesOf(*ProceduralSounds::Wobble());
    const int early = Onsets(s, 0.0f, 0.4f);
    const int late = Onsets(s, 1.2f, 1.6f);
    EXPECT_GE(early, 2);
    EXPECT_GE(late, 3 * early) << "early " << early << ", late " << late;
}

TEST(ProceduralSoundsTest, SameSeedSameSoundOtherSeedAnother) {
    core::Random::Seed(42);
    const AudioClipRef a = ProceduralSounds::SpinRattle();
    core::Random::Seed(42);
    const AudioClipRef b = ProceduralSounds::SpinRattle();
    core::Random::Seed(43);
    const AudioClipRef c = ProceduralSounds::SpinRattle();
    EXPECT_EQ(SamplesOf(*a), SamplesOf(*b));
    EXPECT_NE(SamplesOf(*a), SamplesOf(*c));
}

TEST(ProceduralSoundsTest, LevelOutsideTheRangeIsClampedWithAWarning) {
    core::LogCapture log;
    const AudioClipRef clip = ProceduralSounds::Tink(9);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "generated.tink.4");
    EXPECT_TRUE(log.Contains("Tink level 9 is not 1 to 4")) << log.Text();
}

}  // namespace
}  // namespace engine::audio::testing
