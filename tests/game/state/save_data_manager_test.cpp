// The save file through SaveDataManager on a real data folder: the exact bytes written, the
// handling of every kind of unreadable file, and saves that are interrupted or fail.

#include "game/state/save_data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "game/state/game_data.h"
#include "game/state/save_data_json.h"
#include "tests/game/state/state_test.h"

namespace game::state::test {
namespace {

using engine::test::TempFolder;

// The exact text of a record after one heads flip, with the members in the order the writer puts
// them. Tests compare it byte for byte, so adding, moving or reformatting a member in the writer
// means changing this text and the 340 bytes counted below.
constexpr std::string_view exampleText =
    R"({"totalFlips":1,"totalHeads":1,"totalTails":0,"mostHeadsInARow":1,"mostTailsInARow":0,)"
    R"("highestFlip":0.0,"coinsOwned":0,"totalPlaytime":0.0,"totalIdleTime":0.0,)"
    R"("latestAckSeq":-1,"flipHistory":[true],"individualCoinData":{"keys":)"
    R"(["usa_washington_quarter"],"values":[{"timesHeads":1,"timesTails":0,"flipHistory":[true]}]},)"
    R"("seenAfterAckSeq":[]})";

using SaveDataManagerTest = StateTest;

// A missing file is the normal first start, so it has its own log line and must not be treated as
// bad data. The fresh record goes to disk during the load itself, before anything has been
// flipped.
TEST_F(SaveDataManagerTest, AFirstStartWritesTheZeroRecord) {
    SaveDataManager::LoadGameData();
    EXPECT_TRUE(log.Contains("no save data- create new data")) << log.Text();
    EXPECT_FALSE(log.Contains("INVALID DATA"));
    EXPECT_TRUE(SaveDataManager::saveDataLoaded);
    ASSERT_NE(GameData::saveData, nullptr);
    EXPECT_EQ(GameData::saveData->latestAckSeq, -1);
    EXPECT_EQ(SaveFileBytes(), Prefixed(zeroRecordText));
    // With its final dot the prefix matches a leftover ".tmp" as well as an ".unreadable-" copy,
    // so neither may exist after a first start.
    EXPECT_TRUE(folder.NamesStartingWith("saveData_v2.dat.").empty());
}

TEST_F(SaveDataManagerTest, OneHeadsFlipAfterAFreshStartWritesTheExampleFile) {
    SaveDataManager::LoadGameData();
    // AddCoinFlipped saves the record but leaves the streak to its caller. The streak has to be
    // set first, or the file written by the next line would still hold 0.
    GameData::saveData->mostHeadsInARow = 1;  // the flip scene keeps the streaks
    SaveDataManager::AddCoinFlipped(true);
    // 340 bytes of text: a two-byte prefix, 340 = 0x54 + (2 << 7).
    ASSERT_EQ(exampleText.size(), 340u);
    EXPECT_EQ(SaveFileBytes(), "\xD4\x02" + std::string(exampleText));

    Restart();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(log.Count("INVALID DATA"), 0) << log.Text();
    // Turning the loaded record back into text compares all members at once, including those that
    // keep their initial values.
    EXPECT_EQ(SaveDataJson::ToJson(*GameData::saveData), exampleText);
}

// A coin takes its place in the dictionary at its first flip. The later flips of gbr_pound extend
// its existing entry and do not move it behind the quarter, while the record's own flipHistory
// mixes both coins in the order of play.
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
    // The reference is taken after the load because Restart drops the old state and the load
    // provides the record anew.
    const SaveData& record = *GameData::saveData;
    EXPECT_EQ(record.totalFlips, 4);
    EXPECT_EQ(record.totalHeads, 3);
    EXPECT_EQ(record.totalTails, 1);
    EXPECT_EQ(record.flipHistory, (std::vector<bool>{false, true, true, true}));
    const auto& entries = record.individualCoinData.Entries();
    // An ASSERT, since the indexing below would run past the end if an entry were missing.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "gbr_pound");
    EXPECT_EQ(entries[0].second.timesHeads, 2);
    EXPECT_EQ(entries[0].second.timesTails, 1);
    EXPECT_EQ(entries[0].second.flipHistory, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(entries[1].first, "usa_washington_quarter");
    EXPECT_EQ(entries[1].second.timesHeads, 1);
    EXPECT_EQ(entries[1].second.flipHistory, (std::vector<bool>{true}));
    // The order is also checked in the raw file, which shows that the writer put the keys down in
    // that order and that the loader did not arrange them.
    EXPECT_NE(SaveFileBytes().find(R"("keys":["gbr_pound","usa_washington_quarter"])"),
              std::string::npos);
}

TEST_F(SaveDataManagerTest, ClearStatsKeepsTheTimesAndTheUnusedFields) {
    SaveDataManager::LoadGameData();
    SaveDataManager::AddCoinFlipped(true);
    SaveData& record = *GameData::saveData;
    record.mostHeadsInARow = 1;
    // The times and the height are binary fractions such as 120.5 and 7.25, which a float holds
    // exactly, so plain equality works after the round trip.
    record.totalPlaytime = 120.5f;
    record.totalIdleTime = 7.25f;
    record.highestFlip = 3.0f;
    record.latestAckSeq = 4;
    record.seenAfterAckSeq = {"a"};
    // The assignments above changed just the record in memory. ClearStats does the saving, so the
    // values found after the restart show both what it reset and that it wrote the result.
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
    // Unknown members stand at three levels here: in the record, in the dictionary and in a coin
    // record. Each must be passed over without disturbing the known members after it.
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
    // The file has no latestAckSeq. The result must be the record's initial -1 and not 0, which
    // would be a number like any other.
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
        // A flip after the load shows that the empty dictionary can be used: the count goes from 0
        // to 1.
        SaveDataManager::AddCoinFlipped(true);
        EXPECT_EQ(GameData::saveData->individualCoinData.Count(), 1);
    }
}

// Each case is a save file that cannot be loaded. Every one must end in the line saying
// why, "INVALID DATA", a fresh record written, and the old bytes kept beside it.
struct BadFile {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // A std::string and not a char pointer, because one case holds a NUL byte in the middle.
    std::string bytes;
    // A part of the log line that gives the reason. It ties the case to the check it is meant for,
    // so a file refused for some other reason fails the test.
    const char* because;
};

// Puts a correct prefix before any text, so that a case built with it gets past the prefix checks
// and fails on its content. "hello" becomes the byte 0x05 and five letters. The size comes from
// the view, so NUL bytes inside the text are counted.
std::string PrefixedText(std::string_view text) {
    std::string bytes;
    LengthPrefix::Append(bytes, static_cast<std::uint32_t>(text.size()));
    return bytes + std::string(text);
}

class BadSaveFileTest : public StateTest, public ::testing::WithParamInterface<BadFile> {};

// All cases go through the same steps: write the bytes, load, then check the log, the record in
// memory, the new file and the copy of the old one. To cover another kind of bad file, a row in
// the table is enough.
TEST_P(BadSaveFileTest, IsKeptAsideAndReplacedByAFreshRecord) {
    const BadFile& bad = GetParam();
    folder.Write("saveData_v2.dat", bad.bytes);
    SaveDataManager::LoadGameData();

    EXPECT_TRUE(log.Contains(bad.because)) << log.Text();
    // Exactly one, so the reason is reported once and the fresh record that replaces the file
    // causes no second report.
    EXPECT_EQ(log.Count("INVALID DATA"), 1) << log.Text();
    EXPECT_FALSE(log.Contains("no save data"));
    EXPECT_TRUE(SaveDataManager::saveDataLoaded);
    ASSERT_NE(GameData::saveData, nullptr);
    // The game goes on with a fresh record; nothing from a file that failed half way through may
    // leak into it.
    EXPECT_EQ(GameData::saveData->totalFlips, 0);
    EXPECT_EQ(SaveFileBytes(), Prefixed(zeroRecordText));

    // Only the start of the name is fixed. The rest varies between copies, so the test looks the
    // file up by its prefix.
    const auto kept = folder.NamesStartingWith("saveData_v2.dat.unreadable-");
    ASSERT_EQ(kept.size(), 1u) << log.Text();
    // The copy must hold the original bytes unchanged, wrong prefix and all, so that the player's
    // data could still be recovered by hand.
    EXPECT_EQ(TempFolder::Read(folder / kept[0]), bad.bytes);
    EXPECT_TRUE(log.Contains("kept the unreadable save file as " + (folder / kept[0])))
        << log.Text();
}

// 342 bytes in all, a two-byte prefix and 340 bytes of text. The case that cuts it to 150 bytes
// therefore leaves 148 of text, the number its message must name.
const std::string exampleFile = PrefixedText(exampleText);

// The cases follow the order in which a file is read: prefix, text, JSON, then the shape and range
// of the members. Several sit just past a limit: 2147483648 is one more than a 32-bit int holds,
// and 1e39 is beyond the largest float, about 3.4e38. In NotUtf8 the byte C3 announces a
// continuation byte, but 28 is none. The NUL case gives its length, 4, because the literal would
// otherwise end at the NUL.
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

// Three bad saves in a row must leave three copies. The loads follow each other at once, so the
// names have to differ even without any time passing between them.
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
    // The second load left a fresh record at this path, which has to go before a directory can
    // take its name.
    std::filesystem::remove(SavePath());
    std::filesystem::create_directory(SavePath());
    SaveDataManager::LoadGameData();

