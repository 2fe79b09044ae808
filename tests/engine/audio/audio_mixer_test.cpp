// Mixer groups, exposed parameters and snapshots, heard through a loopback device: a steady
// looping tone routed into a small tree, and its level or frequency read back.
//
//   Master ("master": volume)
//   └── Coin ("coinPitch": pitch, "coinVolume": volume)
//       └── Impacts

#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/audio/audio_fixture.h"

namespace engine::audio::testing {
namespace {

// Gain changes are smoothed over a few milliseconds; this is past that.
constexpr float SETTLE = 0.02f;
constexpr float SIX_DB = 6.0206f;  // 20·log10(2)

// Members initialise in declaration order after AudioTest's system exists: the mixer, then its
// groups, then the source. The constructor body can therefore use them all. The source, declared
// last, is destroyed first, while the system and the groups it is routed to are still alive.
class MixerTest : public AudioTest {
  protected:
    MixerTest() {
        mixer.ExposeParameter("master", mixer.master(), AudioMixerProperty::VOLUME);
        mixer.ExposeParameter("coinPitch", *coin, AudioMixerProperty::PITCH);
        mixer.ExposeParameter("coinVolume", *coin, AudioMixerProperty::VOLUME);
        // Routed to the deepest group, the tone passes through Impacts, Coin and the master, so a
        // change at any of the three can be heard.
        source.SetOutputGroup(impacts);
    }

    /// Starts the steady tone on the source (1 kHz, 50 whole cycles per loop).
    void PlayTone() { source.Play(Tone(1000.0f, 0.05f), true); }
    /// RMS level of the output once changes have settled.
    float Level() {
        // This render is thrown away, so the gain ramp of a change made just before does not count
        // in the level.
        RenderSeconds(SETTLE);
        // At 1 kHz, 0.1 s holds 100 whole cycles, so the RMS does not depend on the phase at which
        // the window starts.
        return Rms(RenderSeconds(0.1f));
    }
    // At 1 kHz the 0.1 s window holds about 200 zero crossings, and 200 / 2 / 0.1 = 1000 Hz. One
    // crossing more or less shifts the result by 5 Hz, which the callers' tolerance of 1 % has to
    // cover.
    float Frequency() {
        RenderSeconds(SETTLE);
        return ToneFrequency(RenderSeconds(0.1f));
    }

