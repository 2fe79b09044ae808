// Feeds arbitrary bytes to the save loader as the save file. Whatever the bytes, the load
// must not crash, must leave a record in GameData, and that record must be usable: a flip
// is counted, it saves, the saved file loads again without complaint, and saving it once
// more writes the very same text.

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
using game::state::SaveDataJson;
using game::state::SaveDataManager;

std::string folder;

[[noreturn]] void Fail(const char* what, const engine::core::LogCapture& log) {
    std::fprintf(stderr, "fuzz_save_loader: %s\nlog:\n%s\n", what, log.Text().c_str());
    std::abort();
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
    if (SaveDataJson::ToJson(*GameData::saveData) != saved)
        Fail("a reloaded record differs", log);

    SaveDataManager::ResetStatics();
    // libFuzzer ends a run without running exit handlers, so nothing is left for later.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
