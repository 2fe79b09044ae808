// Sources on a loopback device: what they play is read back as samples.

#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/audio_fixture.h"

namespace engine::audio::testing {
namespace {

// A few silent samples can trail a stop while the mixer fades the voice out.
constexpr float SETTLE = 0.01f;
// A peak of 1e-6 is 120 dB below full scale. A small bound is used instead of an exact comparison
// with zero.
constexpr float SILENCE = 1e-6f;

using AudioSourceTest = AudioTest;

TEST_F(AudioSourceTest, OneShotSoundsThenEndsAndGivesBackItsVoice) {
    AudioSource source;
    source.PlayOneShot(Tone(1000.0f, 0.1f));
    EXPECT_TRUE(source.isPlaying());

    const std::vector<float> during = RenderSeconds(0.1f);
    EXPECT_GT(Rms(during), 0.1f);
    // The first render covered the whole clip of 0.1 s, so what remains is at most a short tail,
    // dropped here before silence is measured.
    RenderSeconds(SETTLE);
    EXPECT_LT(Peak(RenderSeconds(0.05f)), SILENCE);
    EXPECT_FALSE(source.isPlaying());

    // An Update of no length moves no time forward; it lets the system take back the voice that
    // ended during rendering before the count is read.
    system.Update(0.0f);
    EXPECT_EQ(system.activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapOnOneSourceAndStopEndsThemAll) {
    // An amplitude of 0.2 leaves room for two copies in phase: their sum of 0.4 stays below full
    // scale, so clipping cannot hide the doubling.
    const AudioClipRef clip = Tone(1000.0f, 0.5f, 0.2f);
    AudioSource single;
    single.PlayOneShot(clip);
    const float onePeak = Peak(RenderSeconds(0.05f));
    single.Stop();
    // Lets the first source's fade run out, so it does not add to the peak measured for the pair.
    RenderSeconds(SETTLE);

    AudioSource source;
    source.PlayOneShot(clip);
    source.PlayOneShot(clip);
    EXPECT_EQ(system.activeVoiceCount(), 2);
    // Started in the same mix, the two are in phase: twice the amplitude of one.
    EXPECT_NEAR(Peak(RenderSeconds(0.05f)), 2.0f * onePeak, 0.02f * onePeak);

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    RenderSeconds(SETTLE);
    EXPECT_LT(Peak(RenderSeconds(0.05f)), SILENCE);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedThenGoesSilent) {
    AudioSource source;
    source.Play(Tone(1000.0f, 0.05f), true);  // 50 whole cycles: a seamless loop

    RenderSeconds(0.4f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_GT(Rms(RenderSeconds(0.1f)), 0.1f) << "a loop of 0.05 s still sounds after 0.5 s";

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    RenderSeconds(SETTLE);
    EXPECT_LT(Peak(RenderSeconds(0.1f)), SILENCE);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndLoopCanBeTurnedOffWhilePlaying) {
    AudioSource source;
    source.Play(Tone(1000.0f, 0.05f), true);
    RenderSeconds(0.2f);
    source.Play();  // a restart, not a second voice
    EXPECT_EQ(system.activeVoiceCount(), 1);

    // The restart put the clip back at its beginning and nothing has been rendered since, so one
    // pass of 0.05 s is left to play.
    source.SetLoop(false);
    RenderSeconds(0.05f + SETTLE);
    EXPECT_FALSE(source.isPlaying()) << "the loop ends at the end of the clip once it is off";
}

TEST_F(AudioSourceTest, OneShotBurstsStayWithinThePoolAndKeepLoops) {
    const AudioClipRef loopClip = Tone(500.0f, 0.1f);
    const AudioClipRef hit = Tone(2000.0f, 1.0f, 0.01f);
    AudioSource spin;
    spin.Play(loopClip, true);
    AudioSource impacts;
    // Nothing is rendered during the burst, so no hit can end by itself. With the fixture's 16
    // voices the loop keeps one and the hits must share the other 15.
    for (int i = 0; i < 1000; ++i) impacts.PlayOneShot(hit);

    EXPECT_LE(system.allocatedVoiceCount(), system.maxVoices());
    EXPECT_EQ(system.activeVoiceCount(), system.maxVoices());
    EXPECT_TRUE(spin.isPlaying()) << "one-shots take each other's voices, never a loop's";

    // The surviving hits last 1 s and started before any of it was rendered, so all of them are
    // over by now and only the loop's voice is left.
    RenderSeconds(1.0f + SETTLE);
    system.Update(0.0f);
    EXPECT_EQ(system.activeVoiceCount(), 1);
    EXPECT_TRUE(spin.isPlaying());
}

TEST_F(AudioSourceTest, ClipDroppedByItsOwnerPlaysToTheEnd) {
    AudioSource source;
    {
        AudioClipRef clip = Tone(1000.0f, 0.2f);
        source.PlayOneShot(clip);
    }
    system.Update(0.0f);  // purges buffers of clips nobody holds
    // The window of 0.15 s lies inside the clip's 0.2 s. If the purge had dropped the buffer in
    // use, this would be silent.
    EXPECT_GT(Rms(RenderSeconds(0.15f)), 0.1f);
}

TEST_F(AudioSourceTest, DestroyedSourceStopsItsSounds) {
    {
        AudioSource source;
        source.Play(Tone(1000.0f, 0.05f), true);
        RenderSeconds(0.05f);
    }
    // Checked before any Render or Update: the destructor itself must give back the voice, even
    // for a loop that would never end.
    EXPECT_EQ(system.activeVoiceCount(), 0);
    RenderSeconds(SETTLE);
    EXPECT_LT(Peak(RenderSeconds(0.05f)), SILENCE);
}

}  // namespace
}  // namespace engine::audio::testing
