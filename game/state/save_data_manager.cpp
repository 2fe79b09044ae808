#include "game/state/save_data_manager.h"

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/scene/scene_manager.h"
#include "game/state/game_data.h"
#include "game/state/length_prefix.h"
#include "game/state/save_data_json.h"

namespace game::state {
namespace {

using engine::platform::DataFolder;

// An unreadable save file that could not yet be moved aside. While one is pending nothing
// is written over it: the fresh record stays in memory until the file is safe.
std::string& PendingUnreadable() {
    static std::string path;
    return path;
}

// The bytes of the last save, kept so that its capacity is reused: a long player's file is
// megabytes, rewritten after every flip.
std::string& SaveBuffer() {
    static std::string buffer;
    return buffer;
}

// Counts saturate: a wrapped total would show a negative number of flips.
void Increment(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max())
        ++count;
}

// Moves the unreadable file at path out of the way of the fresh record. Returns false when
// it is still in the way.
bool KeepUnreadable(const std::string& path) {
    std::string error;
    const std::string kept = DataFolder::KeepAside(path, "unreadable", &error);
    if (kept.empty()) {
        engine::core::LogError("SaveDataManager: could not keep the unreadable save file (" +
                               error + "); it is not overwritten");
        return false;
    }
    engine::core::LogInfo("SaveDataManager: kept the unreadable save file as " + kept);
    return true;
}

void ReplaceUnreadable(const std::string& path) {
    engine::core::LogError("INVALID DATA");
    // Before a fresh record replaces an unreadable file, the file is kept beside it: a
    // damaged or foreign file may still hold a long player's statistics, and overwriting it
    // would lose them for good.
    PendingUnreadable() = KeepUnreadable(path) ? std::string() : path;
    SaveDataManager::NewSaveData();
}

}  // namespace

std::string SaveDataManager::GetFilePath() {
    return DataFolder::Path() + std::string(saveFileName);
}

void SaveDataManager::LoadGameData() {
    const std::string path = GetFilePath();
    DataFolder::ReadResult file = DataFolder::ReadFile(path);
    if (file.status == DataFolder::ReadStatus::MISSING) {
        engine::core::LogInfo("no save data- create new data");
        NewSaveData();
        return;
    }
    if (file.status == DataFolder::ReadStatus::FAILED) {
        engine::core::LogError("SaveDataManager: " + file.error);
        ReplaceUnreadable(path);
        return;
    }
    // A file that cannot be read as one length-prefixed string (empty, cut short, a length
    // past its end) is unreadable like text that does not parse.
    const LengthPrefix::Decoded decoded = LengthPrefix::Decode(file.bytes);
    if (!decoded.ok) {
        engine::core::LogError("SaveDataManager: " + path + ": " + decoded.error);
        ReplaceUnreadable(path);
        return;
    }
    if (decoded.trailingBytes > 0) {
        engine::core::LogWarning("SaveDataManager: ignoring " +
                                 std::to_string(decoded.trailingBytes) +
                                 " bytes after the save text in " + path);
    }
    auto record = std::make_unique<SaveData>();
    std::string error;
    std::vector<SaveDataJson::Note> notes;
    if (!SaveDataJson::Parse(decoded.text, *record, error, &notes)) {
        engine::core::LogError(error);
        ReplaceUnreadable(path);
        return;
    }
    for (const SaveDataJson::Note& note : notes)
        engine::core::Log(note.level, "SaveDataManager: " + note.text);
    GameData::saveData = std::move(record);
    saveDataLoaded = true;
}

void SaveDataManager::NewSaveData() {
    GameData::saveData = std::make_unique<SaveData>();
    saveDataLoaded = true;
    SaveGameData();
}

void SaveDataManager::ResetSaveDataUser() {
    NewSaveData();
    engine::scene::SceneManager::LoadScene("boot");
}

void SaveDataManager::AddCoinFlipped(bool isHeads) {
    SaveData* record = GameData::saveData.get();
    if (!record) {
        engine::core::LogError("SaveDataManager: AddCoinFlipped before LoadGameData; not counted");
        return;
    }
    std::string coinID = currentCoinID ? currentCoinID() : GameData::curCoinID;
    if (coinID.empty())
        coinID = GameData::referenceCoinID;
    CoinData& coin = record->individualCoinData[coinID];
    Increment(record->totalFlips);
    if (isHeads) {
        Increment(record->totalHeads);
        Increment(coin.timesHeads);
    } else {
        Increment(record->totalTails);
        Increment(coin.timesTails);
    }
    record->flipHistory.push_back(isHeads);
    coin.flipHistory.push_back(isHeads);
    SaveGameData();
}

void SaveDataManager::ClearStats() {
    SaveData* record = GameData::saveData.get();
    if (!record) {
        engine::core::LogError("SaveDataManager: ClearStats before LoadGameData; nothing cleared");
        return;
    }
    record->totalFlips = 0;
    record->totalHeads = 0;
    record->totalTails = 0;
    record->mostHeadsInARow = 0;
    record->mostTailsInARow = 0;
    record->flipHistory.clear();
    record->individualCoinData.Clear();
    SaveGameData();
}

bool SaveDataManager::SaveGameData() {
    SaveData* record = GameData::saveData.get();
    if (!record) {
        engine::core::LogError("SaveDataManager: SaveGameData with no record loaded");
        return false;
    }
    const std::string path = GetFilePath();
    if (PendingUnreadable() == path) {
        if (!KeepUnreadable(path))
            return false;
        PendingUnreadable().clear();
    }

    // The text is written after room for the longest prefix, and the prefix then goes just
    // before it, so the megabytes of text are never copied to make room.
    std::string& buffer = SaveBuffer();
    buffer.assign(LengthPrefix::maxBytes, '\0');
    SaveDataJson::Append(*record, buffer);
    const std::size_t textLength = buffer.size() - LengthPrefix::maxBytes;
    if (textLength > LengthPrefix::maxLength) {
        engine::core::LogError("SaveDataManager: the record's text is too long to save");
        return false;
    }
    unsigned char prefix[LengthPrefix::maxBytes];
    const int prefixLength = LengthPrefix::Encode(static_cast<std::uint32_t>(textLength), prefix);
    const std::size_t start = LengthPrefix::maxBytes - static_cast<std::size_t>(prefixLength);
    std::memcpy(buffer.data() + start, prefix, static_cast<std::size_t>(prefixLength));

    // The file is replaced, never truncated in place: truncating the only copy and then
    // being killed mid-write would lose every statistic.
    const DataFolder::Result written =
        DataFolder::ReplaceFile(path, std::string_view(buffer).substr(start), syncWrites);
    if (!written) {
        engine::core::LogError("SaveDataManager: could not save: " + written.error +
                               "; the change is kept in memory for the next save");
        return false;
    }
    return true;
}

void SaveDataManager::ResetStatics() {
    instance = nullptr;
    saveDataLoaded = false;
    PendingUnreadable().clear();
    GameData::saveData.reset();
}

}  // namespace game::state
