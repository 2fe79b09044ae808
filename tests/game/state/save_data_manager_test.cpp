// The save file through SaveDataManager on a real data folder: the exact bytes written, the
// handling of every kind of unreadable file, and saves that are interrupted or fail.

#include "game/state/save_data_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "game/state/game_data.h"
#include "game/state/save_data_json.h"
#include "tests/game/state/state_test.h"

namespace game::state::test {
namespace {

using engine::test::TempFolder;

constexpr std::string_view exampleText =
    R"({"totalFlips":1,"totalHeads":1,"totalTails":0,"mostHeadsInARow":1,"mostTailsInARow":0,)"
    R"("highestFlip":0.0,"coinsOwned":0,"totalPlaytime":0.0,"totalIdleTime":0.0,)"
    R"("latestAckSeq":-1,"flipHistory":[true],"individualCoinData":{"keys":)"
    R"(["usa_washington_quarter"],"values":[{"timesHeads":1,"timesTails":0,"flipHistory":[true]}]},)"
    R"("seenAfterAckSeq":[]})";

using SaveDataManagerTest = StateTest;

TEST_F(SaveDataManagerTest, AFirstStartWritesTheZeroRecord) {
    SaveDataManager::LoadGameData();
    EXPECT_TRUE(log.Contains("no save data- create new data")) << log.Text();
    EXPECT_FALSE(log.Contains("INVALID DATA"));
    EXPECT_TRUE(SaveDataManager::saveDataLoaded);
    ASSERT_NE(GameData::saveData, nullptr);
    EXPECT_EQ(GameData::saveData->latestAckSeq, -1);
    EXPECT_EQ(SaveFileBytes(), Prefixed(zeroRecordText));
    EXPECT_TRUE(folder.NamesStartingWith("saveData_v2.dat.").empty());
}

TEST_F(SaveDataManagerTest, OneHeadsFlipAfterAFreshStartWritesTheExampleFile) {
    SaveDataManager::LoadGameData();
    GameData::saveData->mostHeadsInARow = 1;  // the flip scene keeps the streaks
    SaveDataManager::AddCoinFlipped(true);
    // 340 bytes of text: a two-byte prefix, 340 = 0x54 + (2 << 7).
    ASSERT_EQ(exampleText.size(), 340u);
    EXPECT_EQ(SaveFileBytes(), "\xD4\x02" + std::string(exampleText));

    Restart();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(log.Count("INVALID DATA"), 0) << log.Text();
    EXPECT_EQ(SaveDataJson::ToJson(*GameData::saveData), exampleText);
}

TEST_F(SaveDataManagerTest, FlipsOfTwoCoinsComeBackInFirstFlippedOrder) {
    SaveDataManager::LoadGameData();
    GameData::curCoinID = "gbr_pound";
    SaveDataManager::AddCoinFlipped(false);
    GameData::curCoinID = "";  // the reference coin
    SaveDataManager::AddCoinFlipped(true);
    GameData::curCoinID = "gbr_pound";
    SaveDataManager::AddCoinFlipped(true);
    SaveDataManager::AddCoinFlipped(true);

    Restart();
    SaveDataManager::LoadGameData();
    const SaveData& record = *GameData::saveData;
    EXPECT_EQ(record.totalFlips, 4);
    EXPECT_EQ(record.totalHeads, 3);
    EXPECT_EQ(record.totalTails, 1);
    EXPECT_EQ(record.flipHistory, (std::vector<bool>{false, true, true, true}));
    const auto& entries = record.individualCoinData.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "gbr_pound");
    EXPECT_EQ(entries[0].second.timesHeads, 2);
    EXPECT_EQ(entries[0].second.timesTails, 1);
    EXPECT_EQ(entries[0].second.flipHistory, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(entries[1].first, "usa_washington_quarter");
    EXPECT_EQ(entries[1].second.timesHeads, 1);
    EXPECT_EQ(entries[1].second.flipHistory, (std::vector<bool>{true}));
    EXPECT_NE(SaveFileBytes().find(R"("keys":["gbr_pound","usa_washington_quarter"])"),
              std::string::npos);
}

TEST_F(SaveDataManagerTest, ClearStatsKeepsTheTimesAndTheUnusedFields) {
    SaveDataManager::LoadGameData();
    SaveDataManager::AddCoinFlipped(true);
    SaveData& record = *GameData::saveData;
    record.mostHeadsInARow = 1;
    record.totalPlaytime = 120.5f;
    record.totalIdleTime = 7.25f;
    record.highestFlip = 3.0f;
    record.latestAckSeq = 4;
    record.seenAfterAckSeq = {"a"};
    SaveDataManager::ClearStats();

    Restart();
    SaveDataManager::LoadGameData();
    const SaveData& loaded = *GameData::saveData;
    EXPECT_EQ(loaded.totalFlips, 0);
    EXPECT_EQ(loaded.totalHeads, 0);
    EXPECT_EQ(loaded.mostHeadsInARow, 0);
    EXPECT_TRUE(loaded.flipHistory.empty());
    EXPECT_EQ(loaded.individualCoinData.Count(), 0);
    EXPECT_EQ(loaded.totalPlaytime, 120.5f);
    EXPECT_EQ(loaded.totalIdleTime, 7.25f);
    EXPECT_EQ(loaded.highestFlip, 3.0f);
    EXPECT_EQ(loaded.latestAckSeq, 4);
    EXPECT_EQ(loaded.seenAfterAckSeq, (std::vector<std::string>{"a"}));
}

TEST_F(SaveDataManagerTest, UnknownMembersAreIgnoredAndMissingOnesKeepTheirInitialValues) {
    folder.Write(
        "saveData_v2.dat",
        Prefixed(R"({"future":{"nested":[1,{"x":null}]},"totalFlips":2,"totalHeads":2,)"
                 R"("extra":"text","individualCoinData":{"keys":["c"],"more":true,)"
                 R"("values":[{"timesHeads":2,"colour":"red","flipHistory":[true,true]}]}})"));
    SaveDataManager::LoadGameData();
    EXPECT_EQ(log.Count("INVALID DATA"), 0) << log.Text();
    const SaveData& record = *GameData::saveData;
    EXPECT_EQ(record.totalFlips, 2);
    EXPECT_EQ(record.totalHeads, 2);
    EXPECT_EQ(record.latestAckSeq, -1);
    const CoinData* coin = record.individualCoinData.TryGetValue("c");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->timesHeads, 2);
    EXPECT_EQ(coin->flipHistory.size(), 2u);

