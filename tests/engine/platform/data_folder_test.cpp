// The data folder's location rules and its whole-file operations on a real file system.

#include "engine/platform/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "tests/engine/platform/temp_folder.h"

namespace engine::platform {
namespace {

using engine::test::TempFolder;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    // Only the name pointer is kept, so it must outlive the object; the callers pass literals. A
    // null value unsets the variable for the scope.
    ScopedEnv(const char* name, const char* value) : name(name) {
        // The old value is copied before the change, since setenv may invalidate what getenv
        // returned.
        if (const char* old = std::getenv(name))
            previous = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Nested scopes unwind in reverse order, so each one puts back exactly what it found.
    ~ScopedEnv() {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

  private:
    const char* name;
    // Empty when the variable was not set at all, which the destructor must tell apart from a
    // variable set to an empty value.
    std::optional<std::string> previous;
};

TEST(DataFolderTest, DefaultFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A null entry means that the variable is unset while the row runs.
    const Case cases[] = {
        {"/xdg/data", "/home/ada", "/xdg/data/tossmere"},
        {nullptr, "/home/ada", "/home/ada/.local/share/tossmere"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {"relative/data", "/home/ada", "/home/ada/.local/share/tossmere"},
        {"", "/home/ada", "/home/ada/.local/share/tossmere"},
        {nullptr, nullptr, "./tossmere-data"},
    };
    for (const Case& c : cases) {
        // Both variables go back at the end of each pass, so no row sees the values of the row
        // before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder::DefaultPath(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST(DataFolderTest, CachesLiveApartFromWhatThePlayerKeeps) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The expected paths keep their leading slash because they are appended directly to the
    // scratch folder's path.
    const Case cases[] = {
        {"/xdg/cache", "/home/ada", "/xdg/cache/tossmere"},
        {nullptr, "/home/ada", "/home/ada/.cache/tossmere"},
        {"relative/cache", "/home/ada", "/home/ada/.cache/tossmere"},
    };
    TempFolder scratch;
    for (const Case& c : cases) {
        // Point the default somewhere harmless: CachePath creates its folder.
        const std::string home = scratch / (c.home + 1);
        // Skipping the first character turns "/xdg/cache" into "xdg/cache", which can then be
        // placed under scratch. A relative value is passed on unchanged, because being relative is
        // what that row tests.
        const std::string xdg =
            c.xdg && c.xdg[0] == '/' ? scratch / (c.xdg + 1) : std::string(c.xdg ? c.xdg : "");
        // Tests c.xdg and not the string built from it, so a null row really unsets the variable.
        ScopedEnv xdgEnv("XDG_CACHE_HOME", c.xdg ? xdg.c_str() : nullptr);
        ScopedEnv homeEnv("HOME", home.c_str());
        EXPECT_EQ(DataFolder::CachePath(), scratch.path() + c.expected)
            << "XDG_CACHE_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
    // A folder given to the game keeps its caches inside it, so a test's run leaves nothing
    // behind elsewhere.
    DataFolder::SetPath(scratch / "given");
    EXPECT_EQ(DataFolder::CachePath(), scratch / "given/cache");
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "given/cache"));
    // The path is static state shared by the whole process, so each test that sets it puts it
    // back.
    DataFolder::SetPath("");
}

TEST(DataFolderTest, PathIsCreatedWhenMissing) {
    TempFolder folder;
    // Three missing levels and a trailing slash: the levels are all created, and the slash is gone
    // from what Path returns.
    DataFolder::SetPath(folder / "a/b/c/");
    EXPECT_EQ(DataFolder::Path(), folder / "a/b/c");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));

    {
        TempFolder home;
        // Declared after home, so the variable is restored before the folder it names is deleted.
        // The temporary string may end with this statement because setenv copies the value.
        ScopedEnv xdg("XDG_DATA_HOME", (home / "data").c_str());
        DataFolder::SetPath("");
        EXPECT_EQ(DataFolder::Path(), home / "data/tossmere");
        EXPECT_TRUE(std::filesystem::is_directory(home / "data/tossmere"));
    }

    core::LogCapture log;
    // A plain file where a parent folder is needed makes the creation fail whatever the user's
    // permissions.
    folder.Write("file", "x");
    DataFolder::SetPath(folder / "file/sub");
    EXPECT_EQ(DataFolder::Path(), folder / "file/sub");
    // Asked twice on purpose: the path is still returned each time, but the failure is logged
    // once.
    EXPECT_EQ(DataFolder::Path(), folder / "file/sub");
    EXPECT_EQ(log.Count("DataFolder: cannot create"), 1) << log.Text();
    DataFolder::SetPath("");
}

TEST(DataFolderTest, ReadFileTellsMissingFromFailed) {
    TempFolder folder;
    // The explicit length of 4 keeps the NUL inside the data; built from the bare literal, the
    // string would end after "a".
    folder.Write("data", std::string("a\0b\xFF", 4));
    const auto read = DataFolder::ReadFile(folder / "data");
    EXPECT_EQ(read.status, DataFolder::ReadStatus::OK);
    EXPECT_EQ(read.bytes, std::string("a\0b\xFF", 4));

    EXPECT_EQ(DataFolder::ReadFile(folder / "none").status, DataFolder::ReadStatus::MISSING);
    std::filesystem::create_directory(folder / "dir");
    // On POSIX systems a folder can be opened for reading and fails only when read. It exists, so
    // it must not be reported as MISSING.
    const auto dir = DataFolder::ReadFile(folder / "dir");
    EXPECT_EQ(dir.status, DataFolder::ReadStatus::FAILED);
    EXPECT_NE(dir.error.find("folder"), std::string::npos) << dir.error;
}

TEST(DataFolderTest, ReplaceFileLeavesTheOldOrTheNewFileWhole) {
    TempFolder folder;
    const std::string path = folder / "save";
    // Syncing must not change the visible result, so both settings go through the same steps.
    for (const bool sync : {false, true}) {
        ASSERT_TRUE(DataFolder::ReplaceFile(path, "first", sync));
        EXPECT_EQ(TempFolder::Read(path), "first");
        // A temporary file left by a killed save is simply replaced.
        folder.Write("save.tmp", "half a sa");
        ASSERT_TRUE(DataFolder::ReplaceFile(path, "second", sync));
        EXPECT_EQ(TempFolder::Read(path), "second");
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        // The next pass has to start with no file, so that its first call creates one instead of
        // replacing one.
        std::filesystem::remove(path);
    }

    // The temporary file cannot be created: the old file stays as it was.
    folder.Write("save", "old");
    // A folder occupying the temporary name blocks the file's creation even for root, which
    // ignores permissions.
    std::filesystem::create_directory(path + ".tmp");
    const auto failed = DataFolder::ReplaceFile(path, "new", true);
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.error.find("save.tmp"), std::string::npos) << failed.error;
    EXPECT_EQ(TempFolder::Read(path), "old");
}

TEST(DataFolderTest, KeepAsideNeverReplacesAnEarlierCopy) {
    TempFolder folder;
    const std::string path = folder / "save";
    std::vector<std::string> kept;
    // The same path and reason are used three times, so the names have to differ by something that
    // KeepAside itself adds.
    for (const char* bytes : {"one", "two", "three"}) {
        folder.Write("save", bytes);
        const std::string aside = DataFolder::KeepAside(path, "unreadable");
        ASSERT_FALSE(aside.empty());
        // The file is moved and not copied, which leaves the path free for a new one.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(TempFolder::Read(aside), bytes);
        kept.push_back(aside);
    }
    EXPECT_EQ(folder.NamesStartingWith("save.unreadable-").size(), 3u);
    // Read again after the two later calls, to show that neither of them overwrote the first copy.
    EXPECT_EQ(TempFolder::Read(kept[0]), "one");

    std::string error;
    EXPECT_EQ(DataFolder::KeepAside(folder / "missing", "unreadable", &error), "");
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::platform
