// The floors' loader: materials made once and read from the look cache at later starts, a
// damaged cache file made again, and a reference naming no surface failing its load.

#include "game/content/floor_assets.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/content/look_load_fixture.h"

namespace game::content {
namespace {

using engine::assets::LoadStatus;

class FloorAssetsTest : public test::LookCacheFolderTest {
  protected:
    void SetUp() override {
        LookCacheFolderTest::SetUp();
        FloorAssets::ForgetLoaded();
        FloorAssets::made = true;
        FloorAssets::textureSize = 64;
        FloorAssets::lowTextureSize = 32;
    }
    void TearDown() override {
        FloorAssets::ForgetLoaded();
        FloorAssets::made = false;
        FloorAssets::textureSize = 1024;
        FloorAssets::lowTextureSize = 256;
        LookCacheFolderTest::TearDown();
    }
    // The pixels of the loaded floor's colour map.
    static std::vector<std::uint8_t> Albedo(const std::string& reference) {
        const auto floor = FloorAssets::Find(reference);
        return floor ? floor->material->GetTexture("_MainTex")->Pixels()
                     : std::vector<std::uint8_t>{};
    }
};

TEST_F(FloorAssetsTest, ASecondStartReadsTheFloorsFromTheCacheAndGeneratesNothing) {
    const int before = FloorAssets::Generated();
    for (const char* reference : {"floor/marble/hq", "floor/felt/lq"})
        ASSERT_EQ(Run(FloorAssets::Job(reference)), LoadStatus::SUCCEEDED) << reference;
    EXPECT_EQ(FloorAssets::Generated() - before, 2);
    const std::vector<std::uint8_t> marble = Albedo("floor/marble/hq");
    ASSERT_FALSE(marble.empty());
    EXPECT_EQ(FloorAssets::Find("floor/marble/hq")->mesh, FloorAssets::Find("floor/felt/lq")->mesh)
        << "every floor is drawn on the one shared plane";
    EXPECT_TRUE(FloorAssets::Find("floor/felt/lq")->material->GetTexture("_BumpMap") == nullptr)
        << "a low-quality floor has no normal map";

    FloorAssets::ForgetLoaded();  // the next start
    for (const char* reference : {"floor/marble/hq", "floor/felt/lq"})
        ASSERT_EQ(Run(FloorAssets::Job(reference)), LoadStatus::SUCCEEDED) << reference;
    EXPECT_EQ(FloorAssets::Generated() - before, 2) << "a warm start generated a floor";
    EXPECT_EQ(Albedo("floor/marble/hq"), marble);

    // A floor already loaded has nothing left to do.
    EXPECT_FALSE(FloorAssets::Job("floor/marble/hq").work);
}

TEST_F(FloorAssetsTest, ADamagedCacheFileIsReportedAndTheFloorMadeAgain) {
    ASSERT_EQ(Run(FloorAssets::Job("floor/slate/hq")), LoadStatus::SUCCEEDED);
    const std::vector<std::uint8_t> slate = Albedo("floor/slate/hq");
    const auto files = CacheFiles("floor-look");
    ASSERT_EQ(files.size(), 1u);
    Damage(files[0]);

    FloorAssets::ForgetLoaded();
    const int before = FloorAssets::Generated();
    engine::core::LogCapture log;
    ASSERT_EQ(Run(FloorAssets::Job("floor/slate/hq")), LoadStatus::SUCCEEDED);
    EXPECT_EQ(FloorAssets::Generated() - before, 1);
    EXPECT_EQ(Albedo("floor/slate/hq"), slate);
    EXPECT_TRUE(log.Contains("FloorAssets: " + files[0].string() +
                             " is damaged (its checksum does not match); making it anew"));

    // The file made again serves the start after.
    FloorAssets::ForgetLoaded();
    ASSERT_EQ(Run(FloorAssets::Job("floor/slate/hq")), LoadStatus::SUCCEEDED);
    EXPECT_EQ(FloorAssets::Generated() - before, 1);
}

TEST_F(FloorAssetsTest, AReferenceNamingNoSurfaceFailsWithoutMakingAnything) {
    const int before = FloorAssets::Generated();
    for (const char* reference : {"floor/lava/hq", "floor/wood/mq", "floor/wood", "sky/wood"}) {
        EXPECT_EQ(Run(FloorAssets::Job(reference)), LoadStatus::FAILED) << reference;
        EXPECT_EQ(FloorAssets::Find(reference), nullptr) << reference;
    }
    EXPECT_EQ(FloorAssets::Generated(), before);
    EXPECT_TRUE(CacheFiles("floor-look").empty());
}

}  // namespace
}  // namespace game::content
