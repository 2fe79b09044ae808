#pragma once
// The fixture of the settings and save-file tests: a fresh data folder per test, static
// state as in a new process, and a capture of the log.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "game/state/game_data.h"
#include "game/state/length_prefix.h"
#include "game/state/save_data_manager.h"
#include "tests/engine/platform/temp_folder.h"

namespace game::state::test {

class StateTest : public ::testing::Test {
  protected:
    engine::test::TempFolder folder;
    engine::core::LogCapture log;

    StateTest() {
        engine::platform::DataFolder::SetPath(folder.path());
        Restart();
    }
    ~StateTest() override {
        Restart();
        GameData::liveVersionSource = nullptr;
        engine::platform::DataFolder::SetPath("");
    }

    /// Forgets everything held in memory, as when the app is killed and started again.
    static void Restart() {
        engine::platform::PreferenceStore::CloseShared();
        GameData::ResetFields();
        SaveDataManager::ResetStatics();
    }

    std::string SavePath() const { return folder / "saveData_v2.dat"; }
    std::string SaveFileBytes() const { return engine::test::TempFolder::Read(SavePath()); }

    /// text behind its length prefix, as the save file holds it.
    static std::string Prefixed(std::string_view text) {
        std::string bytes;
        LengthPrefix::Append(bytes, static_cast<std::uint32_t>(text.size()));
        bytes += text;
        return bytes;
    }
};

/// The text of a record with every field at its initial value.
inline constexpr std::string_view zeroRecordText =
    R"({"totalFlips":0,"totalHeads":0,"totalTails":0,"mostHeadsInARow":0,"mostTailsInARow":0,)"
    R"("highestFlip":0.0,"coinsOwned":0,"totalPlaytime":0.0,"totalIdleTime":0.0,)"
    R"("latestAckSeq":-1,"flipHistory":[],"individualCoinData":{"keys":[],"values":[]},)"
    R"("seenAfterAckSeq":[]})";

}  // namespace game::state::test
