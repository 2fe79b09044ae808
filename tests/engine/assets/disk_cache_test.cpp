#include "engine/assets/disk_cache.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine::assets {
namespace {

namespace fs = std::filesystem;

class DiskCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("disk_cache_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    const std::vector<std::uint8_t> content{1, 2, 3, 4, 5, 6, 7, 8, 9};
};

TEST_F(DiskCacheTest, WhatIsWrittenIsReadBackByTheSameInputsOnly) {
    const DiskCache cache(folder.string(), "look", 3);
    const std::string key = cache.KeyOf("wood 1024 hq");
    EXPECT_EQ(cache.Write("floor/wood/hq", key, content), "");
    const DiskCache::Found found = cache.Read("floor/wood/hq", key);
    ASSERT_TRUE(found.bytes.has_value()) << found.problem;
    EXPECT_EQ(*found.bytes, content);
    EXPECT_EQ(found.problem, "");

    // Other inputs, another format version or another kind: another key, nothing found.
    EXPECT_NE(cache.KeyOf("wood 512 hq"), key);
    EXPECT_NE(DiskCache(folder.string(), "look", 4).KeyOf("wood 1024 hq"), key);
    EXPECT_NE(DiskCache(folder.string(), "coin", 3).KeyOf("wood 1024 hq"), key);
    EXPECT_FALSE(cache.Read("floor/wood/hq", cache.KeyOf("wood 512 hq")).bytes);
    EXPECT_EQ(cache.Read("floor/wood/hq", cache.KeyOf("wood 512 hq")).problem, "");
    EXPECT_EQ(cache.SizeOnDisk(), fs::file_size(cache.PathOf("floor/wood/hq", key)));
}

TEST_F(DiskCacheTest, AnEntryMadeFromNewInputsRemovesOnlyThatEntrysOldFile) {
    const DiskCache cache(folder.string(), "look", 1);
    cache.Write("floor/wood", cache.KeyOf("a"), content);
    cache.Write("floor/wood/hq", cache.KeyOf("a"), content);
    cache.Write("floor/stone", cache.KeyOf("a"), content);
    cache.Write("floor/wood", cache.KeyOf("b"), content);
    EXPECT_EQ(Files(), (std::vector<std::string>{
                           fs::path(cache.PathOf("floor/stone", cache.KeyOf("a"))).filename(),
                           fs::path(cache.PathOf("floor/wood", cache.KeyOf("b"))).filename(),
                           fs::path(cache.PathOf("floor/wood/hq", cache.KeyOf("a"))).filename(),
                       }));
}

TEST_F(DiskCacheTest, ACacheWithoutAFolderKeepsNothing) {
    const DiskCache cache("", "look", 1);
    EXPECT_EQ(cache.Write("sky/room", cache.KeyOf("a"), content), "");
    EXPECT_FALSE(cache.Read("sky/room", cache.KeyOf("a")).bytes);
    EXPECT_EQ(cache.SizeOnDisk(), 0u);
    EXPECT_FALSE(fs::exists(folder));
}

// Content of the kind the cache holds (smooth maps) goes to disk deflated, and reads back.
TEST_F(DiskCacheTest, SmoothContentIsKeptDeflated) {
    const DiskCache cache(folder.string(), "look", 2);
    std::vector<std::uint8_t> smooth(1 << 20);
    for (std::size_t i = 0; i < smooth.size(); ++i) smooth[i] = std::uint8_t((i / 512) & 0xff);
    const std::string key = cache.KeyOf("smooth");
    ASSERT_EQ(cache.Write("map", key, smooth), "");
    EXPECT_LT(fs::file_size(cache.PathOf("map", key)), smooth.size() / 20);
    EXPECT_EQ(cache.SizeOnDisk(), fs::file_size(cache.PathOf("map", key)));
    const DiskCache::Found found = cache.Read("map", key);
    ASSERT_TRUE(found.bytes) << found.problem;
    EXPECT_EQ(*found.bytes, smooth);
}

// An entry an earlier build wrote as it was ("TCF1", the content plain) is still read, and
// from then on kept deflated.
TEST_F(DiskCacheTest, AnEntryOfTheEarlierPlainFormIsReadAndWrittenAgainDeflated) {
    const DiskCache cache(folder.string(), "look", 2);
    const std::string key = cache.KeyOf("inputs");
    std::vector<std::uint8_t> plain{'T', 'C', 'F', '1', 2, 0, 0, 0};
    const std::uint64_t size = content.size();
    std::uint64_t checksum = 14695981039346656037ull;
    for (std::uint8_t b : content) {
        checksum ^= b;
        checksum *= 1099511628211ull;
    }
    for (int i = 0; i < 8; ++i) plain.push_back(std::uint8_t(size >> (8 * i)));
    for (int i = 0; i < 8; ++i) plain.push_back(std::uint8_t(checksum >> (8 * i)));
    plain.insert(plain.end(), content.begin(), content.end());
    fs::create_directories(folder);
    {
        std::ofstream out(cache.PathOf("sky/room", key), std::ios::binary);
        out.write(reinterpret_cast<const char*>(plain.data()), std::streamsize(plain.size()));
    }
    const DiskCache::Found found = cache.Read("sky/room", key);
    ASSERT_TRUE(found.bytes) << found.problem;
    EXPECT_EQ(*found.bytes, content);
    std::ifstream in(cache.PathOf("sky/room", key), std::ios::binary);
    std::string magic(4, ' ');
    in.read(magic.data(), 4);
    EXPECT_EQ(magic, "TCZ1");
    const DiskCache::Found again = cache.Read("sky/room", key);
    ASSERT_TRUE(again.bytes) << again.problem;
    EXPECT_EQ(*again.bytes, content);
}

struct Damage {
    const char* name;
    // Changes the file's bytes.
    void (*apply)(std::vector<char>& bytes);
    const char* problem;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DiskCacheDamageTest : public DiskCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DiskCacheDamageTest, ADamagedFileIsReportedRemovedAndNotUsed) {
    const DiskCache cache(folder.string(), "look", 2);
    const std::string key = cache.KeyOf("inputs");
    ASSERT_EQ(cache.Write("sky/room", key, content), "");
    const std::string path = cache.PathOf("sky/room", key);
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    GetParam().apply(bytes);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    const DiskCache::Found found = cache.Read("sky/room", key);
    EXPECT_FALSE(found.bytes.has_value());
    EXPECT_NE(found.problem.find(path), std::string::npos) << found.problem;
    EXPECT_NE(found.problem.find(GetParam().problem), std::string::npos) << found.problem;
    EXPECT_FALSE(fs::exists(path)) << "a bad file would be reported at every start";
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DiskCacheDamageTest,
    ::testing::Values(
        Damage{"Empty", [](std::vector<char>& b) { b.clear(); }, "cut short"},
        Damage{"CutShort", [](std::vector<char>& b) { b.pop_back(); }, "cut short"},
        Damage{"CutInHalf", [](std::vector<char>& b) { b.resize(24 + (b.size() - 24) / 2); },
               "cut short"},
        Damage{"FlippedByte", [](std::vector<char>& b) { b.back() ^= 0x40; }, "checksum"},
        Damage{"FlippedByteInTheMiddle", [](std::vector<char>& b) { b[b.size() / 2 + 12] ^= 0x40; },
               "damaged"},
        // The content's size in the header: a damaged one must not be allocated.
        Damage{"HugeSize", [](std::vector<char>& b) { b[15] = 0x7f; }, "claims"},
        Damage{"OtherVersion", [](std::vector<char>& b) { b[4] = 9; }, "format 9"},
        Damage{"NotACacheFile", [](std::vector<char>& b) { b[0] = 'x'; }, "not a cache file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::assets
