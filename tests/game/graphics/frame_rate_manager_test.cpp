/*
 * Checks how FrameRateManager picks and requests a frame rate, using a fake display that records
 * each request. The fixture points the manager's static platform at that recorder before creation,
 * because creating a manager applies its settings at once. Later applications depend on virtual
 * time or on pause and focus changes, so the tests alternate between running frames and reading
 * applyCount.
 */
#include "game/graphics/frame_rate_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/test_fixture.h"

namespace {

using engine::platform::DisplayMode;
using engine::platform::RefreshRate;
using game::graphics::FrameRateManager;

// A display and frame pacer that keep what was asked of them; the current mode follows the
// last mode applied, as a real display's does.
class RecordingPlatform : public FrameRateManager::Platform {
  public:
    DisplayMode current{1080, 1920, RefreshRate{60, 1}};
    std::vector<DisplayMode> modes;
    // One list for all three setters, so a test can check their order as well as their values.
    std::vector<std::string> calls;

    DisplayMode CurrentMode() override { return current; }
    std::vector<DisplayMode> Modes() override { return modes; }
    void SetVSync(bool on) override { calls.push_back(on ? "vsync on" : "vsync off"); }
    void ApplyDisplayMode(const DisplayMode& mode) override {
        calls.push_back("mode " + std::to_string(mode.width) + "x" + std::to_string(mode.height) +
                        " " + std::to_string(mode.refreshRate.numerator) + "/" +
                        std::to_string(mode.refreshRate.denominator));
        current = mode;
    }
    void SetTargetFrameRate(int fps) override { calls.push_back("target " + std::to_string(fps)); }
};

class FrameRateManagerTest : public engine::test::EngineTest {
  protected:
    RecordingPlatform display;

    void SetUp() override { FrameRateManager::platform = &display; }
    // The pointer is static while display dies with each test's fixture, so it must not outlast
    // the test.
    void TearDown() override { FrameRateManager::platform = nullptr; }

    // Runs frames covering seconds of (virtual) real time.
    void RunSeconds(float seconds) { app.runFrames(int(seconds * 60.0f + 0.5f)); }
};

TEST_F(FrameRateManagerTest, RunsAtTheFastestModeWithVSyncOff) {
    // The 720x1280 entry reaches 120 Hz before the full-size one does, so taking the size from the
    // first 120 Hz entry would fail here.
    display.modes = {{1080, 1920, {60, 1}},
                     {1080, 1920, {90, 1}},
                     {720, 1280, {120, 1}},
                     {1080, 1920, {120, 1}}};
    FrameRateManager* manager = game::graphics::CreateFrameRateManager();
    ASSERT_NE(manager, nullptr);

    // The size stays the current one; the earlier of two equal rates is kept.
    EXPECT_EQ(display.calls,
              (std::vector<std::string>{"vsync off", "mode 1080x1920 120/1", "target 120"}));
    EXPECT_EQ(manager->targetFrameRate(), 120);
    EXPECT_TRUE(log.Contains("[HRR] TargetFrameRate=120, Requested\u2248120Hz")) << log.Text();
}

TEST_F(FrameRateManagerTest, LogsTheRateTheDisplayReportsAfterTheRequest) {
    // 60000/1001 must be rounded: truncating it would log 59.
    display.current.refreshRate = {60000, 1001};  // 59.94 Hz
    game::graphics::CreateFrameRateManager();
    EXPECT_TRUE(log.Contains("[HRR] TargetFrameRate=60, Requested\u224860Hz")) << log.Text();
}

TEST_F(FrameRateManagerTest, AppliesAgainHalfASecondLater) {
    FrameRateManager* manager = game::graphics::CreateFrameRateManager();
    EXPECT_EQ(manager->applyCount(), 1);
    // 0.4 s is 24 frames, just short of the delay; the 12 frames of the next run bring the total
    // to 0.6 s, just past it.
    RunSeconds(0.4f);
    EXPECT_EQ(manager->applyCount(), 1);
    RunSeconds(0.2f);
    EXPECT_EQ(manager->applyCount(), 2);
    // A long further run shows that the delayed application happens once and does not repeat.
    RunSeconds(2.0f);
    EXPECT_EQ(manager->applyCount(), 2);
}

TEST_F(FrameRateManagerTest, ComingBackToTheForegroundAppliesNowAndAgainLater) {
    FrameRateManager* manager = game::graphics::CreateFrameRateManager();
    RunSeconds(1.0f);
    // The delayed application from creation is already spent here, so later increases come from
    // the return to the foreground.
    ASSERT_EQ(manager->applyCount(), 2);

    // Leaving the foreground changes nothing.
    app.SetFocus(false);
    app.SetPaused(true);
    RunSeconds(1.0f);
    EXPECT_EQ(manager->applyCount(), 2);

    app.SetPaused(false);
    EXPECT_EQ(manager->applyCount(), 3);
    RunSeconds(0.25f);
    // Focus right after the resume restarts the delayed application instead of adding one.
    app.SetFocus(true);
    EXPECT_EQ(manager->applyCount(), 4);
    // The delay started by the resume would end 0.25 s into this run, so a count still at 4 proves
    // it was replaced.
    RunSeconds(0.4f);
    EXPECT_EQ(manager->applyCount(), 4);
    RunSeconds(0.2f);
    EXPECT_EQ(manager->applyCount(), 5);
}

TEST_F(FrameRateManagerTest, ASecondManagerRemovesItsOwnObject) {
    FrameRateManager* first = game::graphics::CreateFrameRateManager();
    engine::scene::Object* other = engine::scene::CreateObject("Another");
    other->AddComponent<FrameRateManager>();
    app.runFrames(1);
    EXPECT_EQ(FrameRateManager::_instance, first);
    EXPECT_EQ(engine::scene::World::Current()->Find("Another"), nullptr);
    EXPECT_EQ(first->applyCount(), 1);
    // One application makes three calls: vsync, mode and target. The platform is shared, so an
    // application by the second manager would show up here too.
    EXPECT_EQ(display.calls.size(), 3u);
}

TEST_F(FrameRateManagerTest, OutlivesASceneLoad) {
    FrameRateManager* manager = game::graphics::CreateFrameRateManager();
    engine::scene::World& world = *engine::scene::World::Current();
    // The scene builds nothing, so a manager found after the load must have survived it.
    world.RegisterScene("Empty", [] {});
    world.LoadScene("Empty");
    app.runFrames(2);
    EXPECT_EQ(FrameRateManager::_instance, manager);
    EXPECT_NE(world.Find("FrameRateManager"), nullptr);
}

TEST_F(FrameRateManagerTest, WithoutAPlatformItOnlyLogsTheChoice) {
    // Cleared before creation, which already applies the settings; with no display to ask, the
    // choice is 60.
    FrameRateManager::platform = nullptr;
    FrameRateManager* manager = game::graphics::CreateFrameRateManager();
    EXPECT_EQ(manager->targetFrameRate(), 60);
    EXPECT_TRUE(log.Contains("[HRR] TargetFrameRate=60, Requested\u224860Hz")) << log.Text();
}

}  // namespace
