// SaveDataManager as a scene component: the instance it sets and clears, and the reset
// that starts the app again from the boot scene.

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/scene/scene.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"
#include "tests/game/state/state_test.h"

namespace game::state::test {
namespace {

using SaveDataManagerComponentTest = StateTest;

TEST_F(SaveDataManagerComponentTest, TheLatestToWakeIsTheInstanceUntilDestroyed) {
    engine::app::App app;
    auto* first = engine::scene::CreateObject("first")->AddComponent<SaveDataManager>();
    EXPECT_EQ(SaveDataManager::instance, first);
    engine::scene::Object* secondObject = engine::scene::CreateObject("second");
    auto* second = secondObject->AddComponent<SaveDataManager>();
    EXPECT_EQ(SaveDataManager::instance, second);

    engine::scene::Destroy(&first->gameObject());
    app.runFrames(1);
    EXPECT_EQ(SaveDataManager::instance, second);
    engine::scene::Destroy(secondObject);
    app.runFrames(1);
    EXPECT_EQ(SaveDataManager::instance, nullptr);
}

TEST_F(SaveDataManagerComponentTest, ResetSaveDataUserWritesAFreshRecordAndLoadsBoot) {
    engine::app::App app;
    int bootLoads = 0;
    engine::scene::SceneManager::RegisterScene("boot", [&] {
        ++bootLoads;
        engine::scene::CreateObject("SaveDataManager")->AddComponent<SaveDataManager>();
        SaveDataManager::LoadGameData();
    });
    SaveDataManager::LoadGameData();
    SaveDataManager::AddCoinFlipped(true);
    SaveDataManager::AddCoinFlipped(false);

    SaveDataManager::ResetSaveDataUser();
    EXPECT_EQ(SaveFileBytes(), Prefixed(zeroRecordText));
    app.runFrames(1);
    EXPECT_EQ(bootLoads, 1);
    ASSERT_NE(SaveDataManager::instance, nullptr);
    EXPECT_EQ(GameData::saveData->totalFlips, 0);
    // A deliberate reset is not an unreadable file: nothing is kept aside.
    EXPECT_TRUE(folder.NamesStartingWith("saveData_v2.dat.unreadable").empty());
}

}  // namespace
}  // namespace game::state::test
