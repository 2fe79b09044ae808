// The boot scene as the game builds it, headless, with loaders of the test's own for the four
// first loads: when it hands over to the flip scene (the title's half second, the last load,
// whichever is later; a failed load counts), its log lines, the title's language and the
// version label, and the fade-out a control may start.

#include "game/scenes/boot_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/scene_manager.h"
#include "engine/ui/label.h"
#include "game/content/asset_load_manager.h"
#include "game/scenes/boot_view.h"
#include "game/scenes/coin_scene.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::scenes {
namespace {

using engine::assets::LoadJob;
using engine::assets::Step;
using engine::scene::SceneManager;
using game::content::AssetLoadManager;
using game::state::GameData;

// The kinds of the four first loads, as the catalogues name their references.
const char* const KINDS[] = {"coin/", "floor/", "sky/", "reflection/"};

class BootSceneTest : public game::flip::test::CoinSceneTest {
  protected:
    ~BootSceneTest() override {
        AssetLoadManager::ClearLoaders();
        Boot::systemLanguageIsJapanese = nullptr;
    }

    // Builds the boot as the game does, with the flip scene it hands over to, and runs its
    // first frame (the boot's Start, which asks for the four loads). Each kind's load takes
    // a little work on the worker, fails when named in failing and waits for release when
    // named in held.
    void StartBoot(std::vector<std::string> failing = {}, std::vector<std::string> held = {}) {
        SceneManager::RegisterScene(coinSceneName, [] {
            BuildCoinScene();
            if (auto* manager = game::flip::CoinSceneManager::instance)
                manager->debugMode = false;
        });
        SceneManager::RegisterScene(bootSceneName, [this, failing, held] {
            BuildBootScene();
            // After the scene's own loaders, before the boot's Start asks for its loads.
            for (const char* kind : KINDS) {
                const bool fails = std::find(failing.begin(), failing.end(), kind) != failing.end();
                const bool holds = std::find(held.begin(), held.end(), kind) != held.end();
                AssetLoadManager::RegisterLoader(
                    kind, [this, fails, holds](const std::string& reference) {
                        LoadJob job;
                        job.name = reference;
                        job.work = [this, fails, holds] {
                            while (holds && !released)
                                std::this_thread::sleep_for(std::chrono::microseconds(200));
                            return fails ? Step::FAILED : Step::DONE;
                        };
                        return job;
                    });
            }
        });
        SceneManager::LoadScene(bootSceneName);
        app.runFrames(1);
        ASSERT_NE(Boot::instance, nullptr);
    }

