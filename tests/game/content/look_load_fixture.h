#pragma once
// Shared by the tests of the generated looks' loaders: a look cache in a folder of the test's
// own, and one load run to its end on a streamer without a worker (so each test is
// deterministic).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/asset_streamer.h"
#include "game/content/look_cache.h"

namespace game::content::test {

class LookCacheFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("look_cache_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        LookCache::folder = folder.string();
    }
    void TearDown() override {
        LookCache::folder.clear();
        std::filesystem::remove_all(folder);
    }

    /// The cache files of kind, by name.
    std::vector<std::filesystem::path> CacheFiles(const std::string& kind) const {
        std::vector<std::filesystem::path> files;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            if (entry.path().filename().string().rfind(kind + "-", 0) == 0)
                files.push_back(entry.path());
        }
        return files;
    }

    /// Overwrites the middle of the file with other bytes.
    static void Damage(const std::filesystem::path& file) {
        std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
        bytes.seekp(std::streamoff(std::filesystem::file_size(file) / 2));
        bytes.write("damaged!", 8);
    }

    /// Runs job to its end; its status.
    static engine::assets::LoadStatus Run(engine::assets::LoadJob job) {
        using engine::assets::AssetStreamer;
        AssetStreamer streamer(AssetStreamer::Mode::MAIN_THREAD_SLICES);
        engine::assets::LoadStatus status = engine::assets::LoadStatus::NONE;
        job.completed = [&status](engine::assets::LoadStatus done) { status = done; };
        streamer.Load(std::move(job), engine::assets::LoadPriority::WAITED_FOR);
        for (int pump = 0; pump < 100000 && !streamer.IsIdle(); ++pump) streamer.Pump(0.05);
        return status;
    }

    std::filesystem::path folder;
};

}  // namespace game::content::test
