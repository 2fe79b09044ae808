// The preference store against a real SQLite database in a temporary folder: values by
// kind across a reopen, kinds that do not match, deletes, unusable database files and
// writes that fail.

#include "engine/platform/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "tests/engine/platform/temp_folder.h"

namespace engine::platform {
namespace {

using engine::test::TempFolder;

class PreferenceStoreTest : public ::testing::Test {
  public:
    TempFolder folder;
    core::LogCapture log;
    std::string dbPath = folder / "preferences.db";

    std::unique_ptr<PreferenceStore> Open() { return std::make_unique<PreferenceStore>(dbPath); }

    // Runs SQL on the database file directly, as another program would.
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text;
    }
};

TEST_F(PreferenceStoreTest, ValuesOfEveryKindSurviveAReopen) {
    {
        auto store = Open();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_TRUE(store->SetInt("zero", 0));
        EXPECT_TRUE(store->SetInt("min", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store->SetInt("max", std::numeric_limits<int>::max()));
        EXPECT_TRUE(store->SetFloat("tenth", 0.1f));
        EXPECT_TRUE(store->SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
        EXPECT_TRUE(store->SetFloat("negative", -3.4e38f));
        EXPECT_TRUE(store->SetString("empty", ""));
        EXPECT_TRUE(store->SetString("text", "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C"));
        EXPECT_TRUE(store->SetString("nul", std::string("a\0b", 3)));
        // Keys and values are bound, never spliced into SQL.
        EXPECT_TRUE(store->SetString("x'); DROP TABLE preferences; --", "'\"; --"));
        EXPECT_TRUE(store->SetInt("", 7));
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("zero", 5), 0);
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetFloat("tenth"), 0.1f);
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->GetFloat("negative"), -3.4e38f);
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("text"), "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C");
    EXPECT_EQ(store->GetString("nul"), std::string("a\0b", 3));
    EXPECT_EQ(store->GetString("x'); DROP TABLE preferences; --"), "'\"; --");
    EXPECT_EQ(store->GetInt(""), 7);
    EXPECT_EQ(log.Count("PreferenceStore"), 0) << log.Text();
}

TEST_F(PreferenceStoreTest, MissingKeysAndOtherKindsReadAsTheDefault) {
    auto store = Open();
    store->SetInt("anInt", 4);
    store->SetFloat("aFloat", 2.5f);
    store->SetString("aString", "4");

    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing", -9), -9);
    EXPECT_EQ(store->GetFloat("missing", 1.25f), 1.25f);
    EXPECT_EQ(store->GetString("missing", "d"), "d");

    EXPECT_EQ(store->GetFloat("anInt", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("anInt", "d"), "d");
    EXPECT_EQ(store->GetInt("aFloat", -1), -1);
    EXPECT_EQ(store->GetString("aFloat", "d"), "d");
    EXPECT_EQ(store->GetInt("aString", -1), -1);
    EXPECT_EQ(store->GetFloat("aString", -1.0f), -1.0f);
    EXPECT_TRUE(store->HasKey("anInt") && store->HasKey("aFloat") && store->HasKey("aString"));

    // A later write of another kind replaces the value and its kind, on disk too.
    store->SetString("anInt", "now text");
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("anInt", -1), -1);
    EXPECT_EQ(store->GetString("anInt"), "now text");
}

TEST_F(PreferenceStoreTest, DeletesAreStored) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetString("b", "2");
        store->SetFloat("c", 3.0f);
        EXPECT_TRUE(store->DeleteKey("b"));
        EXPECT_TRUE(store->DeleteKey("never there"));
        EXPECT_FALSE(store->HasKey("b"));
    }
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("a"), 1);
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetFloat("c"), 3.0f);
        EXPECT_TRUE(store->DeleteAll());
        EXPECT_FALSE(store->HasKey("a"));
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
}

// Each case leaves something unusable where the database belongs. The store must say so
// in the log, keep the old file beside it byte for byte and start an empty, working one.
struct UnusableCase {
    const char* name;
    std::function<void(PreferenceStoreTest&)> make;
};

