// The background loader on the real streamer, with loaders of test kinds: queue order, the
// pause for a load the user waits for, statuses and the log line of a failed load, and the
// coin hand-over in the frame its load completes.

#include "game/content/asset_load_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/templates.h"
#include "game/content/coin_picker.h"
#include "game/content/content_events.h"
#include "tests/engine/test_fixture.h"

namespace game::content {
namespace {

using engine::assets::LoadJob;
using engine::assets::LoadStatus;
using engine::assets::Step;

class AssetLoadManagerTest : public engine::test::EngineTest {
  protected:
    AssetLoadManagerTest() {
        AssetLoadManager::ClearLoaders();
        // "ok/..." loads succeed after a little work on the worker; "bad/..." fail.
        AssetLoadManager::RegisterLoader("ok/", [this](const std::string& reference) {
            LoadJob job;
            job.name = reference;
            job.work = [this, reference] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::lock_guard guard(lock);
                worked.push_back(reference);
                return Step::DONE;
            };
            job.upload = [] { return Step::DONE; };
            return job;
        });
        AssetLoadManager::RegisterLoader("bad/", [](const std::string& reference) {
            LoadJob job;
            job.name = reference;
            job.work = [] { return Step::FAILED; };
            return job;
        });
        loader = Make("AssetLoader")->AddComponent<AssetLoadManager>();
    }
    ~AssetLoadManagerTest() override { AssetLoadManager::ClearLoaders(); }

    // Frames until the loader is idle, stepping real time too so the worker gets on.
    bool RunUntilIdle() {
        for (int frame = 0; frame < 2000; ++frame) {
            if (loader->AreAllAssetsLoaded() && !loader->isLoading &&
                loader->Streamer().IsIdle())
                return true;
            app.runFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }

    std::vector<std::string> Worked() {
        std::lock_guard guard(lock);
        return worked;
    }

    AssetLoadManager* loader = nullptr;
    std::mutex lock;
    std::vector<std::string> worked;
};

TEST_F(AssetLoadManagerTest, QueuedLoadsRunInOrderAndAWaitedForLoadGoesFirstWhileThePauseHolds) {
    loader->AddAsset("ok/a");
    loader->AddAsset("ok/b");
    app.runFrames(3);
    EXPECT_TRUE(Worked().empty()) << "AddAsset alone must not start a load";

    loader->priorityAssetIsloading = true;
    loader->LoadNextAsset();
    app.runFrames(3);
    EXPECT_TRUE(Worked().empty()) << "nothing starts while a priority load is in flight";

    bool waitedDone = false;
    loader->LoadPriority("ok/now", [&](LoadStatus status) {
        waitedDone = status == LoadStatus::SUCCEEDED;
        loader->PriorityAssetLoaded();
    });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(waitedDone);
    EXPECT_EQ(Worked(), (std::vector<std::string>{"ok/now", "ok/a", "ok/b"}));
    EXPECT_EQ(loader->Status("ok/b"), LoadStatus::SUCCEEDED);
    EXPECT_EQ(loader->loadedAssets.count("ok/a"), 1u);
}

TEST_F(AssetLoadManagerTest, AFailedLoadIsLoggedWithItsStatusAndTheQueueGoesOn) {
    loader->AddAsset("bad/missing");
    loader->AddAsset("ok/next");
    loader->LoadNextAsset();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(log.Contains("coin load (bad/missing) status: Failed")) << log.Text();
    EXPECT_EQ(loader->Status("bad/missing"), LoadStatus::FAILED);
    EXPECT_EQ(loader->Status("ok/next"), LoadStatus::SUCCEEDED);
    EXPECT_EQ(loader->loadedAssets.count("bad/missing"), 0u);
}

TEST_F(AssetLoadManagerTest, ACompletionAfterAResetAndRefillRemovesTheRefillsFirstEntry) {
    loader->AddAsset("ok/in-flight");
    loader->LoadNextAsset();
    loader->ResetQueue();
    loader->AddAsset("ok/first");
    loader->AddAsset("ok/second");
    ASSERT_TRUE(RunUntilIdle());
    // The load in flight took the refill's head with it: "first" was never preloaded.
    EXPECT_EQ(Worked(), (std::vector<std::string>{"ok/in-flight", "ok/second"}));
    EXPECT_TRUE(loader->AreAllAssetsLoaded());
}

TEST_F(AssetLoadManagerTest, AKindWithoutALoaderIsMadeWhereItIsUsedAndCompletesAtOnce) {
    LoadStatus status = LoadStatus::NONE;
    loader->LoadPriority("sky.room", [&](LoadStatus s) { status = s; });
    EXPECT_EQ(status, LoadStatus::SUCCEEDED);
    loader->AddAsset("sky.room");
    loader->AddAsset("ok/after");
    loader->LoadNextAsset();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Worked(), std::vector<std::string>{"ok/after"});
}

TEST_F(AssetLoadManagerTest, TheChosenCoinIsHandedOverInTheFrameItsLoadCompletes) {
    // A catalogue of one coin whose load takes a while on the worker.
    std::atomic<bool> release{false};
    AssetLoadManager::RegisterLoader("coin/", [&release](const std::string& reference) {
        LoadJob job;
        job.name = reference;
        job.work = [&release] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            return Step::DONE;
        };
        job.upload = [] { return Step::DONE; };
        return job;
    });
    engine::scene::Templates::Register("coin/test", [] { return engine::scene::CreateObject("Coin"); });
    engine::scene::Object* catalogue = Make("CoinPicker");
    catalogue->SetActive(false);
    CoinInfo coin;
    coin.uniqueID = "test";
    coin.coinAsset = "coin/test";
    catalogue->AddComponent<CoinPicker>()->coinInfos = {coin};
    catalogue->SetActive(true);
    CoinPicker* picker = CoinPicker::instance;
    // The hand-over runs right after the touch blocker comes off, in the same routine step.
    int unblockedFrame = -1;
    engine::core::Connection blocker = ContentEvents().coinLoading.Connect([&](bool on) {
        if (!on)
            unblockedFrame = static_cast<int>(engine::core::Time::frameCount());
    });

    picker->ChangeCoin(0, false);
    app.runFrames(5);
    EXPECT_EQ(unblockedFrame, -1) << "the hand-over must wait for the load";
    EXPECT_EQ(loader->Status("coin/test"), LoadStatus::LOADING);
    EXPECT_TRUE(loader->priorityAssetIsloading);
    release = true;
    int completedFrame = -1;
    for (int frame = 0; frame < 2000 && completedFrame < 0; ++frame) {
        app.runFrames(1);
        if (loader->Status("coin/test") == LoadStatus::SUCCEEDED)
            completedFrame = static_cast<int>(engine::core::Time::frameCount());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_GE(completedFrame, 0);
    EXPECT_EQ(unblockedFrame, completedFrame)
        << "the body must be swapped in the frame its load completed";
    EXPECT_FALSE(loader->priorityAssetIsloading);
}

}  // namespace
}  // namespace game::content
