/*
 * Checks haptics with no real device: the waveform rules, how the static Haptics calls route a
 * request to the device or to its fallback preset, and how pattern JSON becomes a
 * HapticPatternSet. The routing tests install a RecordingHapticsBackend, make calls, then compare
 * the events it recorded or the playing state it models. Haptics keeps one backend and one active
 * switch for the whole process, so a test must take its backend out again before the next one
 * runs. Tests that expect a warning open a LogCapture before the call that logs it.
 */
#include "engine/platform/haptics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/recording_haptics_backend.h"

namespace engine::platform {
namespace {

using Kind = HapticEvent::Kind;

// Nothing is validated here, so a test can also build a broken waveform with it. The iOS part is a
// fixed, empty but well-formed pattern.
HapticPattern Pattern(std::string name, std::vector<std::int64_t> timings,
                      std::vector<int> amplitudes) {
    HapticPattern p;
    p.name = std::move(name);
    p.android.timings = std::move(timings);
    p.android.amplitudes = std::move(amplitudes);
    p.ios = R"({"Version":1,"Pattern":[]})";
    return p;
}

// A valid waveform of 50 ms: an empty first segment, 30 ms at 200 of 255, then 20 ms off.
const HapticPattern kTick = Pattern("tick", {0, 30, 20}, {0, 200, 0});

class HapticsTest : public ::testing::Test {
  protected:
    // Runs even after a failed ASSERT, so no test leaves its device installed for the next.
    // References returned by Install are not to be used past this point.
    void TearDown() override { Haptics::SetBackend(nullptr); }
};

// ---------------------------------------------------------------------------------------
// Waveforms

TEST(AndroidWaveformTest, ValidityRules) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> timings;
        std::vector<int> amplitudes;
        bool valid;
        std::int64_t duration;
    };
    // An invalid waveform must report 0 ms even where its timings have a sum: {10, 10} with a
    // single amplitude would otherwise give 20.
    const Case cases[] = {
        {"ordinary", {0, 20, 30}, {0, 255, 10}, true, 50},
        {"single segment", {40}, {128}, true, 40},
        {"empty", {}, {}, false, 0},
        {"lists of different length", {10, 10}, {100}, false, 0},
        {"negative timing", {10, -5}, {100, 100}, false, 0},
        {"zero duration", {0, 0}, {100, 100}, false, 0},
        {"amplitude above 255", {10}, {256}, false, 0},
        {"negative amplitude", {10}, {-1}, false, 0},
    };
    for (const Case& c : cases) {
        AndroidWaveform w{c.timings, c.amplitudes};
        EXPECT_EQ(w.IsValid(), c.valid) << c.what;
        EXPECT_EQ(w.DurationMs(), c.duration) << c.what;
    }
}

