// The save file is rewritten whole after every flip, and its histories hold one value per
// flip ever made. These benchmarks time a save (serialise and replace the file, without the
// flush to the device) beside a plain write of the same bytes, the flush on its own, and a
// load, at 1,000, 100,000 and 1,000,000 results.
//
// Targets: at 100,000 results a save within 3 ms, and a save within 3 times the plain write
// at every size.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "game/state/game_data.h"
#include "game/state/length_prefix.h"
#include "game/state/save_data_json.h"
#include "game/state/save_data_manager.h"

namespace {

using engine::platform::DataFolder;
using game::state::GameData;
using game::state::SaveData;
using game::state::SaveDataJson;
using game::state::SaveDataManager;

constexpr const char* coinIDs[] = {"usa_washington_quarter", "gbr_pound", "eur_euro",
                                   "jpn_yen_100"};

// A data folder of its own for the whole run, removed at exit.
struct BenchFolder {
    std::string path;
    BenchFolder() {
        path = (std::filesystem::temp_directory_path() /
                ("tossmere-bench-" + std::to_string(::getpid())))
                   .string();
        std::filesystem::create_directories(path);
        DataFolder::SetPath(path);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

// Makes GameData::saveData a record of results flips spread over the coins.
void MakeRecord(int results) {
    Folder();
    engine::core::Random::Seed(1234);
    GameData::saveData = std::make_unique<SaveData>();
    SaveData& record = *GameData::saveData;
    record.flipHistory.reserve(static_cast<std::size_t>(results));
    for (int i = 0; i < results; ++i) {
        const bool heads = engine::core::Random::Range(0, 2) == 1;
        auto& coin = record.individualCoinData[coinIDs[engine::core::Random::Range(0, 4)]];
        (heads ? coin.timesHeads : coin.timesTails) += 1;
        (heads ? record.totalHeads : record.totalTails) += 1;
        coin.flipHistory.push_back(heads);
        record.flipHistory.push_back(heads);
    }
    record.totalFlips = results;
    record.totalPlaytime = 12345.678f;
    SaveDataManager::saveDataLoaded = true;
}

// The exact bytes a save writes.
std::string FileBytes() {
    std::string text = SaveDataJson::ToJson(*GameData::saveData);
    std::string bytes;
    game::state::LengthPrefix::Append(bytes, static_cast<std::uint32_t>(text.size()));
    return bytes + text;
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_Save(benchmark::State& state) {
    MakeRecord(static_cast<int>(state.range(0)));
    SaveDataManager::syncWrites = false;
    for (auto _ : state) {
        if (!SaveDataManager::SaveGameData())
            state.SkipWithError("save failed");
    }
    SetBytes(state, FileBytes().size());
}

void BM_Serialise(benchmark::State& state) {
    MakeRecord(static_cast<int>(state.range(0)));
    std::string buffer;
    for (auto _ : state) {
        buffer.clear();
        SaveDataJson::Append(*GameData::saveData, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(state, buffer.size());
}

// The floor a save is compared with: the same bytes written over a file, nothing more.
void BM_PlainWrite(benchmark::State& state) {
    MakeRecord(static_cast<int>(state.range(0)));
    const std::string bytes = FileBytes();
    const std::string path = Folder().path + "/plain.dat";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("plain write failed");
        }
        ::close(fd);
    }
    SetBytes(state, bytes.size());
}

// A save with the flush to the device, as the game does it.
void BM_SaveSynced(benchmark::State& state) {
    MakeRecord(static_cast<int>(state.range(0)));
    SaveDataManager::syncWrites = true;
    for (auto _ : state) {
        if (!SaveDataManager::SaveGameData())
            state.SkipWithError("save failed");
    }
    SaveDataManager::syncWrites = false;
    SetBytes(state, FileBytes().size());
}

// The flush alone: fsync of a freshly replaced save file and of its folder.
void BM_SyncOnly(benchmark::State& state) {
    MakeRecord(static_cast<int>(state.range(0)));
    SaveDataManager::syncWrites = false;
    const std::string path = SaveDataManager::GetFilePath();
    for (auto _ : state) {
        state.PauseTiming();
        SaveDataManager::SaveGameData();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        state.ResumeTiming();
        ::fsync(fd);
        DataFolder::SyncFolderOf(path);
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
    SetBytes(state, FileBytes().size());
}

void BM_Load(benchmark::State& state) {
    MakeRecord(static_cast<int>(state.range(0)));
    SaveDataManager::syncWrites = false;
    SaveDataManager::SaveGameData();
    const std::size_t bytes = FileBytes().size();
    for (auto _ : state) {
        SaveDataManager::LoadGameData();
        benchmark::DoNotOptimize(GameData::saveData.get());
    }
    if (GameData::saveData->totalFlips != state.range(0))
        state.SkipWithError("load failed");
    SetBytes(state, bytes);
}

#define RESULT_SIZES ->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Save) RESULT_SIZES;
BENCHMARK(BM_PlainWrite) RESULT_SIZES;
BENCHMARK(BM_Serialise) RESULT_SIZES;
BENCHMARK(BM_SaveSynced) RESULT_SIZES;
BENCHMARK(BM_SyncOnly) RESULT_SIZES;
BENCHMARK(BM_Load) RESULT_SIZES;

}  // namespace

BENCHMARK_MAIN();
