// The floors' loader: materials made once and read from the look cache at later starts, a
// damaged cache file made again, a high-quality floor's small copy with its full maps back for
// the floor in use, and a reference naming no surface failing its load.

#include "game/content/floor_assets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
    ASSERT_EQ(Run(FloorAssets::Job("floor/slate/lq")), LoadStatus::SUCCEEDED);
    const std::vector<std::uint8_t> slate = Albedo("floor/slate/lq");
    const auto files = CacheFiles("floor-look");
    ASSERT_EQ(files.size(), 1u);
    Damage(files[0]);

    FloorAssets::ForgetLoaded();
    const int before = FloorAssets::Generated();
    engine::core::LogCapture log;
    ASSERT_EQ(Run(FloorAssets::Job("floor/slate/lq")), LoadStatus::SUCCEEDED);
    EXPECT_EQ(FloorAssets::Generated() - before, 1);
    EXPECT_EQ(Albedo("floor/slate/lq"), slate);
    EXPECT_TRUE(log.Contains("FloorAssets: " + files[0].string() +
                             " is damaged (its checksum does not match); making it anew"));

    // The file made again serves the start after.
    FloorAssets::ForgetLoaded();
    ASSERT_EQ(Run(FloorAssets::Job("floor/slate/lq")), LoadStatus::SUCCEEDED);
    EXPECT_EQ(FloorAssets::Generated() - before, 1);
}

// The side of the colour map of a floor's look.
int AlbedoSide(const std::shared_ptr<const engine::render::FloorLook>& floor) {
    return floor ? floor->material->GetTexture("_MainTex")->Width() : 0;
}

// Asks for reference's full detail once a frame, as the flip view does, until it is in.
bool AskUntilDetailed(const std::string& reference) {
    for (int frame = 0; frame < 5000 && !FloorAssets::HasDetail(reference); ++frame) {
        FloorAssets::FindDetailed(reference);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return FloorAssets::HasDetail(reference);
}

TEST_F(FloorAssetsTest, AHighQualityFloorKeepsASmallCopyAndOnlyTheFloorInUseHasItsFullMaps) {
    for (const char* reference : {"floor/marble/hq", "floor/wood/hq"})
        ASSERT_EQ(Run(FloorAssets::Job(reference)), LoadStatus::SUCCEEDED) << reference;
    const int generated = FloorAssets::Generated();
    const auto small = FloorAssets::Find("floor/marble/hq");
    EXPECT_EQ(AlbedoSide(small), 32);
    EXPECT_TRUE(small->material->GetTexture("_BumpMap") != nullptr)
        << "the small copy lost the high-quality floor's relief";
    EXPECT_FALSE(FloorAssets::HasDetail("floor/marble/hq"));
    EXPECT_EQ(FloorAssets::FindDetailed("floor/marble/hq"), small)
        << "the small copy is not drawn while the full maps are read";

    ASSERT_TRUE(AskUntilDetailed("floor/marble/hq"));
    EXPECT_EQ(AlbedoSide(FloorAssets::FindDetailed("floor/marble/hq")), 64);
    EXPECT_EQ(FloorAssets::Find("floor/marble/hq"), small) << "the small copy was dropped";

    // The next floor in use takes the full detail's place.
    ASSERT_TRUE(AskUntilDetailed("floor/wood/hq"));
    EXPECT_FALSE(FloorAssets::HasDetail("floor/marble/hq"));
    EXPECT_EQ(FloorAssets::Generated(), generated) << "the full maps were made, not read";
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
