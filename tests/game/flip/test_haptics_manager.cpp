/*
 * Drives HapticsManager through a coin's flick, spin, bounce, slide and rest, and checks what
 * reaches the device through a backend that records events instead of vibrating. The fixture
 * installs that backend, adds the component with the shipped pattern file, and then drops the
 * events recorded so far. A test calls the coin methods directly and reads the result from the
 * recorded events, the log and the manager's static fields. Those static fields outlive a
 * component, so they are reset before and after a test. Spin calls depend on order: a flick or
 * bounce restarts a count that must run out before a spin level is chosen.
 */
#include "game/flip/haptics_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/haptics.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/recording_haptics_backend.h"
#include "game/state/game_data.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/test_fixture.h"
#include "tests/game/state/isolated_settings.h"

namespace game::flip {
namespace {

using engine::platform::HapticEvent;
using engine::platform::HapticPatternSet;
using engine::platform::HapticPreset;
using engine::platform::Haptics;
using engine::platform::RecordingHapticsBackend;
using Kind = HapticEvent::Kind;
using Strings = std::vector<std::string>;

// The file is loaded on the first call and kept in a function-local static, so the tests share one
// set and the returned reference stays valid between them.
const HapticPatternSet& AuthoredPatterns() {
    static const HapticPatternSet set =
        engine::platform::LoadHapticPatterns(TOSSMERE_ASSETS_DIR "/haptics/coin_haptics.json");
    return set;
}

// The haptics component stores its setting in preferences of the test's own.
using game::state::test::IsolatedSettings;

// Base order matters: IsolatedSettings is constructed before EngineTest and destroyed after it, so
// the test's own preferences are in place for the engine's whole lifetime.
class HapticsManagerTest : public IsolatedSettings, public engine::test::EngineTest {
  protected:
    // The backend goes in through the initialiser list, before the component is created, because
    // the component works out what the device supports when it wakes. The shared state and the
    // stored level are set before that point for the same reason.
    HapticsManagerTest() : device(Haptics::Install<RecordingHapticsBackend>()) {
        HapticsManager::ResetSharedState();
        state::GameData::hapticsEnabled = 1;
        haptics = AddHapticsManager(*Make("Haptics"), AuthoredPatterns(), /*isVerbose=*/true);
        device.ClearEvents();
    }
    // This body runs before the base destructors, so the statics are reset and the backend is
    // removed while the engine fixture still exists.
    ~HapticsManagerTest() override {
        HapticsManager::ResetSharedState();
        Haptics::SetBackend(nullptr);
    }

    // Spin calls that only count frames after a flick or bounce.
    void PrimeSpin() {
        // The flick sets the spin count to 0 and the loop then uses up the silent calls, so the
        // next CoinSpinning call is the first that can choose a level. Clearing the events
        // afterwards removes the flick's own pattern.
        haptics->CoinFlick(2);
        for (int i = 0; i < HapticsManager::minFramesForSpin; ++i) haptics->CoinSpinning(0.5f);
        device.ClearEvents();
    }

