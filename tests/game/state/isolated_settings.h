#pragma once
// Gives a test its own preference store and settings: the store lives in a temporary folder
// of the test, every GameData field starts unloaded, and both are put back afterwards.

#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "game/state/game_data.h"
#include "tests/engine/platform/temp_folder.h"

namespace game::state::test {

class IsolatedSettings {
  protected:
    IsolatedSettings() {
        engine::platform::PreferenceStore::CloseShared();
        engine::platform::DataFolder::SetPath(folder.path());
        GameData::ResetFields();
    }
    ~IsolatedSettings() {
        GameData::ResetFields();
        engine::platform::PreferenceStore::CloseShared();
        engine::platform::DataFolder::SetPath("");
    }
    engine::test::TempFolder folder;
};

}  // namespace game::state::test
