// The preference store against a real SQLite database in a temporary folder: values by
// kind across a reopen, kinds that do not match, deletes, unusable database files and
// writes that fail.

#include "engine/platform/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "tests/engine/platform/temp_folder.h"

namespace engine::platform {
namespace {

using engine::test::TempFolder;

class PreferenceStoreTest;
// Lets the lambdas in the case tables, which are not members, open a store on the fixture they are
// handed. Inside the tests the member of the same name hides it.
std::unique_ptr<PreferenceStore> Open(PreferenceStoreTest& t);

// The members are public because the case tables' lambdas use them from outside the class. Their
// order matters: dbPath is built from folder, and log is in place before a test opens a store.
class PreferenceStoreTest : public ::testing::Test {
  public:
    TempFolder folder;
    core::LogCapture log;
    std::string dbPath = folder / "preferences.db";

    // Each call makes a new store on the same file. To prove that something reached the disk, a
    // test must destroy the earlier store first.
    std::unique_ptr<PreferenceStore> Open() { return std::make_unique<PreferenceStore>(dbPath); }

    // Runs SQL on the database file directly, as another program would.
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        // The message is copied out before it is freed, and the connection is closed before the
        // result is asserted, so a failing statement leaves no handle on the file.
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        // A failed assertion returns from Exec only; the calling test or lambda carries on.
        ASSERT_EQ(rc, SQLITE_OK) << text;
    }
};

std::unique_ptr<PreferenceStore> Open(PreferenceStoreTest& t) { return t.Open(); }

TEST_F(PreferenceStoreTest, ValuesOfEveryKindSurviveAReopen) {
    {
        // The block destroys this store, so the reads after it can only come from the file.
        auto store = Open();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_TRUE(store->SetInt("zero", 0));
        EXPECT_TRUE(store->SetInt("min", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store->SetInt("max", std::numeric_limits<int>::max()));
        // SQLite reals are 8-byte doubles, which hold each float value exactly. The reads below
        // can therefore ask for equality, even for 0.1f and the smallest denormal.
        EXPECT_TRUE(store->SetFloat("tenth", 0.1f));
        EXPECT_TRUE(store->SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
        EXPECT_TRUE(store->SetFloat("negative", -3.4e38f));
        EXPECT_TRUE(store->SetString("empty", ""));
        EXPECT_TRUE(store->SetString("text", "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C"));
        // The length is given so that the NUL counts as data. A store that bound or read this as a
        // C string would give back only "a".
        EXPECT_TRUE(store->SetString("nul", std::string("a\0b", 3)));
        // Keys and values are bound, never spliced into SQL.
        EXPECT_TRUE(store->SetString("x'); DROP TABLE preferences; --", "'\"; --"));
        EXPECT_TRUE(store->SetInt("", 7));
    }
    auto store = Open();
    // The default of 5 differs from the stored 0, so a lost value cannot pass for a kept one.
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
    // Storing and reopening ordinary values must not log anything at all.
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

    // Kinds are not converted: the int 4 read as a float gives the default of -1, not 4.0.
    EXPECT_EQ(store->GetFloat("anInt", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("anInt", "d"), "d");
    EXPECT_EQ(store->GetInt("aFloat", -1), -1);
    EXPECT_EQ(store->GetString("aFloat", "d"), "d");
    // The text "4" is not parsed as a number either.
    EXPECT_EQ(store->GetInt("aString", -1), -1);
    EXPECT_EQ(store->GetFloat("aString", -1.0f), -1.0f);
    // HasKey looks at the key alone, whatever kind its value has.
    EXPECT_TRUE(store->HasKey("anInt") && store->HasKey("aFloat") && store->HasKey("aString"));

    // A later write of another kind replaces the value and its kind, on disk too.
    store->SetString("anInt", "now text");
    // Closed before the next Open. A plain assignment would open the second store while the first
    // still had the file open.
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
        // Deleting a key that was never set counts as success, since the key is absent afterwards
        // as asked.
        EXPECT_TRUE(store->DeleteKey("never there"));
        EXPECT_FALSE(store->HasKey("b"));
    }
    {
        auto store = Open();
        // The neighbours of the deleted key must survive, which shows that DeleteKey removed one
        // row and not more.
        EXPECT_EQ(store->GetInt("a"), 1);
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetFloat("c"), 3.0f);
        EXPECT_TRUE(store->DeleteAll());
        EXPECT_FALSE(store->HasKey("a"));
    }
    // A third store is needed because the checks right after DeleteAll could be answered from
    // memory.
    auto store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
}

// Each case leaves something unusable where the database belongs. The store must say so
// in the log, keep the old file beside it byte for byte and start an empty, working one.
struct UnusableCase {
    // Becomes part of the GoogleTest name, so it may hold only letters and digits.
    const char* name;
    // Runs before a store is opened in the test body, and finds an empty temporary folder.
    std::function<void(PreferenceStoreTest&)> make;
};

class UnusableDatabaseTest : public PreferenceStoreTest,
                             public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableDatabaseTest, IsKeptAsideAndReplacedByAnEmptyStore) {
    GetParam().make(*this);
    // Both facts are recorded before Open, which moves the old entry away and puts a new database
    // at the same path.
    const bool wasFolder = std::filesystem::is_directory(dbPath);
    const std::string oldBytes = wasFolder ? "" : TempFolder::Read(dbPath);
    {
        auto store = Open();
        // Exactly one report: the replacement must work at the first try, without running into the
        // same problem again.
        EXPECT_EQ(log.Count("cannot be used"), 1) << log.Text();
        EXPECT_TRUE(log.Contains("started an empty store")) << log.Text();
        EXPECT_TRUE(store->isPersistent());
        // The damaged and the wrongly shaped databases contain keys starting with "kept", and none
        // of that content may leak into the new store.
        EXPECT_FALSE(store->HasKey("kept"));
        EXPECT_EQ(store->GetInt("volume", 3), 3);
        EXPECT_TRUE(store->SetInt("volume", 8));
    }
    const auto aside = folder.NamesStartingWith("preferences.db.unusable-");
    // An assertion, because aside[0] is read next. More than one entry would mean that something
    // besides the old file was set aside.
    ASSERT_EQ(aside.size(), 1u);
    if (wasFolder) {
        EXPECT_TRUE(std::filesystem::is_directory(folder / aside[0]));
    } else {
        EXPECT_EQ(TempFolder::Read(folder / aside[0]), oldBytes);
    }
    // Forgets the report of the first start, so the count of zero below speaks for the second
    // start alone.
    log.Clear();
    auto store = Open();
    // The value written after the replacement is found again, so the new store is a real file and
    // needs no second rescue.
    EXPECT_EQ(store->GetInt("volume"), 8);
    EXPECT_EQ(log.Count("PreferenceStore"), 0) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableDatabaseTest,
    ::testing::Values(UnusableCase{"GarbageBytes",
                                   [](PreferenceStoreTest& t) {
                                       std::string garbage;
                                       // The bytes follow a fixed rule (11, 48, 85 and so on,
                                       // modulo 256), so a failure can be repeated. The result
                                       // does not begin with SQLite's file header.
                                       for (int i = 0; i < 3000; ++i)
                                           garbage += static_cast<char>(i * 37 + 11);
                                       t.folder.Write("preferences.db", garbage);
                                   }},
                      UnusableCase{
                          "DamagedPages",
                          [](PreferenceStoreTest& t) {
                              { PreferenceStore store(t.dbPath); }
                              // The store opened and closed just above has created the table in
                              // the shape it expects. The 400 rows then make the file several
                              // pages long, so that there are pages to damage beyond the first.
                              t.Exec(
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i < 400) INSERT INTO preferences SELECT 'kept' || i, 2, "
                                  "printf('%040d', i) FROM n;");
                              std::string bytes = TempFolder::Read(t.dbPath);
                              // The loop below writes up to byte 12287, so a shorter file would be
                              // overrun.
                              ASSERT_GT(bytes.size(), 3 * 4096u);
                              // Overwrites bytes 4096 to 12287 and spares the first 4096, which
                              // hold the file header and the start of the schema. The file still
                              // looks like a database, and the damage shows only when later pages
                              // are read.
                              for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = '\xA5';
                              t.folder.Write("preferences.db", bytes);
                          }},
                      UnusableCase{"TableOfAnotherShape",
                                   [](PreferenceStoreTest& t) {
                                       // A perfectly valid SQLite file with the right table name
                                       // but other columns, so checking that the file opens or
                                       // that the table exists is not enough.
                                       t.Exec(
                                           "CREATE TABLE preferences (name TEXT, setting INTEGER);"
                                           "INSERT INTO preferences VALUES ('kept', 1);");
                                   }},
                      UnusableCase{"FolderInItsPlace",
                                   [](PreferenceStoreTest& t) {
                                       // The file inside makes the folder non-empty, so a plain
                                       // remove could not clear the path; the folder has to be
                                       // moved as a whole.
                                       std::filesystem::create_directory(t.dbPath);
                                       t.folder.Write("preferences.db/inside", "x");
                                   }}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

// SQLite calls this on each connection it opens while registered; the page cap makes
// every write that needs a new page fail as a full disk does (SQLITE_FULL).
int CapAtOnePage(sqlite3* db, const char**, const sqlite3_api_routines*) {
    // In an empty database page 1 holds the schema and a new table needs page 2 for its root, so
    // the first CREATE TABLE already fails. The result is returned because an error from this
    // callback would make the opening itself fail.
    return sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
}

// The effective user is the one that counts in file permission checks.
bool RunningAsRoot() { return ::geteuid() == 0; }

// Each case makes the database impossible to open for a reason of the machine's, not of the
// file's. The store must say why, leave the file where and as it is (no copy kept aside),
// keep what is set in memory, and use the file again once the cause is gone.
struct LeftAloneCase {
    const char* name;
    const char* reason;  // in the log line
    bool blockedForRoot;  // root ignores file permissions, so the case cannot be made
    // Brings the obstacle about before the store is opened. Cases that need an old value store
    // "kept" as 5 first, which the test looks for at the end.
    std::function<void(PreferenceStoreTest&)> make;
    // Must remove the obstacle completely, since the test then expects a persistent store on the
    // same path.
    std::function<void(PreferenceStoreTest&)> undo;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of a dump of the
// struct's bytes.
void PrintTo(const LeftAloneCase& c, std::ostream* os) { *os << c.name; }

class LeftAloneTest : public PreferenceStoreTest,
                      public ::testing::WithParamInterface<LeftAloneCase> {
  public:
    // A second connection that holds the lock in the locked case. Null means that there is nothing
    // to close.
    sqlite3* holder = nullptr;
    // Repeats the undo steps for a test that ends before reaching them. This body runs before the
    // base class destroys folder, so the permissions are back when the folder is to be deleted.
    ~LeftAloneTest() override {
        if (holder)
            sqlite3_close(holder);
        // Cancelling touches SQLite's mutexes, which exist only once it is initialised (a
        // case that skips never opened a database).
        sqlite3_initialize();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(CapAtOnePage));
        // The overload with an error code is used because an exception leaving a destructor would
        // end the whole test program.
        std::error_code ignored;
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
};

TEST_P(LeftAloneTest, IsReportedAndTheValuesLiveInMemory) {
    const LeftAloneCase& c = GetParam();
    // Skips before make runs, so nothing has been changed yet.
    if (c.blockedForRoot && RunningAsRoot())
        GTEST_SKIP() << "running as root, where file permissions do not block SQLite";
    c.make(*this);
    // False for the two fresh-start cases, where no database was ever created; the checks on old
    // bytes and old values are then left out.
    const bool existed = std::filesystem::exists(dbPath);
    const std::string oldBytes = existed ? TempFolder::Read(dbPath) : "";
    // The second start must go exactly like the first, which shows that a blocked start leaves
    // nothing behind that changes the next one.
    for (int start = 0; start < 2; ++start) {
        log.Clear();
        auto store = Open();
        EXPECT_FALSE(store->isPersistent());
        EXPECT_EQ(log.Count(c.reason), 1) << log.Text();
        EXPECT_TRUE(log.Contains("kept in memory for this run only")) << log.Text();
        // This is the wording used when a file is judged unusable and set aside. It must not
        // appear when only the machine is at fault.
        EXPECT_FALSE(log.Contains("cannot be used")) << log.Text();
        // False means not stored on disk, not refused: the value can still be read back from
        // memory two lines below.
        EXPECT_FALSE(store->SetInt("volume", 8));
        EXPECT_TRUE(store->SetString("name", "Ada") == false);
        EXPECT_EQ(store->GetInt("volume"), 8);
        EXPECT_EQ(store->GetString("name"), "Ada");
    }
    EXPECT_TRUE(folder.NamesStartingWith("preferences.db.unusable-").empty());
    if (existed) {
        // The values set in memory during both starts must not have reached the file.
        EXPECT_EQ(TempFolder::Read(dbPath), oldBytes);
    }

    c.undo(*this);
    log.Clear();
    // This store reads the file afresh, so the "volume" of 8 held by the earlier stores is not
    // carried over.
    auto store = Open();
    EXPECT_TRUE(store->isPersistent()) << log.Text();
    EXPECT_EQ(log.Count("PreferenceStore"), 0) << log.Text();
    if (existed) {
        // Written by make before the obstacle went up, so finding it proves that the original file
        // is in use again.
        EXPECT_EQ(store->GetInt("kept"), 5) << "the old values were lost";
    }
    EXPECT_TRUE(store->SetInt("volume", 8));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftAloneTest,
    ::testing::Values(
        LeftAloneCase{
            "FullDiskAtAFreshStart", "the disk is full", false,
            [](PreferenceStoreTest&) {
                // The registration covers the whole process, so it also reaches the connection
                // that the store opens for itself. The cast is needed because SQLite declares the
                // parameter as a function without arguments.
                ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(CapAtOnePage)),
                          SQLITE_OK);
            },
            [](PreferenceStoreTest&) {
                // Left registered, the cap would hit each connection opened later, including those
                // of other tests.
                sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(CapAtOnePage));
            }},
        LeftAloneCase{
            "LockedByAnotherProgram", "another program holds it locked", false,
            [](PreferenceStoreTest& t) {
                // The temporary store is destroyed at the end of this statement, so the value is
                // on disk and no connection is left to get in the way of the lock.
                Open(t)->SetInt("kept", 5);
                // The table's functions take the base fixture, but this suite runs them on
                // LeftAloneTest objects, so the cast finds the holder member.
                auto& self = static_cast<LeftAloneTest&>(t);
                ASSERT_EQ(sqlite3_open(t.dbPath.c_str(), &self.holder), SQLITE_OK);
                // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first read or
                // write and block nobody yet.
                ASSERT_EQ(sqlite3_exec(self.holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
                          SQLITE_OK);
            },
            [](PreferenceStoreTest& t) {
                auto& self = static_cast<LeftAloneTest&>(t);
                sqlite3_exec(self.holder, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(self.holder);
                // Reset so that the destructor does not close the same connection a second time.
                self.holder = nullptr;
            }},
        LeftAloneCase{
            "ReadOnlyFolderAtAFreshStart", "cannot be opened", true,
            [](PreferenceStoreTest& t) {
                // Only the write permissions go. The folder can still be searched and listed, but
                // no file can be created in it.
                std::filesystem::permissions(t.folder.path(),
                                             std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::group_write |
                                                 std::filesystem::perms::others_write,
                                             std::filesystem::perm_options::remove);
            },
            [](PreferenceStoreTest& t) {
                std::filesystem::permissions(t.folder.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add);
            }},
        LeftAloneCase{
            "FileWithoutPermission", "cannot be opened", true,
            [](PreferenceStoreTest& t) {
                Open(t)->SetInt("kept", 5);
                // The folder itself stays writable, so the file could still be renamed; the test
                // checks that the store does not do so.
                std::filesystem::permissions(t.dbPath, std::filesystem::perms::none);
            },
            [](PreferenceStoreTest& t) {
                // Replaces the permissions outright, so the file ends up readable and writable for
                // its owner alone.
                std::filesystem::permissions(t.dbPath, std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
            }}),
    [](const ::testing::TestParamInfo<LeftAloneCase>& info) { return info.param.name; });

// SQLite keeps NaN as NULL and the store reads no infinity back, so either would turn into
// the default at the next start without a word; they are refused when set instead.
TEST_F(PreferenceStoreTest, FloatsThatCouldNotBeReadBackAreRefused) {
    {
        auto store = Open();
        // A good value goes in first, so that a refused write has something it could wrongly
        // overwrite.
        ASSERT_TRUE(store->SetFloat("speed", 1.5f));
        for (float bad : {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
            // Each bad value is tried on a key that has a value and on one that has none.
            EXPECT_FALSE(store->SetFloat("speed", bad)) << bad;
            EXPECT_FALSE(store->SetFloat("other", bad)) << bad;
        }
        // Three bad values times two keys make six refusals, each with its own log line.
        EXPECT_EQ(log.Count("only finite floats are kept"), 6) << log.Text();
        // A refused float leaves the old value in place, in memory too. A write that fails on disk
        // behaves differently: there the new value is kept in memory.
        EXPECT_FLOAT_EQ(store->GetFloat("speed"), 1.5f);
        EXPECT_FALSE(store->HasKey("other"));
        // The largest finite float marks the limit of what is accepted.
        ASSERT_TRUE(store->SetFloat("largest", std::numeric_limits<float>::max()));
    }
    // The same checks on a new store show that the refusals did not touch the file either.
    auto store = Open();
    EXPECT_FLOAT_EQ(store->GetFloat("speed"), 1.5f);
    EXPECT_EQ(store->GetFloat("largest"), std::numeric_limits<float>::max());
    EXPECT_FALSE(store->HasKey("other"));
}

TEST_F(PreferenceStoreTest, AFailedWriteIsLoggedAndTheValueStaysInMemory) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("before", 1));
    // With its folder gone SQLite cannot create the journal that every write needs.
    std::filesystem::remove_all(folder.path());

    // The connection is still open, so the failure comes at the write and not when the store
    // starts.
    EXPECT_FALSE(store->SetInt("flips", 12));
    EXPECT_FALSE(store->SetString("name", "Ada"));
    EXPECT_EQ(log.Count("could not store"), 2) << log.Text();
    EXPECT_EQ(store->GetInt("flips"), 12);
    EXPECT_EQ(store->GetString("name"), "Ada");
    // A value stored before the trouble remains readable although its file is gone.
    EXPECT_EQ(store->GetInt("before"), 1);
}

TEST_F(PreferenceStoreTest, WithNowhereToKeepADatabaseValuesLiveInMemory) {
    // A plain file is used as the parent folder, which makes the path impossible for root as well.
    folder.Write("not-a-folder", "x");
    PreferenceStore store(folder / "not-a-folder/preferences.db");
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(log.Contains("kept in memory for this run only")) << log.Text();
    EXPECT_FALSE(store.SetInt("a", 5));
    EXPECT_EQ(store.GetInt("a"), 5);
    // Deleting follows the same rule as setting: false because nothing was stored, yet the key is
    // gone from memory.
    EXPECT_TRUE(store.DeleteKey("a") == false && !store.HasKey("a"));
}

TEST_F(PreferenceStoreTest, TheSharedStoreFollowsTheDataFolder) {
    TempFolder other;
    DataFolder::SetPath(folder.path());
    // The result of Shared is not kept in a variable, because the store behind it changes with the
    // data folder.
    PreferenceStore::Shared().SetInt("where", 1);
    DataFolder::SetPath(other.path());
    // The same key set under the first folder must not be visible under the second.
    EXPECT_FALSE(PreferenceStore::Shared().HasKey("where"));
    PreferenceStore::Shared().SetInt("where", 2);
    EXPECT_EQ(PreferenceStore::Shared().path(), other / "preferences.db");

    DataFolder::SetPath(folder.path());
    // Back in the first folder the value is 1 and not 2, so the two stores kept their values
    // apart.
    EXPECT_EQ(PreferenceStore::Shared().GetInt("where"), 1);
    // Closes the shared store while its folder still exists; both temporary folders are deleted
    // when the test ends.
    PreferenceStore::CloseShared();
    DataFolder::SetPath("");
}

}  // namespace
}  // namespace engine::platform
