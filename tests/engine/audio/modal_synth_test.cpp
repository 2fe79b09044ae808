// The synthesized coin sounds, measured from their samples: the ring lines of real coins,
// louder and brighter strikes, pure functions of their parameters, seamless loops.

#include "engine/audio/modal_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/clip_analysis.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine::audio {
namespace {

// A hard floor that barely damps the coin: the ring stands out as it does in a recording of
// a coin dropped on a table.
FloorAcoustics HardFloor() {
    FloorAcoustics floor;
    floor.name = "floor.test-glass";
    floor.contactSeconds = 3e-5f;
    floor.dampingPerSecond = 4.0f;
    return floor;
}

const CoinShape& Coin(const std::string& id) {
    for (const CoinShape& c : ModalSynth::ReferenceCoins()) {
        if (c.id == id)
            return c;
    }
    ADD_FAILURE() << "no reference coin " << id;
    return ModalSynth::ReferenceCoin();
}

struct RingCase {
    std::string coin;
    /// The lines to find among the strongest peaks, in Hz.
    std::vector<float> lines;
    /// Where the figure comes from.
    std::string source;
    /// Rate to render at: the smallest steel coin rings above what 48 kHz can hold.
    int sampleRate = ModalSynth::SAMPLE_RATE;
};

void PrintTo(const RingCase& c, std::ostream* os) {
    *os << c.coin;
}

class RingTest : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingTest, StrongestLinesMatchTheCoinsRing) {
    const RingCase& c = GetParam();
    const AudioClipRef clip = ModalSynth::Impact(Coin(c.coin), HardFloor(), 0.7f, 0, c.sampleRate);
    ASSERT_NE(clip, nullptr);
    const std::vector<SpectrumPeak> peaks =
        ClipAnalysis::Peaks(*clip, 2000.0f, 0.48f * c.sampleRate, 4);
    std::string found;
    for (const SpectrumPeak& p : peaks) found += " " + std::to_string(p.frequencyHz) + " Hz";
    for (float line : c.lines) {
        bool near = false;
        for (std::size_t i = 0; i < peaks.size() && i < c.lines.size() + 1; ++i)
            near = near || std::fabs(peaks[i].frequencyHz - line) <= 0.15f * line;
        EXPECT_TRUE(near) << c.coin << " should ring within 15 % of " << line << " Hz (" << c.source
                          << "); its strongest peaks:" << found;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Coins, RingTest,
    ::testing::Values(
        RingCase{"usa_washington_quarter",
                 {9000.0f, 16000.0f},
                 "recorded drops of US quarters on a table"},
        RingCase{"usa_jefferson_nickel", {14000.0f}, "recorded drops of US nickels"},
        // No recording of these two was found. The figures are the thin-plate (2,0) mode
        // worked by hand from the mint data: Morgan dollar, 26.73 g of 90 % silver over
        // 38.1 mm (a 2.27 mm plate, E 80 GPa) rings at 4.5 kHz; the euro cent, 2.30 g of
        // steel over 16.25 mm, at 27 kHz, above hearing: on a table it clicks.
        RingCase{"usa_morgan_dollar", {4500.0f}, "thin-plate theory"},
        RingCase{"deu_1_cent", {27000.0f}, "thin-plate theory", 96000}),
    [](const auto& info) { return info.param.coin; });

TEST(ModalSynthTest, HarderStrikesAreLouderAndBrighter) {
    const CoinShape& coin = ModalSynth::ReferenceCoin();
    struct Measured {
        float strength, energyDb, centroidHz;
    };
    std::vector<Measured> measured;
    for (float strength : {0.05f, 0.3f, 0.6f, 1.0f}) {
        // The same variant, so only the strength differs.
        const AudioClipRef clip = ModalSynth::Impact(coin, HardFloor(), strength, 0);
        measured.push_back(
            {strength, ClipAnalysis::EnergyDb(*clip), ClipAnalysis::Centroid(*clip, 1000.0f)});
    }
    for (std::size_t i = 1; i < measured.size(); ++i) {
        const Measured& soft = measured[i - 1];
        const Measured& hard = measured[i];
        EXPECT_GT(hard.energyDb, soft.energyDb + 2.0f)
            << "strength " << hard.strength << " against " << soft.strength;
        EXPECT_GT(hard.centroidHz, soft.centroidHz)
            << "strength " << hard.strength << " against " << soft.strength;
    }
    EXPECT_GT(measured.back().energyDb - measured.front().energyDb, 12.0f)
        << "a hard throw should be far louder than a touch";
}

TEST(ModalSynthTest, HarderFloorsBrightenAndDampingFloorsShorten) {
    const CoinShape& coin = ModalSynth::ReferenceCoin();
    FloorAcoustics soft = HardFloor();
    soft.contactSeconds = 3e-4f;
    const AudioClipRef hardClip = ModalSynth::Impact(coin, HardFloor(), 0.6f, 0);
    const AudioClipRef softClip = ModalSynth::Impact(coin, soft, 0.6f, 0);
    EXPECT_GT(ClipAnalysis::Centroid(*hardClip, 1000.0f),
              ClipAnalysis::Centroid(*softClip, 1000.0f) + 1000.0f);

    FloorAcoustics damping = HardFloor();
    damping.dampingPerSecond = 80.0f;
    const AudioClipRef dampedClip = ModalSynth::Impact(coin, damping, 0.6f, 0);
    const float ringing = ClipAnalysis::DecaySeconds(*hardClip, 40.0f);
    const float damped = ClipAnalysis::DecaySeconds(*dampedClip, 40.0f);
    EXPECT_LT(damped, 0.3f * ringing) << "damped " << damped << " s, ringing " << ringing << " s";
}

TEST(ModalSynthTest, AClipIsAFunctionOfItsParametersAndLeavesTheRandomSourceAlone) {
    const CoinShape& coin = ModalSynth::ReferenceCoin();
    core::Random::Seed(7);
    const float expectedDraw = core::Random::Value();
    core::Random::Seed(7);
    const AudioClipRef a = ModalSynth::Impact(coin, HardFloor(), 0.5f, 1);
    const AudioClipRef slide = ModalSynth::SlideLoop(coin, HardFloor());
    EXPECT_EQ(core::Random::Value(), expectedDraw)
        << "synthesis drew from the game's random source";

    const AudioClipRef again = ModalSynth::Impact(coin, HardFloor(), 0.5f, 1);
    const AudioClipRef other = ModalSynth::Impact(coin, HardFloor(), 0.5f, 2);
    ASSERT_EQ(a->frameCount(), again->frameCount());
    EXPECT_TRUE(std::equal(a->pcm16().begin(), a->pcm16().end(), again->pcm16().begin()));
    const bool sameAsOther =
        a->frameCount() == other->frameCount() &&
        std::equal(a->pcm16().begin(), a->pcm16().end(), other->pcm16().begin());
    EXPECT_FALSE(sameAsOther) << "two variants of an impact should differ";
}

TEST(ModalSynthTest, LoopsJoinWithoutAClick) {
    const CoinShape& coin = ModalSynth::ReferenceCoin();
    const struct {
        const char* name;
        AudioClipRef clip;
    } loops[] = {
        {"spin", ModalSynth::Spin(coin, HardFloor(), 24.0f, 0)},
        {"roll", ModalSynth::Spin(coin, HardFloor(), 6.0f, 1)},
        {"slideLoop", ModalSynth::SlideLoop(coin, HardFloor())},
        {"airWhir", ModalSynth::AirWhir(coin)},
    };
    for (const auto& loop : loops) {
        ASSERT_NE(loop.clip, nullptr) << loop.name;
        // The step across the seam against the steps inside the loop.
        const int n = loop.clip->frameCount();
        float largestStep = 0.0f;
        for (int i = 1; i < n; ++i)
            largestStep =
                std::max(largestStep, std::fabs(loop.clip->Sample(i) - loop.clip->Sample(i - 1)));
        const float seam = std::fabs(loop.clip->Sample(0) - loop.clip->Sample(n - 1));
        EXPECT_LE(seam, largestStep) << loop.name << ": the seam jumps by " << seam;
        EXPECT_GT(largestStep, 0.0f) << loop.name << " is silent";
    }
}

TEST(ModalSynthTest, ABadShapeGivesSilenceNotACrash) {
    CoinShape broken = ModalSynth::ReferenceCoin();
    broken.diameterM = 0.0f;
    EXPECT_TRUE(ModalSynth::Modes(broken).empty());
    const AudioClipRef clip = ModalSynth::Impact(broken, HardFloor(), 0.5f, 0);
    ASSERT_NE(clip, nullptr) << "the floor's thump still plays";
    EXPECT_GT(clip->frameCount(), 0);
}

TEST(ModalSynthTest, BadFloorValuesAreLoggedAndGiveAnOrdinarySound) {
    struct Bad {
        const char* name;
        void (*apply)(FloorAcoustics&);
    };
    const Bad cases[] = {
        {"contact NaN", [](FloorAcoustics& f) { f.contactSeconds = NAN; }},
        {"contact negative", [](FloorAcoustics& f) { f.contactSeconds = -1.0f; }},
        {"damping infinite", [](FloorAcoustics& f) { f.dampingPerSecond = INFINITY; }},
        {"thump zero length", [](FloorAcoustics& f) { f.thumpSeconds = 0.0f; }},
        {"hiss NaN", [](FloorAcoustics& f) { f.slideHiss = NAN; }},
    };
    for (const Bad& c : cases) {
        FloorAcoustics floor = HardFloor();
        c.apply(floor);
        core::LogCapture log;
        for (const AudioClipRef& clip :
             {ModalSynth::Impact(ModalSynth::ReferenceCoin(), floor, 0.5f, 0),
              ModalSynth::SlideLoop(ModalSynth::ReferenceCoin(), floor)}) {
            ASSERT_NE(clip, nullptr) << c.name;
            EXPECT_GT(ClipAnalysis::EnergyDb(*clip), -80.0f) << c.name << ": " << clip->name();
        }
        EXPECT_TRUE(log.Contains("floor.test-glass")) << c.name << ":\n" << log.Text();
    }
}

}  // namespace
}  // namespace engine::audio
