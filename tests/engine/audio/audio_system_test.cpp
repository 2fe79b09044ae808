// Opening the output, running without one, and refusing bad calls without harm.

#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "tests/engine/audio/audio_fixture.h"

namespace engine::audio::testing {
namespace {

// Asks for a real device under a name that should match none, so opening fails even on a machine
// that has speakers.
AudioSettings MissingDevice() {
    AudioSettings s;
    s.output = AudioOutput::DEVICE;
    s.deviceName = "no such device";
    return s;
}

TEST(AudioSystemNoDeviceTest, IsSilentSaysSoOnceAndStillKeepsTime) {
    core::LogCapture log;
    // The capture is declared first because the failure is logged while the system is being
    // constructed.
    AudioSystem system(MissingDevice());
    EXPECT_EQ(system.output(), AudioOutput::NONE);
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_TRUE(log.Contains("sound is off")) << log.Text();
    EXPECT_TRUE(log.Contains("no such device")) << log.Text();

    AudioMixer& mixer = system.CreateMixer("Main");
    mixer.ExposeParameter("master", mixer.master(), AudioMixerProperty::VOLUME);
    // Parameters can still be set with no output, so game code needs no separate path for a silent
    // machine.
    EXPECT_TRUE(mixer.SetFloat("master", -80.0f));
    AudioSource loop;
    loop.SetOutputGroup(&mixer.master());
    loop.Play(Tone(1000.0f, 0.05f), true);
    AudioSource hit;
    hit.PlayOneShot(Tone(1000.0f, 0.1f));
    // Twelve steps of 1/60 s make 0.2 s, past the end of the 0.1 s hit. With no device consuming
    // samples, Update alone has to carry the playing time forward.
    for (int frame = 0; frame < 12; ++frame) system.Update(1.0f / 60.0f);

    EXPECT_TRUE(system.Render(4800).empty()) << "there is no output to read";
    // Game logic that waits for a sound to end must see the same as with a speaker.
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_FALSE(hit.isPlaying());
    loop.Stop();
    EXPECT_FALSE(loop.isPlaying());
    // The mixer, the sources and the empty Render above must not log again, or a machine without
    // sound would fill its log.
    EXPECT_EQ(log.Lines().size(), 1u) << "nothing after the first line:\n" << log.Text();
}

TEST(AudioSystemNoDeviceTest, SecondSystemWhileOneLivesIsRefusedAndSilent) {
    AudioSystem first(LoopbackSettings());
    // Created after the first system, so it holds only what the second one writes.
    core::LogCapture log;
    AudioSystem second(LoopbackSettings());
    EXPECT_TRUE(log.Contains("already exists")) << log.Text();
    EXPECT_EQ(AudioSystem::Current(), &first);
    EXPECT_EQ(second.output(), AudioOutput::NONE);

    // The second system is passed explicitly, because Current() still returns the first.
    AudioSource source(&second);
    source.Play(Tone(1000.0f, 0.05f), true);
    EXPECT_FALSE(source.isPlaying());
    // The sound must not slip over to the working system when its own one refuses it.
    EXPECT_EQ(first.activeVoiceCount(), 0);
}

TEST(AudioSystemLifetimeTest, SourcesOutlivingTheirSystemFallSilent) {
    // Held by pointer so that it can be destroyed before the source, which as a plain local
    // declared later would go first.
    auto system = std::make_unique<AudioSystem>(LoopbackSettings());
    AudioMixer& mixer = system->CreateMixer("Main");
    AudioSource source;
    source.SetOutputGroup(&mixer.master());
    source.Play(Tone(1000.0f, 0.05f), true);
    system.reset();

    // The system detaches its sources as it closes. The group pointer has to be cleared too, since
    // the mixer it belonged to is gone with the system.
    EXPECT_EQ(source.system(), nullptr);
    EXPECT_EQ(source.outputGroup(), nullptr);
    EXPECT_EQ(AudioSystem::Current(), nullptr);
    // Each of these calls now finds no system and must simply do nothing, although the source was
    // looping when it lost its system.
    source.Play();
    source.PlayOneShot(Tone(1000.0f, 0.05f));
    source.SetVolume(0.5f);
    EXPECT_FALSE(source.isPlaying());
}

// One bad call and part of the message it must cause. The lambdas take auto& for the arguments
// they do not use.
struct BadCall {
    std::string name;
    std::function<void(AudioSystem&, AudioMixer&, AudioSource&)> call;
    std::string logged;  // a piece of the line it must write
};

void PrintTo(const BadCall& c, std::ostream* os) {
    *os << c.name;
}

class AudioBadInputTest : public AudioTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(AudioBadInputTest, IsLoggedAndChangesNothing) {
    AudioMixer& mixer = system.CreateMixer("Main");
    mixer.ExposeParameter("master", mixer.master(), AudioMixerProperty::VOLUME);
    AudioSource source;
    // A volume other than 1 lets the check below tell a value left alone from one reset to full
    // volume.
    source.SetVolume(0.5f);
    source.SetPitch(1.0f);
    // Drops anything logged during the set-up, so the message found must come from the bad call.
    log.Clear();