class UnusableDatabaseTest : public PreferenceStoreTest,
                             public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableDatabaseTest, IsKeptAsideAndReplacedByAnEmptyStore) {
    GetParam().make(*this);
    const bool wasFolder = std::filesystem::is_directory(dbPath);
    const std::string oldBytes = wasFolder ? "" : TempFolder::Read(dbPath);
    {
        auto store = Open();
        EXPECT_EQ(log.Count("cannot be used"), 1) << log.Text();
        EXPECT_TRUE(log.Contains("started an empty store")) << log.Text();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_FALSE(store->HasKey("kept"));
        EXPECT_EQ(store->GetInt("volume", 3), 3);
        EXPECT_TRUE(store->SetInt("volume", 8));
    }
    const auto aside = folder.NamesStartingWith("preferences.db.unusable-");
    ASSERT_EQ(aside.size(), 1u);
    if (wasFolder) {
        EXPECT_TRUE(std::filesystem::is_directory(folder / aside[0]));
    } else {
        EXPECT_EQ(TempFolder::Read(folder / aside[0]), oldBytes);
    }
    log.Clear();
    auto store = Open();
    EXPECT_EQ(store->GetInt("volume"), 8);
    EXPECT_EQ(log.Count("PreferenceStore"), 0) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableDatabaseTest,
    ::testing::Values(UnusableCase{"GarbageBytes",
                                   [](PreferenceStoreTest& t) {
                                       std::string garbage;
                                       for (int i = 0; i < 3000; ++i)
                                           garbage += static_cast<char>(i * 37 + 11);
                                       t.folder.Write("preferences.db", garbage);
                                   }},
                      UnusableCase{
                          "DamagedPages",
                          [](PreferenceStoreTest& t) {
                              { PreferenceStore store(t.dbPath); }
                              t.Exec(
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i < 400) INSERT INTO preferences SELECT 'kept' || i, 2, "
                                  "printf('%040d', i) FROM n;");
                              std::string bytes = TempFolder::Read(t.dbPath);
                              ASSERT_GT(bytes.size(), 3 * 4096u);
                              for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = '\xA5';
                              t.folder.Write("preferences.db", bytes);
                          }},
                      UnusableCase{"TableOfAnotherShape",
                                   [](PreferenceStoreTest& t) {
                                       t.Exec(
                                           "CREATE TABLE preferences (name TEXT, setting INTEGER);"
                                           "INSERT INTO preferences VALUES ('kept', 1);");
                                   }},
                      UnusableCase{"FolderInItsPlace",
                                   [](PreferenceStoreTest& t) {
                                       std::filesystem::create_directory(t.dbPath);
                                       t.folder.Write("preferences.db/inside", "x");
                                   }}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

TEST_F(PreferenceStoreTest, AFailedWriteIsLoggedAndTheValueStaysInMemory) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("before", 1));
    // With its folder gone SQLite cannot create the journal that every write needs.
    std::filesystem::remove_all(folder.path());

    EXPECT_FALSE(store->SetInt("flips", 12));
    EXPECT_FALSE(store->SetString("name", "Ada"));
    EXPECT_EQ(log.Count("could not store"), 2) << log.Text();
    EXPECT_EQ(store->GetInt("flips"), 12);
    EXPECT_EQ(store->GetString("name"), "Ada");
    EXPECT_EQ(store->GetInt("before"), 1);
}

TEST_F(PreferenceStoreTest, WithNowhereToKeepADatabaseValuesLiveInMemory) {
    folder.Write("not-a-folder", "x");
    PreferenceStore store(folder / "not-a-folder/preferences.db");
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(log.Contains("kept in memory for this run only")) << log.Text();
    EXPECT_FALSE(store.SetInt("a", 5));
    EXPECT_EQ(store.GetInt("a"), 5);
    EXPECT_TRUE(store.DeleteKey("a") == false && !store.HasKey("a"));
}

TEST_F(PreferenceStoreTest, TheSharedStoreFollowsTheDataFolder) {
    TempFolder other;
    DataFolder::SetPath(folder.path());
    PreferenceStore::Shared().SetInt("where", 1);
    DataFolder::SetPath(other.path());
    EXPECT_FALSE(PreferenceStore::Shared().HasKey("where"));
    PreferenceStore::Shared().SetInt("where", 2);
    EXPECT_EQ(PreferenceStore::Shared().path(), other / "preferences.db");

    DataFolder::SetPath(folder.path());
    EXPECT_EQ(PreferenceStore::Shared().GetInt("where"), 1);
    PreferenceStore::CloseShared();
    DataFolder::SetPath("");
}

}  // namespace
}  // namespace engine::platform
