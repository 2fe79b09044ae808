#pragma once
// Loads the statistics record at start, counts each flip result, clears the statistics on
// request and rewrites the whole save file after every change. The record itself lives in
// GameData::saveData for the whole process; the operations are static so that any scene
// (and a test without one) can use them.
//
// The file is the record's JSON text behind its byte count as an unsigned LEB128 integer.
// A save replaces the file so that a kill at any moment leaves the old or the new record
// whole, and an unreadable file is kept beside the fresh one rather than overwritten.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/single_instance.h"

namespace game::state {

/// The save file's keeper; one per scene, the latest to wake is instance.
class SaveDataManager : public engine::scene::SingleInstance<SaveDataManager> {
  public:
    /// A record is in GameData::saveData.
    static inline bool saveDataLoaded = false;
    /// Appended to the data folder to name the save file.
    static constexpr std::string_view saveFileName = "/saveData_v2.dat";
    /// Each save is flushed to the device (file and folder) before it returns. On by
    /// default; the benchmark turns it off to measure the flush apart.
    static inline bool syncWrites = true;

    /// Loads the record from the file, or creates and saves a new one when there is no file
    /// ("no save data- create new data") or it cannot be read ("INVALID DATA"; the
    /// unreadable file is first kept beside it under a new name).
    static void LoadGameData();
    /// The current coin's identifier; the coin catalogue installs it. Without one the
    /// stored GameData::curCoinID counts, or the reference coin when that is empty.
    static inline std::function<std::string()> currentCoinID;
    /// Counts one result for the current coin (currentCoinID) and saves.
    static void AddCoinFlipped(bool isHeads);
    /// Zeroes the totals and streaks, empties the history and the per-coin entries (play
    /// and idle time stay) and saves.
    static void ClearStats();
    /// Makes a fresh record current and saves it at once.
    static void NewSaveData();
    /// A fresh record, then the scene "boot" in place of the current one.
    static void ResetSaveDataUser();
    /// Writes the whole file. Returns false, with a log line, when it could not; the record
    /// in memory keeps its changes and the next save stores them.
    static bool SaveGameData();
    /// The data folder + saveFileName.
    static std::string GetFilePath();

    /// Forgets the static state (no record, no instance, nothing pending), as in a new
    /// process; for tests.
    static void ResetStatics();

};

}  // namespace game::state