    // Frames until the flip scene is in or limit seconds of game time have passed; real
    // time passes too, so the worker gets on with the loads.
    bool RunUntilFlipScene(float limitSeconds) {
        return RunUntil([] { return SceneManager::ActiveSceneName() == coinSceneName; },
                        limitSeconds);
    }
    bool RunUntil(const std::function<bool()>& done, float limitSeconds) {
        const float end = engine::core::Time::time() + limitSeconds;
        while (engine::core::Time::time() < end) {
            if (done())
                return true;
            app.runFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    // Frames that pass no game time, a millisecond of real time apart, until done or five
    // real seconds: the worker gets on with the loads however loaded the machine is, and
    // the title's clock stands still meanwhile.
    bool WaitForWorker(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            app.StepFrame(0.0);
        }
        return done();
    }

    std::atomic<bool> released{false};
};

// With every load in at once, the title still stays its half second, then the flip scene
// comes, with the catalogues the boot made and the start-up's log lines in order.
TEST_F(BootSceneTest, WithEveryLoadInAtOnceTheFlipSceneComesWhenTheTitlesHalfSecondEnds) {
    StartBoot();
    auto* coins = game::content::CoinPicker::instance;
    ASSERT_NE(coins, nullptr);
    ASSERT_TRUE(WaitForWorker([] { return Boot::instance->allAssetsLoaded; })) << log.Text();

    EXPECT_TRUE(RunUntil([] { return engine::core::Time::time() >= 0.45f; }, 1.0f));
    EXPECT_EQ(SceneManager::ActiveSceneName(), bootSceneName)
        << "the title left before its half second";
    ASSERT_TRUE(RunUntilFlipScene(0.2f)) << log.Text();
    EXPECT_LE(engine::core::Time::time(), Boot::titleSeconds + 0.05f);
    app.runFrames(1);
    EXPECT_EQ(Boot::instance, nullptr);
    EXPECT_EQ(game::content::CoinPicker::instance, coins) << "the boot's catalogue was replaced";
    EXPECT_NE(game::flip::CoinSceneManager::instance, nullptr);

    const std::string lines[] = {
        " assets loaded: 1 assetsToLoad: 4", " assets loaded: 4 assetsToLoad: 4",
        "BOOT - ALL ASSETS LOADED", "boot end time: ",
        "coin load (coin/" + std::string(GameData::referenceCoinID) + ") status: Succeeded"};
    for (const std::string& line : lines) EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_EQ(log.Count("BOOT - ALL ASSETS LOADED"), 1);
}

// Clearing the settings starts the game again from the boot: it keeps the catalogues that
// outlived the flip scene, finds its loads already in and hands over again.
TEST_F(BootSceneTest, ABootAfterTheFlipSceneKeepsTheCataloguesAndHandsOverAgain) {
    StartBoot();
    ASSERT_TRUE(WaitForWorker([] { return Boot::instance->allAssetsLoaded; })) << log.Text();
    ASSERT_TRUE(RunUntilFlipScene(1.0f)) << log.Text();
    auto* coins = game::content::CoinPicker::instance;
    auto* environments = game::content::EnvironmentPicker::instance;

    GameData::ClearPreferences();
    ASSERT_TRUE(RunUntil([] { return Boot::instance != nullptr; }, 0.1f));
    EXPECT_EQ(game::content::CoinPicker::instance, coins);
    EXPECT_EQ(game::content::EnvironmentPicker::instance, environments);
    ASSERT_TRUE(RunUntilFlipScene(2.0f)) << log.Text();
    EXPECT_EQ(log.Count("BOOT - ALL ASSETS LOADED"), 2);
}

// A load that is still running when the half second ends holds the title; its completion
// hands over.
TEST_F(BootSceneTest, ALoadStillRunningAfterTheHalfSecondHandsOverWhenItCompletes) {
    // The last of the four in the queue: the loads run one at a time.
    StartBoot({}, {"reflection/"});
    ASSERT_TRUE(WaitForWorker([] { return Boot::instance->loadedAssets == 3; })) << log.Text();
    ASSERT_TRUE(RunUntil([] { return Boot::instance->fadeInFinished; }, 1.0f));
    app.runFrames(30);
    EXPECT_EQ(SceneManager::ActiveSceneName(), bootSceneName);
    EXPECT_EQ(Boot::instance->loadedAssets, 3);

    released = true;
    ASSERT_TRUE(
        WaitForWorker([] { return Boot::instance == nullptr || Boot::instance->allAssetsLoaded; }));
    ASSERT_TRUE(RunUntilFlipScene(0.1f)) << log.Text();
}

// While its loads run the boot lets the loader take more of each frame (the title draws
// little); once they are all in, the loader's own budget is back for the background queue.
TEST_F(BootSceneTest, TheLoadersFrameBudgetIsRaisedOnlyWhileTheBootsLoadsRun) {
    StartBoot({}, {"reflection/"});
    AssetLoadManager* loader = AssetLoadManager::instance;
    ASSERT_NE(loader, nullptr);
    const double own = AssetLoadManager().frameBudgetSeconds;
    ASSERT_LT(own, Boot::loadBudgetSeconds) << "the raise would change nothing";
    EXPECT_EQ(loader->frameBudgetSeconds, Boot::loadBudgetSeconds);

    released = true;
    ASSERT_TRUE(WaitForWorker([] { return Boot::instance->allAssetsLoaded; })) << log.Text();
    EXPECT_EQ(loader->frameBudgetSeconds, own);
    ASSERT_TRUE(RunUntilFlipScene(1.0f)) << log.Text();
    EXPECT_EQ(AssetLoadManager::instance->frameBudgetSeconds, own);
}

struct FailingLoad {
    const char* kind;
    bool coinErrorLine;
};

void PrintTo(const FailingLoad& load, std::ostream* os) {
    *os << load.kind;
}

class BootFailingLoadTest : public BootSceneTest,
                            public ::testing::WithParamInterface<FailingLoad> {};

// A failed load counts as finished: the flip scene still comes. Only the coin's failure is
// an error line.
TEST_P(BootFailingLoadTest, AFailedLoadCountsAndTheFlipSceneStillComes) {
    StartBoot({GetParam().kind});
    ASSERT_TRUE(WaitForWorker([] { return Boot::instance->allAssetsLoaded; })) << log.Text();
    ASSERT_TRUE(RunUntilFlipScene(1.0f)) << log.Text();
    EXPECT_TRUE(log.Contains(" assets loaded: 4 assetsToLoad: 4"));
    int errors = 0;
    for (const engine::core::LogLine& line : log.Lines())
        errors += line.level == engine::core::LogLevel::ERROR &&
                  line.text.find("coin load (coin/") == 0 &&
                  line.text.find(") status: Failed") != std::string::npos;
    EXPECT_EQ(errors, GetParam().coinErrorLine ? 1 : 0) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Loads, BootFailingLoadTest,
                         ::testing::Values(FailingLoad{"coin/", true}, FailingLoad{"floor/", false},
                                           FailingLoad{"sky/", false},
                                           FailingLoad{"reflection/", false}),
                         [](const auto& info) {
                             std::string name = info.param.kind;
                             name.pop_back();
                             return name;
                         });

struct TitleCase {
    const char* name;
    const char* storedLanguage;  // "" a first run
    bool deviceJapanese;
    bool japanese;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.name;
}

class BootTitleTest : public BootSceneTest, public ::testing::WithParamInterface<TitleCase> {};

// The Japanese title on a first run on a Japanese device, or when Japanese is stored; the
// stored language wins over the device's once there is one.
TEST_P(BootTitleTest, TheTitleFollowsTheStoredLanguageOrAtFirstRunTheDevices) {
    const TitleCase& c = GetParam();
    if (*c.storedLanguage) {
        GameData::RetrievePreferences();
        GameData::curLanguage = c.storedLanguage;
        GameData::SaveLanguageSetting();
        GameData::ResetFields();
    }
    game::localization::LocalizationManager::systemLocales = [c] {
        return std::vector<std::string>{c.deviceJapanese ? "ja-JP" : "en-US"};
    };
    StartBoot();
    const Boot& boot = *Boot::instance;
    ASSERT_NE(boot.latinTitleGroup, nullptr);
    ASSERT_NE(boot.japaneseTitleGroup, nullptr);
    EXPECT_EQ(boot.titleGroup, c.japanese ? boot.japaneseTitleGroup : boot.latinTitleGroup);
    EXPECT_EQ(boot.japaneseTitleGroup->IsVisible(), c.japanese);
    EXPECT_EQ(boot.latinTitleGroup->IsVisible(), !c.japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, BootTitleTest,
    ::testing::Values(TitleCase{"FirstRunOnAJapaneseDevice", "", true, true},
                      TitleCase{"FirstRunOnAnEnglishDevice", "", false, false},
                      TitleCase{"JapaneseStoredOnAnEnglishDevice", "ja", false, true},
                      TitleCase{"EnglishStoredOnAJapaneseDevice", "en", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The version label reads "v " and the game's version, which the settings' load sets.
TEST_F(BootSceneTest, TheVersionLabelReadsVAndTheStoredVersion) {
    StartBoot();
    ASSERT_NE(Boot::instance->verNum, nullptr);
    EXPECT_EQ(GameData::ver, GameData::AppVersion());
    EXPECT_NE(GameData::ver, "0.0.0");
    EXPECT_EQ(Boot::instance->verNum->Text(), "v " + GameData::ver);
    // The build number is hidden outside the developer's builds.
    ASSERT_NE(BootTitle::instance, nullptr);
    EXPECT_FALSE(BootTitle::instance->buildNumber->IsVisible());
}

// With textures counted that nothing loads, the boot waits for a control: the fade-out then
// dims the title, the maker's name, the version and the coin together and ends in the flip
// scene.
TEST_F(BootSceneTest, TheFadeOutDimsEverythingTogetherThenGoesToTheFlipScene) {
    StartBoot();
    Boot* boot = Boot::instance;
    // What scene content counting one texture gives: one more load to wait for.
    boot->texturesToLoad = {"title/glow"};
    boot->assetsToLoad += 1;
    ASSERT_TRUE(WaitForWorker([boot] { return boot->loadedAssets == 4; })) << log.Text();
    ASSERT_TRUE(RunUntil([boot] { return boot->fadeInFinished; }, 1.0f));
    app.runFrames(10);
    EXPECT_EQ(SceneManager::ActiveSceneName(), bootSceneName) << "a counted texture was skipped";

    boot->StartTransition();
    app.runFrames(6);  // 0.1 s of the 0.2 s fade
    const float a = boot->titleGroup->Alpha();
    EXPECT_NEAR(a, 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(boot->halvaneText->Alpha(), a);
    EXPECT_FLOAT_EQ(boot->verNum->Alpha(), a);
    EXPECT_FLOAT_EQ(boot->coinBrightness, a);
    ASSERT_TRUE(RunUntilFlipScene(0.3f)) << log.Text();
}

}  // namespace
}  // namespace game::scenes