    const auto kept = folder.NamesStartingWith("saveData_v2.dat.unreadable-");
    ASSERT_EQ(kept.size(), 3u) << log.Text();
    // The log runs on across Restart, so this is the total of all three loads.
    EXPECT_EQ(log.Count("INVALID DATA"), 3);
    std::vector<std::string> contents;
    for (const auto& name : kept) {
        // One of the three kept entries is the directory, which has no bytes to read. That leaves
        // two files to compare.
        if (std::filesystem::is_regular_file(folder / name)) {
            contents.push_back(TempFolder::Read(folder / name));
        }
    }
    EXPECT_EQ(contents.size(), 2u);
    // The contents are searched for, not indexed, as nothing here fixes the order in which the
    // kept names are listed.
    EXPECT_NE(std::find(contents.begin(), contents.end(), first), contents.end());
    EXPECT_NE(std::find(contents.begin(), contents.end(), second), contents.end());
    // The fresh record could be written at the path where the directory stood, so the directory
    // was moved away and not merely skipped.
    EXPECT_EQ(SaveFileBytes(), Prefixed(zeroRecordText));
}

// Saves go through a temporary file next to the real one. The load must read the real file alone
// and neither use nor complain about the half-written one.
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
    // The next save has to write over the stale temporary file and leave none behind. If the
    // leftover blocked it, one killed save would stop all later ones.
    EXPECT_FALSE(std::filesystem::exists(SavePath() + ".tmp"));
    Restart();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(GameData::saveData->totalFlips, 2);
}

