#include "game/content/environment_catalogue.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/tuning/tuning.h"

namespace game::content {
namespace {

using game::tuning::Tuning;

TEST(EnvironmentCatalogueTest, ShipsSixSurroundingsEachWithItsOwnLight) {
    const std::vector<Environment> environments = EnvironmentCatalogue::Load();
    ASSERT_EQ(environments.size(), 6u);
    EXPECT_EQ(environments.front().name, "env.room");
    for (std::size_t i = 0; i < environments.size(); ++i) {
        const Environment& env = environments[i];
        SCOPED_TRACE(env.name);
        EXPECT_EQ(env.name, "env." + env.look);
        EXPECT_LT(env.light.direction.y, 0.0f) << "the light shines down onto the table";
        EXPECT_GT(env.light.intensity, 0.0f);
        EXPECT_GT(env.exposure, 0.0f);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(env.light.direction, environments[j].light.direction);
    }
    // The night room is lit by a warm lamp and needs more exposure than the day room.
    const Environment& night = environments[static_cast<std::size_t>(
        EnvironmentCatalogue::IndexOf(environments, "night"))];
    EXPECT_GT(night.light.color.r, 1.5f * night.light.color.b);
    EXPECT_GT(night.exposure, environments.front().exposure);
}

TEST(EnvironmentCatalogueTest, ABadEntryIsLoggedAndGetsTheDefaults) {
    engine::core::LogCapture log;
    Tuning tuning;
    tuning.LoadText(
        "environments = cabin, spaceship\n"
        "cabin.lightDirection = 0, 0, 0\n"
        "cabin.lightColor = warm\n"
        "cabin.exposure = 0.8\n",
        EnvironmentCatalogue::TUNING_FILE);
    const std::vector<Environment> environments = EnvironmentCatalogue::FromTuning(tuning);
    ASSERT_EQ(environments.size(), 1u);
    const Environment& cabin = environments[0];
    const EnvironmentLight defaults;
    EXPECT_EQ(cabin.light.direction, defaults.direction);
    EXPECT_EQ(cabin.light.color, defaults.color);
    EXPECT_FLOAT_EQ(cabin.exposure, 0.8f);
    EXPECT_TRUE(log.Contains("\"spaceship\" has no surroundings")) << log.Text();
    EXPECT_TRUE(log.Contains("cabin.lightDirection is zero")) << log.Text();
    EXPECT_TRUE(log.Contains("no cabin.lightIntensity")) << log.Text();
}

}  // namespace
}  // namespace game::content