    GetParam().call(system, mixer, source);
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Text();
    EXPECT_EQ(source.volume(), 0.5f);
    EXPECT_EQ(source.pitch(), 1.0f);
    // Nothing has set the exposed volume, so it must still read 0 dB after the call.
    EXPECT_EQ(mixer.GetFloat("master"), 0.0f);
    EXPECT_EQ(mixer.master().pitch(), 1.0f);
    EXPECT_FALSE(source.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioBadInputTest,
    ::testing::Values(
        BadCall{"VolumeNaN", [](auto&, auto&, AudioSource& s) { s.SetVolume(NAN); },
                "volume nan is not a number"},
        BadCall{"PitchInfinite", [](auto&, auto&, AudioSource& s) { s.SetPitch(INFINITY); },
                "pitch inf is not a number"},
        BadCall{"OneShotWithoutClip", [](auto&, auto&, AudioSource& s) { s.PlayOneShot(nullptr); },
                "PlayOneShot without a clip"},
        BadCall{"PlayWithoutClip", [](auto&, auto&, AudioSource& s) { s.Play(); },
                "Play without a clip"},
        BadCall{"UnknownParameter",
                [](auto&, AudioMixer& m, auto&) { m.SetFloat("coinPitch", 1.2f); },
                "no exposed parameter \"coinPitch\""},
        BadCall{"ParameterNaN", [](auto&, AudioMixer& m, auto&) { m.SetFloat("master", NAN); },
                "value of \"master\" is not a number"},
        BadCall{"GroupPitchNaN", [](auto&, AudioMixer& m, auto&) { m.master().SetPitch(NAN); },
                "pitch nan is not a number"},
        BadCall{"ExposeTakenName",
                [](auto&, AudioMixer& m, auto&) {
                    // The first registration has to survive. If this one replaced it, "master"
                    // would read the group's pitch of 1 instead of its volume of 0.
                    m.ExposeParameter("master", m.master(), AudioMixerProperty::PITCH);
                },
                "a name already exposed"},
        BadCall{"SnapshotOfAnotherMixersGroup",
                [](AudioSystem& sys, AudioMixer& m, auto&) {
                    AudioMixer& other = sys.CreateMixer("Other");
                    m.AddSnapshot("S").Set(other.master(), AudioMixerProperty::PITCH, 2.0f);
                    // Applies the snapshot at once, so an entry wrongly kept from the refused Set
                    // would have its chance to change something.
                    m.FindSnapshot("S")->TransitionTo(0.0f);
                },
                "belongs to mixer \"Other\""},
        BadCall{"NegativeUpdate", [](AudioSystem& sys, auto&, auto&) { sys.Update(-1.0f); },
                "counted as 0"},
        BadCall{"NaNUpdate", [](AudioSystem& sys, auto&, auto&) { sys.Update(NAN); },
                "counted as 0"}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return info.param.name; });

}  // namespace
}  // namespace engine::audio::testing