    // Refers to the backend installed by the constructor. A test that installs another one has to
    // read the reference returned by that call instead.
    RecordingHapticsBackend& device;
    HapticsManager* haptics = nullptr;
};

TEST_F(HapticsManagerTest, AuthoredFileHoldsEveryPatternInBothForms) {
    for (std::string_view name : HapticsManager::patternNames) {
        const auto found = AuthoredPatterns().find(name);
        // ASSERT rather than EXPECT, because the lines below dereference the iterator and a
        // missing name has to end the test first.
        ASSERT_NE(found, AuthoredPatterns().end()) << name;
        EXPECT_TRUE(found->second.android.IsValid()) << name;
        EXPECT_FALSE(found->second.ios.empty()) << name;
    }
    EXPECT_FALSE(log.Contains("no pattern")) << log.Text();
    EXPECT_EQ(haptics->lastAndroidImpact, haptics->lowImpactAndroid);
}

TEST_F(HapticsManagerTest, AwakeTakesTheStoredSettingAndTheDevice) {
    EXPECT_EQ(HapticsManager::instance, haptics);
    EXPECT_TRUE(HapticsManager::hapticSupported);
    EXPECT_FALSE(HapticsManager::coreHapticsSupported) << "not an iOS device";
    EXPECT_EQ(haptics->GetHapticsLevel(), 1);
    EXPECT_TRUE(HapticsManager::hapticsEnabled);
    EXPECT_TRUE(HapticsManager::verbose);

    // Level 0 has to reach four places: the manager's flag, the platform's active state, the game
    // data and the stored preference. The default of -1 in the preference lookup tells a missing
    // key from a stored 0.
    haptics->SetHapticsLevel(0);
    EXPECT_FALSE(HapticsManager::hapticsEnabled);
    EXPECT_FALSE(Haptics::IsActive());
    EXPECT_EQ(state::GameData::hapticsEnabled, 0);
    EXPECT_EQ(engine::platform::PreferenceStore::Shared().GetInt("hapticsEnabled", -1), 0)
        << "the setting is stored";
}

// Levels 1 to 4 select one pattern each. Anything outside that range plays nothing, yet a flick
// still marks the coin airborne.
TEST_F(HapticsManagerTest, FlickAndImpactPatternsFollowTheLevel) {
    struct Case {
        int level;
        const char* flick;
        const char* impact;
    };
    const Case cases[] = {
        {1, "flickLow", "lowImpact"},   {2, "flickMedium", "medImpact"},
        {3, "flickHigh", "highImpact"}, {4, "flickVeryHigh", "veryHighImpact"},
        {0, nullptr, nullptr},          {5, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        device.ClearEvents();
        // Starting from an invalid waveform shows whether the impact wrote the field: levels 0, 5
        // and -1 must leave it invalid.
        haptics->lastAndroidImpact = {};
        haptics->CoinFlick(c.level);
        EXPECT_EQ(device.PlayedPatterns(), c.flick ? Strings{c.flick} : Strings{})
            << "flick " << c.level;
        EXPECT_TRUE(HapticsManager::coinInAir) << "a flick always marks the coin airborne";

        device.ClearEvents();
        haptics->CoinImpact(c.level);
        EXPECT_EQ(device.PlayedPatterns(), c.impact ? Strings{c.impact} : Strings{})
            << "impact " << c.level;
        if (c.impact) {
            EXPECT_EQ(haptics->lastAndroidImpact, device.Events().back().android)
                << "impact " << c.level << " remembers its waveform";
        } else {
            EXPECT_FALSE(haptics->lastAndroidImpact.IsValid()) << "impact " << c.level;
        }
    }
}

TEST_F(HapticsManagerTest, FirstFiveSpinCallsAfterAFlickOrBouncePlayNothing) {
    for (const char* after : {"flick", "bounce"}) {
        if (std::string(after) == "flick") {
            haptics->CoinFlick(3);
        } else {
            haptics->CoinBounced();
        }
        device.ClearEvents();
        for (int call = 1; call <= 5; ++call) {
            haptics->CoinSpinning(0.9f);
            // In the bounce pass the flick pass has already left the level at 2 and the spinning
            // flag set, so -1 and false here also show that the earlier spin was dropped.
            EXPECT_EQ(HapticsManager::spinLevel, -1) << after << ", call " << call;
            EXPECT_FALSE(HapticsManager::isSpinning) << after << ", call " << call;
            EXPECT_EQ(HapticsManager::curSpinFrames, call);
        }
        EXPECT_TRUE(device.Events().empty()) << after << ":\n" << device.Describe();
        EXPECT_TRUE(log.Contains("HAPTIC - spincount- 5")) << log.Text();

        // The sixth call is the first to act on its volume: 0.5 lies above 0.4 but not above 0.7,
        // which gives level 2 and the spin loop.
        haptics->CoinSpinning(0.5f);
        EXPECT_EQ(device.PlayedPatterns(), Strings{"spin (loop)"}) << after;
        EXPECT_TRUE(HapticsManager::isSpinning);
        EXPECT_EQ(HapticsManager::spinLevel, 2);
    }
}

// The thresholds are exclusive: above 0.7 is level 3, above 0.4 level 2, above 0.1 level 1, and
// the rest is 0. So 0.71 gives 3 while 0.70 gives 2.
TEST_F(HapticsManagerTest, SpinLevelTable) {
    // Each row follows the previous one: a change restarts the loop, the same level keeps it.
    struct Case {
        float volume;
        int level;
        Strings played;
        bool spinning;
    };
    const Case cases[] = {
        {0.71f, 3, {"spinFast (loop)"}, true},
        {0.9f, 3, {}, true},
        {0.70f, 2, {"spin (loop)"}, true},
        {0.41f, 2, {}, true},
        {0.40f, 1, {"spinSlow (loop)"}, true},
        {0.11f, 1, {}, true},
        {0.10f, 0, {}, false},
        {0.0f, 0, {}, true},  // unchanged level 0: returns before clearing the flag
        {0.5f, 2, {"spin (loop)"}, true},
    };
    PrimeSpin();
    for (const Case& c : cases) {
        device.ClearEvents();
        haptics->CoinSpinning(c.volume);
        EXPECT_EQ(HapticsManager::spinLevel, c.level) << "volume " << c.volume;
        EXPECT_EQ(device.PlayedPatterns(), c.played) << "volume " << c.volume;
        EXPECT_EQ(HapticsManager::isSpinning, c.spinning) << "volume " << c.volume;
        // lastSpinLevel holds the level from before this call, so a difference means the level
        // changed, and a change sends one continuous stop. Going from 0.71 to 0.9 stays at 3 and
        // sends none; going on to 0.70 drops to 2 and sends one.
        const bool restarted = HapticsManager::lastSpinLevel != HapticsManager::spinLevel;
        EXPECT_EQ(device.Count(Kind::CONTINUOUS_STOP), restarted ? 1 : 0)
            << "volume " << c.volume << "\n"
            << device.Describe();
    }
    EXPECT_EQ(device.loopingPattern(), "spin");
}

TEST_F(HapticsManagerTest, BounceStopsTheSpinLoopAndRestartsTheCount) {
    PrimeSpin();
    haptics->CoinSpinning(0.8f);
    ASSERT_EQ(device.loopingPattern(), "spinFast");
    haptics->CoinBounced();
    EXPECT_FALSE(device.loopingPattern().has_value());
    EXPECT_EQ(HapticsManager::curSpinFrames, 0);
    EXPECT_FALSE(HapticsManager::isSpinning);
    EXPECT_TRUE(log.Contains("HAPTIC - STOPPED"));
}

// The continuous haptic is started by the per-frame step, not by CoinSpinning, so frames have to
// run: three pass silently and the fourth starts it.
TEST_F(HapticsManagerTest, ContinuousSpinHapticStartsOnTheFourthSpinningFrameOncePerRun) {
    PrimeSpin();
    haptics->CoinSpinning(0.5f);  // level 2, spinning
    for (int frame = 1; frame <= 3; ++frame) {
        app.runFrames(1);
        EXPECT_EQ(device.Count(Kind::CONTINUOUS_START), 0) << "frame " << frame;
    }
    app.runFrames(1);
    ASSERT_EQ(device.Count(Kind::CONTINUOUS_START), 1) << device.Describe();
    const HapticEvent& start = device.Events().back();
    // Intensity scales with the spin level: level 2 times 0.13 is 0.26.
    EXPECT_FLOAT_EQ(start.intensity, 2 * 0.13f);
    EXPECT_FLOAT_EQ(start.sharpness, HapticsManager::hapticsSharpness);
    EXPECT_FLOAT_EQ(start.durationSeconds, 30.0f);

    // A later spin in the same run is carried by the loops alone.
    haptics->CoinBounced();
    // Neither the bounce nor this new flick rearms the start, so ten frames, well past the four
    // needed the first time, add nothing.
    PrimeSpin();
    haptics->CoinSpinning(0.9f);
    app.runFrames(10);
    EXPECT_EQ(device.Count(Kind::CONTINUOUS_START), 0) << device.Describe();
}

TEST_F(HapticsManagerTest, FloorSharpnessReachesTheContinuousHaptics) {
    HapticsManager::hapticsSharpness = 0.65f;
    // The level is set directly to skip the spin count. The slide takes its strength from it: 2
    // times 0.14 is 0.28.
    HapticsManager::spinLevel = 2;
    haptics->UpdateIceSlide(0.5f);
    ASSERT_EQ(device.Count(Kind::CONTINUOUS_START), 1);
    EXPECT_FLOAT_EQ(device.Events().back().sharpness, 0.65f);
    EXPECT_FLOAT_EQ(device.Events().back().intensity, 2 * 0.14f);
}

TEST_F(HapticsManagerTest, IceSlideStartsUpdatesAndStopsWithTheSlideVolume) {
    HapticsManager::spinLevel = 1;
    haptics->UpdateIceSlide(0.005f);
    EXPECT_TRUE(device.Events().empty()) << "too quiet to start";
    haptics->UpdateIceSlide(0.3f);
    EXPECT_TRUE(HapticsManager::isIceSliding);
    haptics->UpdateIceSlide(0.2f);
    ASSERT_EQ(device.Count(Kind::CONTINUOUS_UPDATE), 1);
    EXPECT_FLOAT_EQ(device.Events().back().intensity, 0.07f);
    EXPECT_TRUE(device.continuousRunning());
    // A slide that is already running ends once the volume falls this low, just as 0.005 was too
    // quiet to begin one.
    haptics->UpdateIceSlide(0.009f);
    EXPECT_FALSE(HapticsManager::isIceSliding);
    EXPECT_FALSE(device.continuousRunning()) << device.Describe();
}

TEST_F(HapticsManagerTest, AFlipFromFlickToRest) {
    haptics->CoinFlick(3);
    haptics->CoinGrounded();
    haptics->CoinImpact(2);
    haptics->CoinBounced();
    // Five calls are swallowed by the count that the bounce restarted, and the sixth plays the
    // loop, so spin appears once in the list below.
    for (int i = 0; i < 6; ++i) haptics->CoinSpinning(0.45f);
    haptics->CoinWobble();
    haptics->CoinFizzleStart();
    haptics->CoinSettled();
    EXPECT_EQ(device.PlayedPatterns(),
              (Strings{"flickHigh", "medImpact", "spin (loop)", "wobble", "fizzle"}))
        << device.Describe();
    EXPECT_EQ(device.Events().back().kind, Kind::STOP_ALL);
    EXPECT_FALSE(HapticsManager::coinInAir);
    EXPECT_FALSE(HapticsManager::isSpinning);
    EXPECT_FALSE(device.loopingPattern().has_value());
    for (const char* line :
         {"HAPTIC - CoinFlick - 3", "HAPTIC - CoinImpact", "HAPTIC - CoinSpinning - 0.45",
          "HAPTIC - CoinWobble", "HAPTIC - CoinFizzleStart"}) {
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();
    }
}

TEST_F(HapticsManagerTest, SlidesAndMenusPlayTheirPatternsAndTicks) {
    haptics->RegularSlide();
    haptics->CoinIceSliding();
    // PlayedPatterns marks a looping pattern with a suffix, while loopingPattern returns the bare
    // name.
    EXPECT_EQ(device.PlayedPatterns(), (Strings{"woodSlide", "iceSlideLoop (loop)"}));
    EXPECT_TRUE(HapticsManager::isIceSliding);
    haptics->IceSlideStopped();
    EXPECT_FALSE(HapticsManager::isIceSliding);
    EXPECT_FALSE(device.loopingPattern().has_value());

    device.ClearEvents();
    haptics->ButtonTap();
    haptics->MenuIn();
    haptics->MenuOut();
    haptics->OpenInspect();
    haptics->CloseInspect();
    EXPECT_EQ(device.Count(Kind::PRESET), 5);
    for (const HapticEvent& e : device.Events()) EXPECT_EQ(e.preset, HapticPreset::SELECTION);
    EXPECT_TRUE(log.Contains("Button Tap"));
}

TEST_F(HapticsManagerTest, NothingPlaysWhileDisabledButTheStateIsKept) {
    haptics->SetHapticsLevel(0);
    // Switching off may itself record events, so they are dropped before checking that the calls
    // below add none.
    device.ClearEvents();

    haptics->CoinFlick(4);
    EXPECT_TRUE(HapticsManager::coinInAir);
    EXPECT_EQ(HapticsManager::curSpinFrames, 0);
    haptics->CoinGrounded();
    haptics->CoinImpact(3);
    for (int i = 0; i < 6; ++i) haptics->CoinSpinning(0.8f);
    EXPECT_EQ(HapticsManager::spinLevel, 3) << "levels are still counted";
    EXPECT_TRUE(HapticsManager::isSpinning);
    // Ten frames would be enough to start the continuous haptic if the manager were enabled.
    app.runFrames(10);
    haptics->CoinIceSliding();
    EXPECT_TRUE(HapticsManager::isIceSliding);
    haptics->UpdateIceSlide(0.5f);
    haptics->RegularSlide();
    haptics->CoinWobble();
    haptics->CoinFizzleStart();
    haptics->CoinToppled();
    haptics->CoinSettled();
    haptics->ButtonTap();
    haptics->MenuIn();
    haptics->OpenInspect();
    EXPECT_TRUE(device.Events().empty()) << device.Describe();
    EXPECT_FALSE(HapticsManager::spinStarted) << "the per-frame step waits while disabled";
}

TEST_F(HapticsManagerTest, FocusLossStopsAndRegainRestartsTheLoop) {
    PrimeSpin();
    haptics->CoinSpinning(0.8f);
    device.ClearEvents();
    app.SetFocus(false);
    EXPECT_FALSE(device.loopingPattern().has_value()) << device.Describe();
    app.SetFocus(true);
    // Regaining focus replays the spin with its level as the volume; level 3 is above 0.7.
    EXPECT_EQ(device.loopingPattern(), "spinFast") << device.Describe();
}

TEST_F(HapticsManagerTest, DeviceWithoutCustomPatternsFeelsALightTap) {
    // This replaces the fixture's backend, so the impact is recorded here and not in device. The
    // strongest impact level comes down to a single light preset.
    auto& presetsOnly = Haptics::Install<RecordingHapticsBackend>(
        engine::platform::HapticsCapabilities{true, false, false, 0});
    haptics->CoinImpact(4);
    ASSERT_EQ(presetsOnly.Count(Kind::PRESET), 1);
    EXPECT_EQ(presetsOnly.Events().back().preset, HapticPreset::LIGHT_IMPACT);
}

TEST_F(HapticsManagerTest, InstanceClearedWhenDestroyed) {
    engine::scene::Destroy(&haptics->gameObject());
    // The destroyed object is given a frame to go away before the static pointer is checked. The
    // fixture's teardown makes only static calls, so it doesn't need the component.
    app.runFrames(1);
    EXPECT_EQ(HapticsManager::instance, nullptr);
}

}  // namespace
}  // namespace game::flip
