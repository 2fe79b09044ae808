// The durable queue: records survive closing (a kill), leave only when delivered, keep
// their sequence numbers, stay bounded, and a damaged file is moved aside, not lost.

#include "engine/net/outbox.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "tests/engine/platform/temp_folder.h"

namespace {

using engine::net::Outbox;

// Drives an Outbox over a path in a temporary folder and checks what comes back through Peek,
// Count and GetValue. Records go in with Append, are read oldest first, and leave either through
// RemoveThrough or when the capacity given to the constructor pushes them out. Where the path
// holds something unusable, the LogCapture has to exist before the Outbox, since the message is
// expected as soon as construction is over.
TEST(Outbox, RecordsSurviveReopeningAndLeaveOnlyWhenDelivered) {
    engine::test::TempFolder folder;
    const std::string path = folder / "outbox.db";
    std::int64_t second = 0;
    {
        Outbox outbox(path, 100);
        outbox.Append("one");
        second = outbox.Append("two");
        outbox.Append("three");
        outbox.SetValue("installId", "abc");
    }  // as a kill would, the process goes without telling the outbox anything more
    // The first outbox is gone by now, so the records and the value can only have come from the
    // file.
    Outbox outbox(path, 100);
    ASSERT_EQ(outbox.Count(), 3u);
    EXPECT_EQ(outbox.GetValue("installId"), "abc");
    auto records = outbox.Peek(2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "one");
    EXPECT_EQ(records[1].text, "two");
    EXPECT_EQ(records[1].sequence, second) << "a record keeps its sequence number across runs";

    // The number given is removed too: "one" and "two" go, and "three" stays.
    outbox.RemoveThrough(records.back().sequence);
    EXPECT_EQ(outbox.Count(), 1u);
    const std::int64_t fourth = outbox.Append("four");
    // "three" already took a number above second, so a fresh one must be at least second + 2.
    EXPECT_GT(fourth, second + 1) << "sequence numbers are never reused";
    records = outbox.Peek(10);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "three");
    EXPECT_EQ(records[1].text, "four");
}

TEST(Outbox, AFullOutboxDropsTheOldestWithOneLine) {
    engine::test::TempFolder folder;
    engine::core::LogCapture log;
    Outbox outbox(folder / "outbox.db", 3);
    for (const char* text : {"a", "b", "c", "d", "e"})
        outbox.Append(text);
    EXPECT_EQ(outbox.Count(), 3u);
    // Five records into room for three: "a" and "b" are pushed out, yet the log line below appears
    // once, not once per drop.
    EXPECT_EQ(outbox.DroppedCount(), 2u);
    const auto records = outbox.Peek(10);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].text, "c");
    EXPECT_EQ(records[2].text, "e");
    EXPECT_EQ(log.Count("Outbox is full"), 1) << log.Text();
}

TEST(Outbox, ADamagedFileIsMovedAsideAndAnEmptyOneTakesItsPlace) {
    engine::test::TempFolder folder;
    engine::core::LogCapture log;
    folder.Write("outbox.db", std::string(4096, 'x'));
    Outbox outbox(folder / "outbox.db", 10);
    EXPECT_TRUE(log.Contains("is damaged")) << log.Text();
    EXPECT_EQ(outbox.Count(), 0u);
    outbox.Append("kept");
    EXPECT_EQ(outbox.Peek(1).at(0).text, "kept");
    int asides = 0;
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        asides += entry.path().filename().string().rfind("outbox.db.damaged-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(asides, 1);
}

TEST(Outbox, WithoutADatabaseTheRunKeepsItsRecordsInMemory) {
    engine::test::TempFolder folder;
    engine::core::LogCapture log;
    std::filesystem::create_directories(folder / "outbox.db");  // a folder where the file should be
    Outbox outbox(folder / "outbox.db", 10);
    EXPECT_TRUE(log.Contains("could not be opened")) << log.Text();
    outbox.Append("x");
    outbox.Append("y");
    auto records = outbox.Peek(1);
    ASSERT_EQ(records.size(), 1u);
    // Removal must work in memory as it does on disk: "x" goes and "y" stays.
    outbox.RemoveThrough(records[0].sequence);
    records = outbox.Peek(10);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "y");
}

}  // namespace
