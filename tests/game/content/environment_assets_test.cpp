// The surroundings' loader: one cube per look serving as sky and reflections, made once and
// read from the look cache at later starts; a damaged file made again; an unknown look failing.

#include "game/content/environment_assets.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/content/look_load_fixture.h"

namespace game::content {
namespace {

using engine::assets::LoadStatus;

class EnvironmentAssetsTest : public test::LookCacheFolderTest {
  protected:
    void SetUp() override {
        LookCacheFolderTest::SetUp();
        EnvironmentAssets::ForgetLoaded();
        EnvironmentAssets::made = true;
        EnvironmentAssets::size = 8;
    }
    void TearDown() override {
        EnvironmentAssets::ForgetLoaded();
        EnvironmentAssets::made = false;
        EnvironmentAssets::size = 128;
        LookCacheFolderTest::TearDown();
    }
};

TEST_F(EnvironmentAssetsTest, TheSkyAndTheReflectionsShareOneCubeThatASecondStartReads) {
    const int before = EnvironmentAssets::Generated();
    // Both jobs are made before either runs, as a change of environment asks for both at once.
    engine::assets::LoadJob sky = EnvironmentAssets::Job("sky/outdoor");
    engine::assets::LoadJob reflection = EnvironmentAssets::Job("reflection/outdoor");
    ASSERT_EQ(Run(std::move(sky)), LoadStatus::SUCCEEDED);
    ASSERT_EQ(Run(std::move(reflection)), LoadStatus::SUCCEEDED);
    EXPECT_EQ(EnvironmentAssets::Generated() - before, 1);
    const auto cube = EnvironmentAssets::Find("sky/outdoor");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(EnvironmentAssets::Find("reflection/outdoor"), cube);
    EXPECT_EQ(cube->Size(), 8);
    const std::vector<glm::vec3> up = cube->Face(2);

    EnvironmentAssets::ForgetLoaded();  // the next start
    ASSERT_EQ(Run(EnvironmentAssets::Job("reflection/outdoor")), LoadStatus::SUCCEEDED);
    EXPECT_EQ(EnvironmentAssets::Generated() - before, 1) << "a warm start generated a sky";
    ASSERT_NE(EnvironmentAssets::Find("sky/outdoor"), nullptr);
    EXPECT_EQ(EnvironmentAssets::Find("sky/outdoor")->Face(2), up);
}

TEST_F(EnvironmentAssetsTest, ADamagedCacheFileIsReportedAndTheCubeMadeAgain) {
    ASSERT_EQ(Run(EnvironmentAssets::Job("sky/night")), LoadStatus::SUCCEEDED);
    const auto files = CacheFiles("env-look");
    ASSERT_EQ(files.size(), 1u);
    Damage(files[0]);
    EnvironmentAssets::ForgetLoaded();
    const int before = EnvironmentAssets::Generated();
    engine::core::LogCapture log;
    ASSERT_EQ(Run(EnvironmentAssets::Job("sky/night")), LoadStatus::SUCCEEDED);
    EXPECT_EQ(EnvironmentAssets::Generated() - before, 1);
    EXPECT_TRUE(log.Contains("EnvironmentAssets: " + files[0].string() + " is damaged"));
    EXPECT_TRUE(log.Contains("; making it anew"));
}

TEST_F(EnvironmentAssetsTest, AnUnknownLookFails) {
    for (const char* reference : {"sky/moon", "reflection/", "floor/room"})
        EXPECT_EQ(Run(EnvironmentAssets::Job(reference)), LoadStatus::FAILED) << reference;
    EXPECT_TRUE(CacheFiles("env-look").empty());
}

}  // namespace
}  // namespace game::content