// A failed save must not undo the flip in memory nor touch the last good file. The next save
// writes the whole record, so it also brings in what the failed one could not store.
TEST_F(SaveDataManagerTest, AFailedSaveKeepsTheOldFileAndTheChangeInMemory) {
    SaveDataManager::LoadGameData();
    SaveDataManager::AddCoinFlipped(true);
    const std::string before = SaveFileBytes();
    // The temporary file cannot be created where a folder of its name stands.
    std::filesystem::create_directory(SavePath() + ".tmp");

    SaveDataManager::AddCoinFlipped(false);
    EXPECT_TRUE(log.Contains("could not save")) << log.Text();
    // The file on disk is one flip behind the record now: it holds 1 flip, memory holds 2.
    EXPECT_EQ(SaveFileBytes(), before);
    EXPECT_EQ(GameData::saveData->totalFlips, 2);

    // The next save that can write stores both flips.
    std::filesystem::remove(SavePath() + ".tmp");
    // The third flip is the one that gets saved, yet the history read back also has the tails flip
    // between the two heads.
    SaveDataManager::AddCoinFlipped(true);
    Restart();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(GameData::saveData->totalFlips, 3);
    EXPECT_EQ(GameData::saveData->flipHistory, (std::vector<bool>{true, false, true}));
}

