/*
 * Drives the debug manager and its panel in a running flip scene, then reads the results from
 * global time, the current language, the touch spots and the log console. Two tests also leave the
 * first scene: one imitates a restart to see the switches restored, the other goes to the haptics
 * tester and back. Instances are looked up again after such a load.
 */
#include "game/devtools/debug_manager.h"

#include "engine/platform/preference_store.h"
#include "game/devtools/debug_panel.h"
#include "game/devtools/haptics_tester.h"
#include "game/localization/localization_manager.h"
#include "tests/game/devtools/devtools_fixture.h"

namespace game::devtools {
namespace {

using engine::core::Time;

class DebugManagerTest : public test::DevToolsTest {
  protected:
    void SetUp() override {
        StartScene();
        manager = DebugManager::instance;
        ASSERT_NE(manager, nullptr);
    }
    DebugManager* manager = nullptr;
};

TEST_F(DebugManagerTest, PhysicsTimeCyclesBackToItsStartAndLeavesAStepOutsideTheCycle) {
    // Sets a known place in the cycle: from 0.02 five toggles give 0.011, 0.006, 0.004, 0.002 and
    // 0.02 again.
    Time::SetFixedDeltaTime(0.02f);
    const float expected[] = {0.011f, 0.006f, 0.004f, 0.002f, 0.02f};
    for (const float step : expected) {
        manager->TogglePhysicsTime();
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), step);
    }
    // 0.005 lies between two steps of the cycle but is none of them, so the toggle must keep it
    // rather than jump to a neighbour.
    Time::SetFixedDeltaTime(0.005f);
    manager->TogglePhysicsTime();
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
    EXPECT_EQ(manager->fixedTimeStepText, "Fixed time step: 0.005");
}

TEST_F(DebugManagerTest, TheLanguageCycleShowsKeysThenEnglishThenReturns) {
    // Starts from a language other than English, so the third toggle shows a return to the earlier
    // language and not just a stay on "en".
    localization::LocalizationManager::instance->SwitchLang("de");
    const char* expected[] = {"", "en", "de"};
    for (const char* lang : expected) {
        manager->ToggleLang();
        EXPECT_EQ(state::GameData::curLanguage, lang);
    }
    EXPECT_EQ(manager->langMode, 0);
}

TEST_F(DebugManagerTest, TouchSpotsAppearOnlyWhenOnAndFadeOutOverTheirLife) {
    manager->SpawnDebugSpot(10.0f, 20.0f, 0.4f);
    EXPECT_TRUE(manager->spots.empty());
    manager->ToggleDebugSpots();
    manager->SpawnDebugSpot(10.0f, 20.0f, 0.4f);
    ASSERT_EQ(manager->spots.size(), 1u);
    app.runFrames(6);  // 0.1 s at the fixture's 60 Hz
    // A spot of 0.4 s has used a quarter of its life after 0.1 s, so its alpha is 1 - 0.1 / 0.4 =
    // 0.75; the tolerance allows for about one frame.
    EXPECT_NEAR(manager->spots[0].Alpha(), 0.75f, 0.05f);
    // 30 frames in all make 0.5 s, past the 0.4 s life, so the spot must be gone from the list.
    app.runFrames(24);
    EXPECT_TRUE(manager->spots.empty());
}

TEST_F(DebugManagerTest, TheFrameRateSwitchIsKeptForTheNextStart) {
    ASSERT_FALSE(manager->fpsVisible);
    DebugPanel::instance->ToggleFPS();
    EXPECT_TRUE(manager->fpsVisible);
    EXPECT_EQ(DebugPanel::instance->fpsLabel, "ShowFPS: ON");
    DebugPanel::instance->ToggleDebugConsole();
    EXPECT_TRUE(console->popupEnabled);
    EXPECT_EQ(DebugPanel::instance->consoleLabel, "Debug console ON");

    // A restart: the preferences are read back from the data folder.
    engine::platform::PreferenceStore::CloseShared();
    // The console belongs to the fixture and outlives the scene, so its flag is cleared by hand;
    // left on, the last check would pass with nothing restored.
    console->popupEnabled = false;
    LoadCoinScene();
    app.runFrames(1);
    ASSERT_NE(DebugManager::instance, nullptr);
    EXPECT_TRUE(DebugManager::instance->fpsVisible);
    EXPECT_TRUE(console->popupEnabled);
}

}  // namespace
}  // namespace game::devtools

namespace game::devtools {
namespace {

TEST_F(DebugManagerTest, TheHapticsTesterSpinsTheHapticUntilStoppedAndLeadsBack) {
    DebugPanel::instance->GoToHapticsTester();
    app.runFrames(2);
    HapticsTester* tester = HapticsTester::instance;
    ASSERT_NE(tester, nullptr) << log.Text();
    ASSERT_NE(flip::HapticsManager::instance, nullptr);
    flip::HapticsManager::instance->SetHapticsLevel(1);
    // Taken after the level is set, so only events that come later count as the spin's.
    const std::size_t before = haptics->Events().size();
    tester->UpdateSpinStr(0.8f);
    tester->StartSpin();
    app.runFrames(10);
    EXPECT_GT(haptics->Events().size(), before) << "the spin haptic plays while spinning";
    tester->StopAll();
    EXPECT_FALSE(tester->isSpinning);

    EXPECT_EQ(HapticsTester::returnScene, scenes::coinSceneName);
    engine::scene::SceneManager::LoadScene(HapticsTester::returnScene);
    app.runFrames(2);
    EXPECT_NE(flip::CoinSceneManager::instance, nullptr);
}

}  // namespace
}  // namespace game::devtools
