// Feeds arbitrary bytes to the save loader as the save file. Whatever the bytes, the load
// must not crash, must leave a record in GameData with no negative count, and that record
// must be usable: a flip is counted, it saves, the saved file loads again without
// complaint (no negative count or unknown member to remark on, since the writer writes
// neither), and saving it once more writes the very same text.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "game/state/game_data.h"
#include "game/state/save_data_json.h"
#include "game/state/save_data_manager.h"

namespace {

using engine::platform::DataFolder;
using game::state::GameData;
using game::state::SaveData;
using game::state::SaveDataJson;
using game::state::SaveDataManager;

std::string folder;

[[noreturn]] void Fail(const char* what, const engine::core::LogCapture& log) {
    std::fprintf(stderr, "fuzz_save_loader: %s\nlog:\n%s\n", what, log.Text().c_str());
    std::abort();
}

bool AnyCountNegative(const SaveData& record) {
    if (record.totalFlips < 0 || record.totalHeads < 0 || record.totalTails < 0 ||
        record.mostHeadsInARow < 0 || record.mostTailsInARow < 0 || record.coinsOwned < 0 ||
        record.totalPlaytime < 0 || record.totalIdleTime < 0) {
        return true;
    }
    for (const auto& [id, coin] : record.individualCoinData.Entries()) {
        if (coin.timesHeads < 0 || coin.timesTails < 0)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // /dev/shm keeps the many small writes off the disk where it exists.
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    folder = (base / ("tossmere-fuzz-save-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(folder);
    DataFolder::SetPath(folder);
    // A level above every level: the loader's lines go to the capture, not to stderr, so a
    // long run does not print a line per input.
    engine::core::SetLogLevel(static_cast<engine::core::LogLevel>(4));
    SaveDataManager::syncWrites = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::core::LogCapture log;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    const std::string path = SaveDataManager::GetFilePath();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!DataFolder::ReplaceFile(path, bytes, false))
        Fail("cannot write the input", log);

    SaveDataManager::ResetStatics();
    SaveDataManager::LoadGameData();
    if (!SaveDataManager::saveDataLoaded || !GameData::saveData)
        Fail("no record after a load", log);
    if (AnyCountNegative(*GameData::saveData))
        Fail("a negative count was loaded", log);
    if (log.Lines().size() > static_cast<std::size_t>(SaveDataJson::maxNotes) + 8)
        Fail("one load wrote more log lines than its remarks may", log);

    GameData::curCoinID = size % 2 == 0 ? "" : "fuzz_coin";
    SaveDataManager::AddCoinFlipped(size % 3 == 0);
    if (!SaveDataManager::SaveGameData())
        Fail("the loaded record does not save", log);
    const std::string saved = SaveDataJson::ToJson(*GameData::saveData);

    log.Clear();
    SaveDataManager::ResetStatics();
    SaveDataManager::LoadGameData();
    if (log.Contains("INVALID DATA") || !GameData::saveData)
        Fail("a saved record does not load", log);
    if (log.Contains("cannot be negative") || log.Contains("not one this version knows") ||
        log.Contains("the save file has no") || log.Contains("more than once"))
        Fail("a saved record loads with a remark on its form", log);
    if (SaveDataJson::ToJson(*GameData::saveData) != saved)
        Fail("a reloaded record differs", log);

    SaveDataManager::ResetStatics();
    // libFuzzer ends a run without running exit handlers, so nothing is left for later.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