TEST_F(SaveDataManagerTest, CountsStopAtTheLargestInt) {
    // Both counts start at 2147483647, the largest value of a 32-bit int. One more would overflow,
    // and a larger number in the file would be refused at the next load as not a 32-bit integer.
    folder.Write("saveData_v2.dat",
                 Prefixed(R"({"totalFlips":2147483647,"totalHeads":2147483647})"));
    SaveDataManager::LoadGameData();
    SaveDataManager::AddCoinFlipped(true);
    EXPECT_EQ(GameData::saveData->totalFlips, std::numeric_limits<std::int32_t>::max());
    Restart();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(log.Count("INVALID DATA"), 0) << log.Text();
    // Checked after the reload, so the capped count was also written in a form the loader accepts.
    EXPECT_EQ(GameData::saveData->totalHeads, std::numeric_limits<std::int32_t>::max());
}

// [SECTION] Records that load with a remark

// Twelve flips of two coins, every count agreeing with the others and with the histories.
constexpr std::string_view twelveFlipsText =
    R"({"totalFlips":12,"totalHeads":7,"totalTails":5,"mostHeadsInARow":3,"mostTailsInARow":2,)"
    R"("highestFlip":0.0,"coinsOwned":0,"totalPlaytime":61.5,"totalIdleTime":3.0,)"
    R"("latestAckSeq":-1,"flipHistory":[true,true,false,true,false,true,false,true,true,false,)"
    R"(false,true],"individualCoinData":{"keys":["gbr_pound","usa_washington_quarter"],)"
    R"("values":[{"timesHeads":4,"timesTails":2,"flipHistory":[true,true,false,true,false,true]},)"
    R"({"timesHeads":3,"timesTails":3,"flipHistory":[false,true,true,false,false,true]}]},)"
    R"("seenAfterAckSeq":[]})";