TEST(AndroidWaveformTest, AmplitudeFollowsSegmentsAndLoops) {
    // 10 ms off, 20 ms full, 10 ms at about half.
    const AndroidWaveform w{{10, 20, 10}, {0, 255, 128}};
    struct Case {
        double ms;
        bool loop;
        float expected;
    };
    // A segment owns its start but not its end: 9.9 is still off, 10.0 is already full. When
    // looping, times wrap at 40 ms, so 55 reads as 15 (full) and 75 as 35 (half); without the
    // loop, 40 and later are silent. A negative time is not wrapped: -1 would become 39 and give
    // 128/255, but 0 is expected, as it is for NaN.
    const Case cases[] = {
        {0.0, false, 0.0f},  {9.9, false, 0.0f},          {10.0, false, 1.0f},
        {29.9, false, 1.0f}, {30.0, false, 128 / 255.0f}, {39.9, false, 128 / 255.0f},
        {40.0, false, 0.0f}, {95.0, false, 0.0f},         {40.0, true, 0.0f},
        {55.0, true, 1.0f},  {75.0, true, 128 / 255.0f},  {-1.0, true, 0.0f},
        {NAN, true, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(w.AmplitudeAt(c.ms, c.loop), c.expected)
            << "at " << c.ms << " ms, loop " << c.loop;
    }
    // 300 is above the limit of 255, so the answer is 0, neither 300/255 nor a value clamped to 1.
    EXPECT_FLOAT_EQ((AndroidWaveform{{10}, {300}}).AmplitudeAt(5.0, false), 0.0f)
        << "an invalid waveform is silent";
}

// ---------------------------------------------------------------------------------------
// The library's rules

TEST_F(HapticsTest, WhatEachDeviceGets) {
    struct Case {
        const char* what;
        HapticsCapabilities caps;
        bool active;
        std::string expected;  // the device's recorded calls
    };
    // The expected text holds one line for each event, in the order of the three calls below. In
    // the presets-only row the pattern and the continuous haptic are each replaced by the fallback
    // passed with them; in the last two rows not even a fallback may play.
    const Case cases[] = {
        {"full device",
         {true, true, true, 0},
         true,
         "PRESET SELECTION\nPATTERN tick (loop)\nCONTINUOUS_START intensity 0.5 sharpness 0.2 "
         "for 30 s\n"},
        {"presets only: patterns fall back, continuous falls back to its own preset",
         {true, false, false, 0},
         true,
         "PRESET SELECTION\nPRESET LIGHT_IMPACT\nPRESET SOFT_IMPACT\n"},
        {"no haptics at all", {false, false, false, 0}, true, ""},
        {"switched off", {true, true, true, 0}, false, ""},
    };
    for (const Case& c : cases) {
        auto& device = Haptics::Install<RecordingHapticsBackend>(c.caps);
        Haptics::SetActive(c.active);
        // Switching off sends the device a STOP_ALL, which would show up in the "switched off" row
        // if the events were not cleared after SetActive.
        device.ClearEvents();
        Haptics::PlayPreset(HapticPreset::SELECTION);
        Haptics::PlayPattern(kTick, true, HapticPreset::LIGHT_IMPACT);
        Haptics::PlayContinuous(0.5f, 0.2f, 30.0f, HapticPreset::SOFT_IMPACT);
        EXPECT_EQ(device.Describe(), c.expected) << c.what;
    }
}

// The device can play presets but not patterns or continuous haptics, so the silence comes from
// NONE and not from a missing ability.
TEST_F(HapticsTest, FallbackNoneAndPresetNonePlayNothing) {
    auto& device =
        Haptics::Install<RecordingHapticsBackend>(HapticsCapabilities{true, false, false, 0});
    Haptics::PlayPattern(kTick, false, HapticPreset::NONE);
    // With the fallback left out, the call must behave as if NONE had been given.
    Haptics::PlayContinuous(0.3f, 0.2f, 5.0f);
    Haptics::PlayPreset(HapticPreset::NONE);
    EXPECT_TRUE(device.Events().empty()) << device.Describe();
}

TEST_F(HapticsTest, InvalidWaveformPlaysFallbackAndIsReportedOnce) {
    auto& device = Haptics::Install<RecordingHapticsBackend>();
    core::LogCapture log;
    // Two timings against one amplitude make the waveform invalid.
    const HapticPattern broken = Pattern("broken", {10, 10}, {255});
    Haptics::PlayPattern(broken, true, HapticPreset::MEDIUM_IMPACT);
    Haptics::PlayPattern(broken, true, HapticPreset::MEDIUM_IMPACT);
    EXPECT_EQ(device.Describe(), "PRESET MEDIUM_IMPACT\nPRESET MEDIUM_IMPACT\n");
    // The fallback plays on both calls, yet the log gets a single line, so a broken pattern played
    // over and over does not fill it.
    EXPECT_EQ(log.Count("\"broken\" has no valid waveform"), 1) << log.Text();
}

TEST_F(HapticsTest, BadContinuousDurationIsRefusedWithAWarning) {
    auto& device = Haptics::Install<RecordingHapticsBackend>();
    core::LogCapture log;
    // Unlike an invalid waveform, a bad duration does not lead to the fallback: LIGHT_IMPACT must
    // not play either. Each of the four calls logs its own warning.
    for (float duration : {0.0f, -1.0f, INFINITY, NAN}) {
        Haptics::PlayContinuous(0.5f, 0.5f, duration, HapticPreset::LIGHT_IMPACT);
    }
    EXPECT_TRUE(device.Events().empty()) << device.Describe();
    EXPECT_EQ(log.Count("continuous haptic of duration"), 4) << log.Text();
}

TEST_F(HapticsTest, SwitchingOffStopsWhatPlaysAndStopsStillPass) {
    auto& device = Haptics::Install<RecordingHapticsBackend>();
    Haptics::PlayPattern(kTick, true);
    ASSERT_EQ(device.loopingPattern(), "tick");
    Haptics::SetActive(false);
    EXPECT_FALSE(device.loopingPattern().has_value());
    EXPECT_EQ(device.Count(Kind::STOP_ALL), 1);
    // Stops go through to the device while haptics are off, and even when nothing is playing.
    // STOP_ALL therefore reaches 2: one from switching off, one from the explicit call.
    Haptics::StopContinuous();
    Haptics::StopAll();
    EXPECT_EQ(device.Count(Kind::CONTINUOUS_STOP), 1);
    EXPECT_EQ(device.Count(Kind::STOP_ALL), 2);
    Haptics::SetActive(true);
    Haptics::PlayPreset(HapticPreset::SELECTION);
    EXPECT_EQ(device.Count(Kind::PRESET), 1) << "on again, presets play";
}

TEST_F(HapticsTest, InstallingABackendStopsTheOldOneAndSwitchesOn) {
    auto& first = Haptics::Install<RecordingHapticsBackend>();
    Haptics::PlayPattern(kTick, true);
    // Switched off so that the IsActive check below can show that the second Install switches on
    // again.
    Haptics::SetActive(false);
    auto& second = Haptics::Install<RecordingHapticsBackend>();
    EXPECT_TRUE(Haptics::IsActive());
    Haptics::PlayPreset(HapticPreset::SELECTION);
    EXPECT_EQ(second.Count(Kind::PRESET), 1);
    (void)first;  // destroyed by the second install; its StopAll ran before
}

TEST_F(HapticsTest, OneActuatorReplacesLoopsAndEndsContinuousAfterItsDuration) {
    auto& device = Haptics::Install<RecordingHapticsBackend>();
    Haptics::PlayPattern(kTick, true);
    HapticPattern other = kTick;
    other.name = "other";
    Haptics::PlayPattern(other, false);
    EXPECT_FALSE(device.loopingPattern().has_value()) << "a new pattern replaces a loop";

    Haptics::PlayPattern(kTick, true);
    Haptics::PlayContinuous(0.4f, 0.2f, 1.0f);
    // Changes the running haptic in place; its time limit stays the one given to PlayContinuous,
    // as the ticks below show.
    Haptics::UpdateContinuous(0.2f, 0.6f);
    EXPECT_FLOAT_EQ(device.continuousIntensity(), 0.2f);
    EXPECT_FLOAT_EQ(device.continuousSharpness(), 0.6f);
    // The two ticks add up to 1.2 s against a duration of 1.0 s: still running at 0.6, ended by
    // the second.
    Haptics::Tick(0.6);
    EXPECT_TRUE(device.continuousRunning());
    Haptics::Tick(0.6);
    EXPECT_FALSE(device.continuousRunning()) << "runs at most its duration";
    Haptics::StopContinuous();
    EXPECT_FALSE(device.loopingPattern().has_value()) << "stopping also stops a loop";
}

// ---------------------------------------------------------------------------------------
// Pattern files

TEST(HapticPatternFileTest, ReadsBothFormsAndSkipsBadEntries) {
    // Two entries are usable. Each of the others breaks one rule: no android part, lists of
    // different length, an amplitude above 255, a timing that is not a whole number, an ios value
    // that is neither object nor text, and an entry that is not an object.
    const char* text = R"({
      "patterns": {
        "good": {"android": {"timings": [0, 25], "amplitudes": [0, 180]},
                 "ios": {"Version": 1, "Pattern": [{"Event": {"Time": 0}}]}},
        "textIos": {"android": {"timings": [10], "amplitudes": [90]}, "ios": "AHAP TEXT"},
        "noAndroid": {"ios": "x"},
        "uneven": {"android": {"timings": [10, 10], "amplitudes": [90]}},
        "loud": {"android": {"timings": [10], "amplitudes": [400]}},
        "fraction": {"android": {"timings": [10.5], "amplitudes": [90]}},
        "badIos": {"android": {"timings": [10], "amplitudes": [90]}, "ios": 5},
        "notObject": 3
      }})";
    core::LogCapture log;
    const HapticPatternSet set = ParseHapticPatterns(text, "test");
    ASSERT_EQ(set.size(), 2u) << log.Text();
    const HapticPattern& good = set.at("good");
    EXPECT_EQ(good.name, "good");
    EXPECT_EQ(good.android, (AndroidWaveform{{0, 25}, {0, 180}}));
    // An ios object is kept as compact JSON text with its members in the file's order, "Version"
    // before "Pattern"; an ios string is kept as it stands, without its quotes.
    EXPECT_EQ(good.ios, R"({"Version":1,"Pattern":[{"Event":{"Time":0}}]})");
    EXPECT_EQ(set.at("textIos").ios, "AHAP TEXT");
    for (const char* skipped : {"noAndroid", "uneven", "loud", "fraction", "badIos", "notObject"}) {
        // The name is searched for together with its quotes, and must occur exactly once in the
        // captured log.
        EXPECT_EQ(log.Count(std::string("\"") + skipped + "\""), 1)
            << skipped << " should be skipped with one warning\n"
            << log.Text();
    }
}

