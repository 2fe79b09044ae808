// The coin picker's loads on the real background loader and streamer: however a load ends,
// the menus hear the touch blocker come off, and not before every load in flight has ended.

#include "game/content/coin_picker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "engine/scene/templates.h"
#include "game/content/asset_load_manager.h"
#include "game/content/content_events.h"
#include "game/state/game_data.h"
#include "tests/engine/test_fixture.h"

namespace game::content {
namespace {

using engine::assets::LoadJob;
using engine::assets::Step;

enum class LoadEnd { ALREADY_LOADED, FAILED, SECOND_CHOICE_WHILE_FIRST_LOADS, LOADER_GONE };

struct BlockerCase {
    const char* name;
    LoadEnd end;
};

void PrintTo(const BlockerCase& c, std::ostream* out) { *out << c.name; }

class CoinPickerBlockerTest : public engine::test::EngineTest,
                              public ::testing::WithParamInterface<BlockerCase> {
  protected:
    CoinPickerBlockerTest() {
        AssetLoadManager::ClearLoaders();
        // "coin/slow-*" loads take work steps until their gate opens; "coin/bad" fails.
        AssetLoadManager::RegisterLoader("coin/", [this](const std::string& reference) {
            LoadJob job;
            job.name = reference;
            std::atomic<bool>* gate = &gates[reference];
            const bool fails = reference == "coin/bad";
            job.work = [gate, fails] {
                if (fails)
                    return Step::FAILED;
                if (!*gate) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    return Step::MORE;
                }
                return Step::DONE;
            };
            job.upload = [] { return Step::DONE; };
            return job;
        });
        for (const char* reference : {"coin/slow-a", "coin/slow-b", "coin/bad"})
            engine::scene::Templates::Register(
                reference, [] { return engine::scene::CreateObject("Coin"); });
        loaderObject = Make("AssetLoader");
        loader = loaderObject->AddComponent<AssetLoadManager>();

        engine::scene::Object* catalogue = Make("CoinPicker");
        catalogue->SetActive(false);
        std::vector<CoinInfo> coins;
        for (const char* reference : {"coin/slow-a", "coin/slow-b", "coin/bad"}) {
            CoinInfo coin;
            coin.uniqueID = reference + 5;
            coin.coinAsset = reference;
            coins.push_back(coin);
        }
        catalogue->AddComponent<CoinPicker>()->coinInfos = coins;
        catalogue->SetActive(true);
        picker = CoinPicker::instance;
        blocker = ContentEvents().coinLoading.Connect([this](bool on) { blockerOn = on; });
    }
    ~CoinPickerBlockerTest() override {
        for (auto& [reference, gate] : gates)
            gate = true;
        AssetLoadManager::ClearLoaders();
    }

    // Frames until the blocker is off (or a limit), stepping real time for the worker.
    bool RunUntilUnblocked() {
        for (int frame = 0; frame < 2000; ++frame) {
            if (!blockerOn)
                return true;
            app.runFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    // Frames until the streamer has finished reference.
    bool RunUntilLoaded(const std::string& reference) {
        for (int frame = 0; frame < 2000; ++frame) {
            if (loader->loadedAssets.count(reference))
                return true;
            app.runFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }

    std::map<std::string, std::atomic<bool>> gates;
    engine::scene::Object* loaderObject = nullptr;
    AssetLoadManager* loader = nullptr;
    CoinPicker* picker = nullptr;
    engine::core::Connection blocker;
    bool blockerOn = false;
};

TEST_P(CoinPickerBlockerTest, TheBlockerComesOffOnlyWhenEveryLoadInFlightHasEnded) {
    switch (GetParam().end) {
        case LoadEnd::ALREADY_LOADED:
            loader->loadedAssets.insert("coin/slow-a");
            picker->ChangeCoin(0, false);
            EXPECT_TRUE(blockerOn);
            break;
        case LoadEnd::FAILED:
            picker->ChangeCoin(2, false);
            EXPECT_TRUE(blockerOn);
            break;
        case LoadEnd::SECOND_CHOICE_WHILE_FIRST_LOADS:
            picker->ChangeCoin(0, false);
            app.runFrames(3);
            picker->ChangeCoin(1, false);
            gates["coin/slow-a"] = true;
            ASSERT_TRUE(RunUntilLoaded("coin/slow-a"));
            app.runFrames(3);
            EXPECT_TRUE(blockerOn) << "the second coin is still loading: touches stay blocked";
            gates["coin/slow-b"] = true;
            break;
        case LoadEnd::LOADER_GONE:
            picker->ChangeCoin(0, false);
            app.runFrames(3);
            EXPECT_TRUE(blockerOn);
            engine::scene::Destroy(loaderObject);
            break;
    }
    EXPECT_TRUE(RunUntilUnblocked()) << "the end of the load was never announced";
    app.runFrames(3);
    EXPECT_FALSE(blockerOn);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CoinPickerBlockerTest,
    ::testing::Values(BlockerCase{"AlreadyLoaded", LoadEnd::ALREADY_LOADED},
                      BlockerCase{"FailedLoad", LoadEnd::FAILED},
                      BlockerCase{"SecondChoiceWhileFirstLoads",
                                  LoadEnd::SECOND_CHOICE_WHILE_FIRST_LOADS},
                      BlockerCase{"LoaderDestroyedMidLoad", LoadEnd::LOADER_GONE}),
    [](const ::testing::TestParamInfo<BlockerCase>& info) { return info.param.name; });

// A chosen coin whose body comes after the coin view closed is dropped, and with it the
// choice: the coin on screen stays the current one, so its flips are not counted for a coin
// the player never saw.
using CoinPickerChoiceTest = CoinPickerBlockerTest;

TEST_F(CoinPickerChoiceTest, AChoiceDroppedAfterTheCoinViewClosedLeavesTheCoinOnScreenCurrent) {
    game::state::GameData::curCoinIndex = 1;
    picker->curCoinIndex = 1;
    // As the flip scene's change-coin hook does: the choice is current at once.
    picker->ChangeCoin(0, false);
    picker->curCoinIndex = 0;
    gates["coin/slow-a"] = true;
    ASSERT_TRUE(RunUntilUnblocked());
    EXPECT_EQ(picker->curCoinIndex, 1);
    EXPECT_EQ(CoinPicker::GetCurCoinID(), "slow-b");
    EXPECT_EQ(game::state::GameData::curCoinIndex, 1);
}

}  // namespace
}  // namespace game::content