// twelveFlipsText with its first from replaced by to.
std::string TwelveFlipsWith(std::string_view from, std::string_view to) {
    std::string text(twelveFlipsText);
    // Finds the first match only. Where a member occurs more than once, as timesTails does, from
    // has to include enough of the text to pick the right one.
    const auto at = text.find(from);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string. The check below then keeps replace from being called with
    // npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

struct ExpectedLine {
    engine::core::LogLevel level;
    // A part of the line, matched together with its level; the rest of the wording is free to
    // change.
    const char* text;
};

// A file that loads with remarks: twelveFlipsText with fileFrom replaced by fileTo must load
// as twelveFlipsText with loadedFrom replaced by loadedTo (empty: as the file says), and
// log exactly the lines given (beyond them, nothing at information level or above).
struct RemarkedFile {
    const char* name;
    // Must occur in twelveFlipsText, or TwelveFlipsWith fails the test.
    const char* fileFrom;
    const char* fileTo;
    // Empty means that the record must equal the unchanged twelveFlipsText. NegativeCoinsOwned
    // uses this: its -1 is loaded as 0, which is what the text has anyway.
    const char* loadedFrom;
    const char* loadedTo;
    // An empty list is a demand too: the case must load without a single remark, as a negative
    // highestFlip does.
    std::vector<ExpectedLine> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RemarkedFile. Without it a failing case would be printed as raw bytes.
void PrintTo(const RemarkedFile& file, std::ostream* out) {
    *out << file.name << ": " << file.fileFrom << " -> " << file.fileTo;
}

class RemarkedSaveFileTest : public StateTest,
                             public ::testing::WithParamInterface<RemarkedFile> {};

// Short names for the table below, where the level stands in each expected line.
constexpr auto INFO = engine::core::LogLevel::INFO;
constexpr auto WARNING = engine::core::LogLevel::WARNING;

// Such a file is odd but usable: negative counts become 0, and the cross-checks then work on the
// corrected values. With totalFlips -5 the record gets 0, so a second remark says that 7 + 5 = 12
// does not match 0. Counts that disagree are reported but not recalculated from the histories.
TEST_P(RemarkedSaveFileTest, LoadsWithItsRemarksAndNoDataLostBeyondThem) {
    const RemarkedFile& file = GetParam();
    const std::string fileText = TwelveFlipsWith(file.fileFrom, file.fileTo);
    folder.Write("saveData_v2.dat", Prefixed(fileText));
    SaveDataManager::LoadGameData();
    ASSERT_TRUE(SaveDataManager::saveDataLoaded);
    ASSERT_NE(GameData::saveData, nullptr);

    SaveData expected;
    std::string error;
    const std::string expectedText = *file.loadedFrom == '\0'
                                         ? std::string(twelveFlipsText)
                                         : TwelveFlipsWith(file.loadedFrom, file.loadedTo);
    // The expected text is read by the same parser and both records are then written out again.
    // Differences in spelling, such as 3.0 against 3, cannot matter, and all members are compared.
    ASSERT_TRUE(SaveDataJson::Parse(expectedText, expected, error)) << error;
    EXPECT_EQ(SaveDataJson::ToJson(*GameData::saveData), SaveDataJson::ToJson(expected));
    // Loading alone writes nothing: the file stays as it was until the next change.
    EXPECT_EQ(SaveFileBytes(), Prefixed(fileText));

    std::vector<engine::core::LogLine> remarks;
    for (const auto& line : log.Lines()) {
        // Lines below information level are left out, so detail logged for debugging does not
        // upset the count at the end.
        if (line.level >= INFO)
            remarks.push_back(line);
    }
    for (const ExpectedLine& want : file.lines) {
        // The level, the wanted part and the "SaveDataManager: " at the start must all be found in
        // one line. A match does not use the line up, so the texts of a case should be specific
        // enough to point at different lines.
        const auto found = std::find_if(remarks.begin(), remarks.end(), [&](const auto& line) {
            return line.level == want.level && line.text.find(want.text) != std::string::npos &&
                   line.text.starts_with("SaveDataManager: ");
        });
        EXPECT_NE(found, remarks.end()) << "no line at level " << static_cast<int>(want.level)
                                        << " with: " << want.text << "\nlog:\n"
                                        << log.Text();
    }
    // The loop above shows that no wanted line is missing; the equal number shows that there are
    // no extra ones.
    EXPECT_EQ(remarks.size(), file.lines.size()) << log.Text();
}

// One case to a paragraph reads better than one argument to a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, RemarkedSaveFileTest,
    ::testing::Values(
        RemarkedFile{"NegativeTotalFlips", R"("totalFlips":12)", R"("totalFlips":-5)",
                     R"("totalFlips":12)", R"("totalFlips":0)",
                     {{WARNING, "totalFlips is -5 in the save file; it cannot be negative"},
                      {WARNING, "totalHeads 7 + totalTails 5 = 12 but totalFlips is 0"},
                      {WARNING, "flipHistory holds 12 results, 7 of them heads, but totalFlips "
                                "is 0 and totalHeads 7"}}},
        RemarkedFile{"NegativeTotalHeads", R"("totalHeads":7)", R"("totalHeads":-7)",
                     R"("totalHeads":7)", R"("totalHeads":0)",
                     {{WARNING, "totalHeads is -7 "},
                      {WARNING, "totalHeads 0 + totalTails 5 = 5 but totalFlips is 12"},
                      {WARNING, "7 of them heads, but totalFlips is 12 and totalHeads 0"},
                      {WARNING, "the coins' counts add up to 7 heads and 5 tails but totalHeads "
                                "is 0 and totalTails 5"}}},
        RemarkedFile{"NegativeTotalTails", R"("totalTails":5)", R"("totalTails":-1)",
                     R"("totalTails":5)", R"("totalTails":0)",
                     {{WARNING, "totalTails is -1 "},
                      {WARNING, "totalHeads 7 + totalTails 0 = 7 but totalFlips is 12"},
                      {WARNING, "add up to 7 heads and 5 tails but totalHeads is 7 and "
                                "totalTails 0"}}},
        RemarkedFile{"NegativeHeadsStreak", R"("mostHeadsInARow":3)", R"("mostHeadsInARow":-3)",
                     R"("mostHeadsInARow":3)", R"("mostHeadsInARow":0)",
                     {{WARNING, "mostHeadsInARow is -3 "}}},
        RemarkedFile{"NegativeTailsStreak", R"("mostTailsInARow":2)",
                     R"("mostTailsInARow":-2147483648)", R"("mostTailsInARow":2)",
                     R"("mostTailsInARow":0)", {{WARNING, "mostTailsInARow is -2147483648 "}}},
        RemarkedFile{"NegativeCoinsOwned", R"("coinsOwned":0)", R"("coinsOwned":-1)", "", "",
                     {{WARNING, "coinsOwned is -1 "}}},
        RemarkedFile{"NegativePlaytime", R"("totalPlaytime":61.5)", R"("totalPlaytime":-61.5)",
                     R"("totalPlaytime":61.5)", R"("totalPlaytime":0.0)",
                     {{WARNING, "totalPlaytime is -61.5 "}}},
        RemarkedFile{"NegativeIdleTime", R"("totalIdleTime":3.0)", R"("totalIdleTime":-1e-3)",
                     R"("totalIdleTime":3.0)", R"("totalIdleTime":0.0)",
                     {{WARNING, "totalIdleTime is -0.001 "}}},
        RemarkedFile{"NegativeCoinHeads", R"({"timesHeads":4)", R"({"timesHeads":-4)",
                     R"({"timesHeads":4)", R"({"timesHeads":0)",
                     {{WARNING, "timesHeads of coin 'gbr_pound' is -4 "},
                      {WARNING, "coin 'gbr_pound' has timesHeads 0 and timesTails 2 but its "
                                "flipHistory holds 6 results, 4 of them heads"},
                      {WARNING, "the coins' counts add up to 3 heads and 5 tails"}}},
        RemarkedFile{"NegativeCoinTails", R"("timesTails":3)", R"("timesTails":-3)",
                     R"("timesTails":3)", R"("timesTails":0)",
                     {{WARNING, "timesTails of coin 'usa_washington_quarter' is -3 "},
                      {WARNING, "coin 'usa_washington_quarter' has timesHeads 3 and timesTails "
                                "0 but its flipHistory holds 6 results, 3 of them heads"},
                      {WARNING, "the coins' counts add up to 7 heads and 2 tails"}}},
        // latestAckSeq is -1 when there is none; highestFlip is kept whatever it is.
        RemarkedFile{"NegativeNumbersThatMayBe", R"("highestFlip":0.0,"coinsOwned":0)",
                     R"("highestFlip":-2.5,"coinsOwned":0)", R"("highestFlip":0.0)",
                     R"("highestFlip":-2.5)", {}},
        RemarkedFile{"UnknownMember", R"("seenAfterAckSeq")",
                     R"("future":{"level":[1,2]},"seenAfterAckSeq")", "", "",
                     {{INFO, "the save file's member 'future' is not one this version knows; "
                             "its value is ignored and not written back"}}},
        RemarkedFile{"RenamedMember", R"("totalFlips":12)", R"("totalFlipCount":12)",
                     R"("totalFlips":12)", R"("totalFlips":0)",
                     {{INFO, "member 'totalFlipCount' is not one this version knows"},
                      {INFO, "the save file has no totalFlips; it starts at the initial value"},
                      {WARNING, "totalHeads 7 + totalTails 5 = 12 but totalFlips is 0"},
                      {WARNING, "flipHistory holds 12 results"}}},
        RemarkedFile{"RenamedMemberNearItsOldName", R"("mostHeadsInARow":3)",
                     R"("MostHeadInARow":3)", R"("mostHeadsInARow":3)", R"("mostHeadsInARow":0)",
                     {{INFO, "member 'MostHeadInARow' is not one this version knows (is it "
                             "mostHeadsInARow, which the file lacks?)"},
                      {INFO, "the save file has no mostHeadsInARow"}}},
        RemarkedFile{"RenamedCoinMember", R"("timesTails":2)", R"("tails":2)",
                     R"("timesTails":2)", R"("timesTails":0)",
                     {{INFO, "a coin record's member 'tails' is not one this version knows"},
                      {WARNING, "coin 'gbr_pound' has timesHeads 4 and timesTails 0"},
                      {WARNING, "the coins' counts add up to 7 heads and 3 tails"}}},
        RemarkedFile{"UnknownDictionaryMember", R"({"keys")", R"({"order":"added","keys")", "",
                     "", {{INFO, "individualCoinData's member 'order' is not one"}}},
        RemarkedFile{"MissingMembers", R"(,"coinsOwned":0,"totalPlaytime":61.5)", "",
                     R"("totalPlaytime":61.5)", R"("totalPlaytime":0.0)",
                     {{INFO, "the save file has no coinsOwned, totalPlaytime; they start at "
                             "the initial value"}}},
        RemarkedFile{"MemberTwice", R"("totalFlips":12)", R"("totalFlips":3,"totalFlips":12)",
                     "", "",
                     {{WARNING, "the save file holds totalFlips more than once; the last value "
                                "counts"}}},
        RemarkedFile{"TotalsThatDisagree", R"("totalHeads":7)", R"("totalHeads":9)",
                     R"("totalHeads":7)", R"("totalHeads":9)",
                     {{WARNING, "totalHeads 9 + totalTails 5 = 14 but totalFlips is 12; the "
                                "counts are kept as they are"},
                      {WARNING, "7 of them heads, but totalFlips is 12 and totalHeads 9"},
                      {WARNING, "the coins' counts add up to 7 heads and 5 tails but totalHeads "
                                "is 9"}}},
        RemarkedFile{"HistoryCutShort", R"(false,true],"individualCoinData")",
                     R"(false],"individualCoinData")", R"(false,true],"individualCoinData")",
                     R"(false],"individualCoinData")",
                     {{WARNING, "flipHistory holds 11 results, 6 of them heads, but totalFlips "
                                "is 12 and totalHeads 7"}}}),
    [](const ::testing::TestParamInfo<RemarkedFile>& info) { return info.param.name; });
// clang-format on

TEST_F(SaveDataManagerTest, ANegativeTotalCountsOnFromZero) {
    // The load turns -5 into 0, so the flip below makes totalFlips 1, not -4. The other counts go
    // on from what the file says: the heads rise from 7 to 8.
    folder.Write("saveData_v2.dat",
                 Prefixed(TwelveFlipsWith(R"("totalFlips":12)", R"("totalFlips":-5)")));
    SaveDataManager::LoadGameData();
    GameData::curCoinID = "gbr_pound";
    SaveDataManager::AddCoinFlipped(true);
    EXPECT_EQ(GameData::saveData->totalFlips, 1);
    EXPECT_EQ(GameData::saveData->totalHeads, 8);

    Restart();
    // Restart leaves the log as it is. Without this the remark from the first load would still be
    // there and the check for its absence would fail.
    log.Clear();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(GameData::saveData->totalFlips, 1);
    // The 12 results of the file and the new one. Correcting the total did not shorten the
    // history.
    EXPECT_EQ(GameData::saveData->flipHistory.size(), 13u);
    // The zero was written back, so the count is no longer remarked on; the disagreement
    // with the other counts still is, as nothing rewrote them.
    EXPECT_FALSE(log.Contains("cannot be negative")) << log.Text();
    // The numbers are those after the flip, 8 + 5 = 13 against 1, so the remark comes from the
    // second load and the saved file.
    EXPECT_TRUE(log.Contains("totalHeads 8 + totalTails 5 = 13 but totalFlips is 1")) << log.Text();
}

TEST_F(SaveDataManagerTest, FilesTheGameWritesLoadWithoutRemarks) {
    // The files the game has written, and the ones it writes now.
    const std::string twoCoinsText =
        R"({"totalFlips":3,"totalHeads":2,"totalTails":1,"mostHeadsInARow":2,"mostTailsInARow":1,)"
        R"("highestFlip":1.5,"coinsOwned":0,"totalPlaytime":61.25,"totalIdleTime":3.0e-2,)"
        R"("latestAckSeq":-1,"flipHistory":[true,false,true],"individualCoinData":{"keys":)"
        R"(["gbr_pound","usa_washington_quarter"],"values":[{"timesHeads":1,"timesTails":1,)"
        R"("flipHistory":[true,false]},{"timesHeads":1,"timesTails":0,"flipHistory":[true]}]},)"
        R"("seenAfterAckSeq":["x\"y\u00e9"]})";
    // The elements of a braced list in a range-for must share one type, hence the explicit view of
    // twoCoinsText. That text spells 0.03 as 3.0e-2 and escapes a letter, to show that another
    // valid spelling draws no remark either.
    for (const std::string_view text :
         {zeroRecordText, exampleText, twelveFlipsText, std::string_view(twoCoinsText)}) {
        Restart();
        log.Clear();
        folder.Write("saveData_v2.dat", Prefixed(text));
        SaveDataManager::LoadGameData();
        // Stricter than the remark tests: no line at any level is allowed.
        EXPECT_EQ(log.Lines().size(), 0u) << text << "\n" << log.Text();
    }

    // A session as the flip scene plays it: streaks raised before each count, the
    // statistics cleared in the middle of a heads streak (the scene's streak goes on, so the
    // record streak can pass the heads counted since), and a second coin.
    Restart();
    SaveDataManager::LoadGameData();
    int headsInARow = 0;
    // The running streak lives outside the record, so ClearStats cannot reset it. It is 5 when the
    // statistics are cleared and 6 after the next heads.
    const auto flip = [&](bool heads) {
        headsInARow = heads ? headsInARow + 1 : 0;
        SaveData& record = *GameData::saveData;
        // Raised before AddCoinFlipped, as that call writes the file and a later change would have
        // to wait for the next save.
        record.mostHeadsInARow = std::max(record.mostHeadsInARow, headsInARow);
        SaveDataManager::AddCoinFlipped(heads);
    };
    for (int i = 0; i < 5; ++i) flip(true);
    SaveDataManager::ClearStats();
    flip(true);
    GameData::curCoinID = "gbr_pound";
    flip(false);
    flip(true);
    // Since the clear there were heads, tails and heads, so totalHeads is 2 while the record
    // streak is 6. A check that called a streak longer than the heads count an error would wrongly
    // complain about this file.
    EXPECT_GT(GameData::saveData->mostHeadsInARow, GameData::saveData->totalHeads);
    Restart();
    log.Clear();
    SaveDataManager::LoadGameData();
    EXPECT_EQ(GameData::saveData->totalFlips, 3);
    EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
}