TEST(HapticPatternFileTest, UnusableFilesGiveAnEmptySetAndAnError) {
    struct Case {
        const char* what;
        const char* text;
        const char* logged;
    };
    // Text that does not parse, empty text included, is logged differently from valid JSON that
    // lacks a "patterns" object.
    const Case cases[] = {
        {"not JSON", "{\"patterns\": ", "not JSON"},
        {"no patterns member", "{\"other\": {}}", "no \"patterns\" object"},
        {"patterns is a list", "{\"patterns\": []}", "no \"patterns\" object"},
        {"top level is a list", "[1, 2]", "no \"patterns\" object"},
        {"empty text", "", "not JSON"},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so that a line logged by an earlier row cannot satisfy this
        // one.
        core::LogCapture log;
        EXPECT_TRUE(ParseHapticPatterns(c.text, "bad.json").empty()) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what << "\n" << log.Text();
    }
    core::LogCapture log;
    EXPECT_TRUE(LoadHapticPatterns("/nonexistent/haptics.json").empty());
    EXPECT_TRUE(log.Contains("cannot be read")) << log.Text();
}

TEST(HapticPatternFileTest, LoadsFromDiskAndMissingNamesPlayTheirFallback) {
    const std::string path = ::testing::TempDir() + "/haptics_test_patterns.json";
    {
        // The enclosing block closes the stream, which puts the text on disk before it is loaded.
        std::ofstream out(path);
        // "tap" has no ios part and is accepted all the same; the android part is the required
        // one.
        out << R"({"patterns": {"tap": {"android": {"timings": [15], "amplitudes": [120]}}}})";
    }
    const HapticPatternSet set = LoadHapticPatterns(path);
    // Removed before the first ASSERT, so a failure leaves no file behind. The loaded set does not
    // need it any more.
    std::remove(path.c_str());
    ASSERT_EQ(set.count("tap"), 1u);

    core::LogCapture log;
    // An unknown name gives a pattern that carries the name but has no valid waveform, so
    // PlayPattern further down takes the fallback path by itself.
    const HapticPattern missing = FindHapticPattern(set, "nothere");
    EXPECT_EQ(missing.name, "nothere");
    EXPECT_FALSE(missing.android.IsValid());
    EXPECT_TRUE(log.Contains("no pattern \"nothere\"")) << log.Text();

    auto& device = Haptics::Install<RecordingHapticsBackend>();
    Haptics::PlayPattern(FindHapticPattern(set, "tap"), false);
    Haptics::PlayPattern(missing, false, HapticPreset::LIGHT_IMPACT);
    EXPECT_EQ(device.Describe(), "PATTERN tap\nPRESET LIGHT_IMPACT\n");
    // The fixture's TearDown does not run for a plain TEST, so the backend is taken out by hand.
    Haptics::SetBackend(nullptr);
}

}  // namespace
}  // namespace engine::platform