    // Without the dictionary (or with null) the record gets an empty one.
    for (const char* text : {R"({"totalTails":3})", R"({"individualCoinData":null})"}) {
        Restart();
        folder.Write("saveData_v2.dat", Prefixed(text));
        SaveDataManager::LoadGameData();
        EXPECT_EQ(log.Count("INVALID DATA"), 0) << text << "\n" << log.Text();
        EXPECT_EQ(GameData::saveData->individualCoinData.Count(), 0);
        SaveDataManager::AddCoinFlipped(true);
        EXPECT_EQ(GameData::saveData->individualCoinData.Count(), 1);
    }
}

// Each case is a save file that cannot be loaded. Every one must end in the line saying
// why, "INVALID DATA", a fresh record written, and the old bytes kept beside it.
struct BadFile {
    const char* name;
    std::string bytes;
    const char* because;
};

std::string PrefixedText(std::string_view text) {
    std::string bytes;
    LengthPrefix::Append(bytes, static_cast<std::uint32_t>(text.size()));
    return bytes + std::string(text);
}

class BadSaveFileTest : public StateTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSaveFileTest, IsKeptAsideAndReplacedByAFreshRecord) {
    const BadFile& bad = GetParam();
    folder.Write("saveData_v2.dat", bad.bytes);
    SaveDataManager::LoadGameData();