TEST_F(SaveDataManagerTest, AFileFullOfUnknownMembersStillShowsItsBadCount) {
    // The 200 unknown members are put in front of the bad count, so the warning about it comes up
    // after the limit on remarks has long been reached.
    std::string members;
    for (int i = 0; i < 200; ++i)
        members += "\"extra" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    folder.Write("saveData_v2.dat", Prefixed(TwelveFlipsWith(R"("mostTailsInARow":2)",
                                                             members + R"("mostTailsInARow":-2)")));
    SaveDataManager::LoadGameData();
    EXPECT_EQ(GameData::saveData->mostTailsInARow, 0);
    // The limit includes the closing summary. There are 201 remarks, 200 unknown members and one
    // warning; 178 are left out and 23 shown, and the summary makes 24 lines. Changing maxNotes
    // therefore also changes the 178 expected below.
    EXPECT_EQ(log.Lines().size(), static_cast<std::size_t>(SaveDataJson::maxNotes)) << log.Text();
    // Warnings must win over information when remarks are dropped; the "0 of them warnings" in the
    // summary says the same.
    EXPECT_TRUE(log.Contains("mostTailsInARow is -2")) << log.Text();
    EXPECT_TRUE(log.Contains("member 'extra0' is not one"));
    EXPECT_TRUE(log.Contains("178 more remarks on the save file are left out (0 of them warnings)"))
        << log.Text();
}

// Without a loaded record there is nothing to count in or to save. The calls must come back with a
// log line or false instead of using the null record.
TEST_F(SaveDataManagerTest, OperationsBeforeALoadAreLoggedNotCounted) {
    SaveDataManager::AddCoinFlipped(true);
    SaveDataManager::ClearStats();
    EXPECT_FALSE(SaveDataManager::SaveGameData());
    EXPECT_EQ(log.Count("before LoadGameData"), 2) << log.Text();
    // No file may appear. A save at this point could otherwise replace a good file that had merely
    // not been loaded yet.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

}  // namespace
}  // namespace game::state::test