    // The system keeps the mixer and its groups; the fixture holds only a reference and pointers,
    // so nothing here frees them.
    AudioMixer& mixer = system.CreateMixer("Main");
    AudioMixerGroup* coin = mixer.AddGroup("Coin");
    AudioMixerGroup* impacts = mixer.AddGroup("Impacts", coin);
    AudioSource source;
};

// One change to the tree and the level it must lead to. The change receives the system as well,
// for cases that need a second mixer.
struct LevelCase {
    std::string name;
    std::function<void(AudioSystem&, AudioMixer&, AudioSource&)> change;
    float ratio;  // expected level against the untouched tree
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails, in
// place of a dump of the struct's bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class MixerLevelTest : public MixerTest, public ::testing::WithParamInterface<LevelCase> {};

// The change is made while the tone is already sounding, so it must reach a playing voice and not
// just the next one started. Dividing by the level measured beforehand cancels the tone's own
// amplitude.
TEST_P(MixerLevelTest, ScalesTheOutput) {
    PlayTone();
    const float reference = Level();
    // The reference is a divisor, so it must be well above zero. This also stops the silent case
    // from passing merely because the tone never played.
    ASSERT_GT(reference, 0.1f);

    GetParam().change(system, mixer, source);
    EXPECT_NEAR(Level() / reference, GetParam().ratio, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerLevelTest,
    ::testing::Values(
        LevelCase{"SourceVolume",
                  [](AudioSystem&, AudioMixer&, AudioSource& s) { s.SetVolume(0.5f); }, 0.5f},
        LevelCase{"GroupVolume",
                  [](AudioSystem&, AudioMixer& m, AudioSource&) {
                      m.FindGroup("Impacts")->SetVolume(-SIX_DB);
                  },
                  0.5f},
        LevelCase{"GroupsMultiplyDownTheTree",
                  [](AudioSystem&, AudioMixer& m, AudioSource& s) {
                      // Each -6.02 dB is a factor of 10^(-6.0206/20) = 0.5. Two groups and a
                      // source volume of 0.5 give 0.5 · 0.5 · 0.5 = 0.125.
                      m.FindGroup("Impacts")->SetVolume(-SIX_DB);
                      m.FindGroup("Coin")->SetVolume(-SIX_DB);
                      s.SetVolume(0.5f);
                  },
                  0.125f},
        LevelCase{"GroupTurnedUp",
                  [](AudioSystem&, AudioMixer& m, AudioSource&) {
                      // Volumes above 0 dB amplify: 10^(6.0206/20) = 2.
                      m.FindGroup("Coin")->SetVolume(SIX_DB);
                  },
                  2.0f},
        LevelCase{"MasterParameter",
                  [](AudioSystem&, AudioMixer& m, AudioSource&) { m.SetFloat("master", -SIX_DB); },
                  0.5f},
        LevelCase{"MasterAtMinus80IsSilence",
                  [](AudioSystem&, AudioMixer& m, AudioSource&) { m.SetFloat("master", -80.0f); },
                  0.0f},
        LevelCase{"MixerRoutedIntoAnotherMixersGroup",
                  [](AudioSystem& sys, AudioMixer& m, AudioSource&) {
                      AudioMixer& top = sys.CreateMixer("Top");
                      // The source still plays into Impacts; only the place where the whole
                      // mixer's output goes changes. The level is read after this lambda returns,
                      // so the second mixer has to live on in the system.
                      m.SetOutput(&top.master());
                      top.master().SetVolume(-SIX_DB);
                  },
                  0.5f},
        LevelCase{"SourceVolumeClampedToOne",
                  [](AudioSystem&, AudioMixer&, AudioSource& s) { s.SetVolume(3.0f); }, 1.0f}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

// The factors build up from one step to the next: 1000 · 1.5 = 1500, then · 2 = 3000, then · 0.5 =
// 1500 Hz. A step that replaced the earlier pitches instead of multiplying them would miss its
// value.
TEST_F(MixerTest, PitchOfSourceAndGroupsMultiplyIntoTheFrequency) {
    PlayTone();
    EXPECT_NEAR(Frequency(), 1000.0f, 10.0f);

    mixer.SetFloat("coinPitch", 1.5f);
    EXPECT_NEAR(Frequency(), 1500.0f, 15.0f);

    source.SetPitch(2.0f);
    EXPECT_NEAR(Frequency(), 3000.0f, 30.0f);

    mixer.master().SetPitch(0.5f);
    EXPECT_NEAR(Frequency(), 1500.0f, 15.0f);
}

TEST_F(MixerTest, SnapshotTransitionMovesLinearlyAndReachesItsTargetAfterItsTime) {
    AudioMixerSnapshot& quiet = mixer.AddSnapshot("Quiet");
    quiet.Set(*coin, AudioMixerProperty::VOLUME, -20.0f);
    PlayTone();
    const float reference = Level();

    quiet.TransitionTo(0.5f);
    // Update moves the transition, not Render. Volume is interpolated in decibels: a quarter
    // second of the half gives 0 + (-20 - 0) · 0.5 = -10 dB.
    system.Update(0.25f);
    EXPECT_FLOAT_EQ(coin->volume(), -10.0f);
    EXPECT_TRUE(mixer.isTransitioning());
    system.Update(0.25f);
    EXPECT_FLOAT_EQ(coin->volume(), -20.0f);
    EXPECT_FALSE(mixer.isTransitioning());
    // -20 dB is an amplitude factor of 10^(-20/20) = 0.1.
    EXPECT_NEAR(Level() / reference, 0.1f, 0.005f);

    AudioMixerSnapshot& loud = mixer.AddSnapshot("Loud");
    // The volume has to be named to bring it back to 0 dB, because a snapshot leaves alone what it
    // does not set.
    loud.Set(*coin, AudioMixerProperty::VOLUME, 0.0f);
    loud.TransitionTo(0.0f);
    EXPECT_FLOAT_EQ(coin->volume(), 0.0f) << "a transition of 0 s is at once, with no Update";
    EXPECT_NEAR(Level() / reference, 1.0f, 0.01f);
}

TEST_F(MixerTest, TransitionStartedMidwayStartsFromWhereTheLastOneGot) {
    AudioMixerSnapshot& down = mixer.AddSnapshot("Down");
    down.Set(*coin, AudioMixerProperty::VOLUME, -40.0f);
    down.Set(*impacts, AudioMixerProperty::PITCH, 2.0f);
    AudioMixerSnapshot& up = mixer.AddSnapshot("Up");
    up.Set(*coin, AudioMixerProperty::VOLUME, 0.0f);

    down.TransitionTo(1.0f);
    system.Update(0.5f);  // coin at -20 dB, impacts pitch at 1.5
    // The new transition takes over both values as they stand. Halfway through it the coin is at
    // -20 + 20 · 0.5 = -10 dB and the pitch at 1.5 + (2 - 1.5) · 0.5 = 1.75. Had the pitch kept
    // the old transition's timing, it would already be at 2.
    up.TransitionTo(1.0f);
    system.Update(0.5f);
    EXPECT_FLOAT_EQ(coin->volume(), -10.0f);
    // "Up" does not name the pitch, so it goes on to where "Down" was taking it.
    EXPECT_FLOAT_EQ(impacts->pitch(), 1.75f);
    system.Update(0.5f);
    EXPECT_FLOAT_EQ(coin->volume(), 0.0f);
    EXPECT_FLOAT_EQ(impacts->pitch(), 2.0f);
}

TEST_F(MixerTest, ExposedParameterWinsOverSnapshotsUntilCleared) {
    AudioMixerSnapshot& ice = mixer.AddSnapshot("Ice");
    ice.Set(*coin, AudioMixerProperty::PITCH, 1.2f);
    ice.Set(*coin, AudioMixerProperty::VOLUME, -6.0f);

    ASSERT_TRUE(mixer.SetFloat("coinPitch", 0.8f));
    ice.TransitionTo(0.0f);
    EXPECT_EQ(mixer.GetFloat("coinPitch"), 0.8f) << "the pitch set for the coin stays";
    EXPECT_EQ(mixer.GetFloat("coinVolume"), -6.0f) << "what is not set follows the snapshot";

    // The snapshot's 1.2 was kept beneath the value set by hand, so clearing brings it out without
    // another transition and does not fall back to a pitch of 1.
    ASSERT_TRUE(mixer.ClearFloat("coinPitch"));
    EXPECT_EQ(mixer.GetFloat("coinPitch"), 1.2f);
}

TEST_F(MixerTest, ParametersAreClampedToTheirRange) {
    mixer.SetFloat("coinPitch", 50.0f);
    EXPECT_EQ(mixer.GetFloat("coinPitch"), AudioMixerGroup::MAX_PITCH);
    mixer.SetFloat("master", -200.0f);
    EXPECT_EQ(mixer.GetFloat("master"), AudioMixerGroup::MIN_VOLUME_DB);
    // The lowest volume counts as true silence with a gain of exactly 0, whereas converting a
    // finite decibel value would leave a small positive gain.
    EXPECT_EQ(mixer.master().EffectiveGain(), 0.0f);
}

TEST_F(MixerTest, RoutingThatWouldLoopIsRefused) {
    AudioMixer& other = system.CreateMixer("Other");
    // With other feeding Impacts, sending this mixer into other would close a loop through two
    // mixers. Sending it into its own Coin group would close one directly. Both must be caught.
    ASSERT_TRUE(other.SetOutput(impacts));
    EXPECT_FALSE(mixer.SetOutput(&other.master()));
    EXPECT_FALSE(mixer.SetOutput(coin));
    // A refused call leaves the routing as it was, here with no output set, and logs one line each
    // time.
    EXPECT_EQ(mixer.output(), nullptr);
    EXPECT_EQ(log.Count("would feed the mixer into itself"), 2) << log.Text();
}

}  // namespace
}  // namespace engine::audio::testing