    EXPECT_TRUE(log.Contains(bad.because)) << log.Text();
    EXPECT_EQ(log.Count("INVALID DATA"), 1) << log.Text();
    EXPECT_FALSE(log.Contains("no save data"));
    EXPECT_TRUE(SaveDataManager::saveDataLoaded);
    ASSERT_NE(GameData::saveData, nullptr);
    EXPECT_EQ(GameData::saveData->totalFlips, 0);
    EXPECT_EQ(SaveFileBytes(), Prefixed(zeroRecordText));

    const auto kept = folder.NamesStartingWith("saveData_v2.dat.unreadable-");
    ASSERT_EQ(kept.size(), 1u) << log.Text();
    EXPECT_EQ(TempFolder::Read(folder / kept[0]), bad.bytes);
    EXPECT_TRUE(log.Contains("kept the unreadable save file as " + (folder / kept[0])))
        << log.Text();
}

const std::string exampleFile = PrefixedText(exampleText);

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSaveFileTest,
    ::testing::Values(
        BadFile{"Empty", "", "the file is empty"},
        BadFile{"PrefixCutShort", "\x80", "the length prefix is cut short"},
        BadFile{"PrefixTooLong", "\x80\x80\x80\x80\x80\x01{}", "longer than 5 bytes"},
        BadFile{"PrefixPastTheEnd", "\x10{}", "says 16 bytes but only 2 follow"},
        BadFile{"TextCutShort", exampleFile.substr(0, 150), "says 340 bytes but only 148 follow"},
        BadFile{"NotJson", PrefixedText("hello"), "not JSON"},
        BadFile{"TrailingGarbage", PrefixedText(std::string(exampleText) + "x"), "not JSON"},
        BadFile{"TrailingJson", PrefixedText("{}{}"), "not JSON"},
        BadFile{"NulByte", PrefixedText(std::string("{}\0x", 4)), "NUL byte"},
        BadFile{"NotUtf8", PrefixedText("{\"seenAfterAckSeq\":[\"\xC3\x28\"]}"), "not JSON"},
        BadFile{"AList", PrefixedText("[1,2]"), "not a JSON object"},
        BadFile{"KeysAndValuesDiffer",
                PrefixedText(R"({"individualCoinData":{"keys":["a","b"],"values":[{}]}})"),
                "there are 2 keys and 1 values after deserialization. Make sure that both key "
                "and value types are serializable."},
        BadFile{"RepeatedKey",
                PrefixedText(R"({"individualCoinData":{"keys":["a","a"],"values":[{},{}]}})"),
                "An item with the same key has already been added. Key: a"},
        BadFile{"StringForAList", PrefixedText(R"({"flipHistory":"true"})"),
                "flipHistory is not a list"},
        BadFile{"NumberInABoolList", PrefixedText(R"({"flipHistory":[true,1]})"),
                "flipHistory holds something other than true or false"},
        BadFile{"FractionForAnInt", PrefixedText(R"({"totalFlips":1.5})"),
                "totalFlips is not a 32-bit integer"},
        BadFile{"IntOutOfRange", PrefixedText(R"({"totalHeads":2147483648})"),
                "totalHeads is not a 32-bit integer"},
        BadFile{"FloatOutOfRange", PrefixedText(R"({"totalPlaytime":1e39})"),
                "totalPlaytime is not a 32-bit float"},
        BadFile{"StringForAFloat", PrefixedText(R"({"highestFlip":"0.0"})"),
                "highestFlip is not a 32-bit float"},
        BadFile{"CoinRecordOfTheWrongShape",
                PrefixedText(R"({"individualCoinData":{"keys":["a"],"values":[[]]}})"),
                "values holds something other than coin records"},
        BadFile{"NumberForAKey",
                PrefixedText(R"({"individualCoinData":{"keys":[1],"values":[{}]}})"),
                "keys holds something other than strings"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST_F(SaveDataManagerTest, EveryUnreadableFileIsKeptUnderItsOwnName) {
    const std::string first = Prefixed("first");
    const std::string second = Prefixed("second");
    folder.Write("saveData_v2.dat", first);
    SaveDataManager::LoadGameData();
    Restart();
    folder.Write("saveData_v2.dat", second);
    SaveDataManager::LoadGameData();
    // A folder where the file belongs cannot be read either, and is moved aside whole.
    Restart();
    std::filesystem::remove(SavePath());
    std::filesystem::create_directory(SavePath());
    SaveDataManager::LoadGameData();

    const auto kept = folder.NamesStartingWith("saveData_v2.dat.unreadable-");
    ASSERT_EQ(kept.size(), 3u) << log.Text();
    EXPECT_EQ(log.Count("INVALID DATA"), 3);
    std::vector<std::string> contents;
    for (const auto& name : kept) {
        if (std::filesystem::is_regular_file(folder / name)) {
            contents.push_back(TempFolder::Read(folder / name));
        }
    }
    EXPECT_EQ(contents.size(), 2u);
    EXPECT_NE(std::find(contents.begin(), contents.end(), first), contents.end());
    EXPECT_NE(std::find(contents.begin(), contents.end(), second), contents.end());
    EXPECT_EQ(SaveFileBytes(), Prefixed(zeroRecordText));
}

TEST_F(SaveDataManagerTest, ALeftoverTemporaryFileFromAKilledSaveChangesNothing) {
    SaveDataManager::LoadGameData();
    SaveDataManager::AddCoinFlipped(true);
    const std::string saved = SaveFileBytes();
    // A save killed half way leaves only its temporary file; the real one is whole.
    folder.Write("saveData_v2.dat.tmp", saved.substr(0, saved.size() / 2));

    Restart();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(log.Count("INVALID DATA"), 0) << log.Text();
    EXPECT_EQ(GameData::saveData->totalFlips, 1);
    SaveDataManager::AddCoinFlipped(false);
    EXPECT_FALSE(std::filesystem::exists(SavePath() + ".tmp"));
    Restart();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(GameData::saveData->totalFlips, 2);
}

TEST_F(SaveDataManagerTest, AFailedSaveKeepsTheOldFileAndTheChangeInMemory) {
    SaveDataManager::LoadGameData();
    SaveDataManager::AddCoinFlipped(true);
    const std::string before = SaveFileBytes();
    // The temporary file cannot be created where a folder of its name stands.
    std::filesystem::create_directory(SavePath() + ".tmp");

    SaveDataManager::AddCoinFlipped(false);
    EXPECT_TRUE(log.Contains("could not save")) << log.Text();
    EXPECT_EQ(SaveFileBytes(), before);
    EXPECT_EQ(GameData::saveData->totalFlips, 2);

    // The next save that can write stores both flips.
    std::filesystem::remove(SavePath() + ".tmp");
    SaveDataManager::AddCoinFlipped(true);
    Restart();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(GameData::saveData->totalFlips, 3);
    EXPECT_EQ(GameData::saveData->flipHistory, (std::vector<bool>{true, false, true}));
}

TEST_F(SaveDataManagerTest, CountsStopAtTheLargestInt) {
    folder.Write("saveData_v2.dat",
                 Prefixed(R"({"totalFlips":2147483647,"totalHeads":2147483647})"));
    SaveDataManager::LoadGameData();
    SaveDataManager::AddCoinFlipped(true);
    EXPECT_EQ(GameData::saveData->totalFlips, std::numeric_limits<std::int32_t>::max());
    Restart();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(log.Count("INVALID DATA"), 0) << log.Text();
    EXPECT_EQ(GameData::saveData->totalHeads, std::numeric_limits<std::int32_t>::max());
}

TEST_F(SaveDataManagerTest, OperationsBeforeALoadAreLoggedNotCounted) {
    SaveDataManager::AddCoinFlipped(true);
    SaveDataManager::ClearStats();
    EXPECT_FALSE(SaveDataManager::SaveGameData());
    EXPECT_EQ(log.Count("before LoadGameData"), 2) << log.Text();
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

}  // namespace
}  // namespace game::state::test
