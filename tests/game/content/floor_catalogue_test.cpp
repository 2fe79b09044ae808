#include "game/content/floor_catalogue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_material.h"
#include "game/tuning/tuning.h"

namespace game::content {
namespace {

using engine::physics::CombineMaterialValue;
using engine::physics::CombineMode;
using game::tuning::Tuning;

// The coin's own surface (coin.txt), which each floor's material is mixed with.
constexpr float kCoinFriction = 0.5f;
constexpr float kCoinBounce = 0.5f;

float PairFriction(const Floor& floor) {
    return CombineMaterialValue(kCoinFriction, CombineMode::AVERAGE,
                                floor.physicsMaterial.dynamicFriction,
                                floor.physicsMaterial.frictionCombine);
}

float PairBounce(const Floor& floor) {
    return CombineMaterialValue(kCoinBounce, CombineMode::AVERAGE,
                                floor.physicsMaterial.bounciness,
                                floor.physicsMaterial.bounceCombine);
}

// What a metal coin does on each material, as handbook tables give it: the shipped floor,
// mixed with the coin, must land inside these ranges.
struct FloorCase {
    const char* id;
    float frictionLow, frictionHigh;
    float bounceLow, bounceHigh;
};

void PrintTo(const FloorCase& c, std::ostream* os) {
    *os << c.id;
}

class ShippedFloorTest : public ::testing::TestWithParam<FloorCase> {};

TEST_P(ShippedFloorTest, CoinOnItHasThePublishedFrictionAndRestitution) {
    const FloorCase& c = GetParam();
    const std::vector<Floor> floors = FloorCatalogue::Load();
    const int index = FloorCatalogue::IndexOf(floors, c.id);
    ASSERT_GE(index, 0) << c.id << " is not shipped";
    const Floor& floor = floors[static_cast<std::size_t>(index)];
    EXPECT_EQ(floor.name, std::string("floor.") + c.id);
    EXPECT_EQ(floor.look, c.id);
    EXPECT_EQ(floor.coinAudio, std::string("CoinAudio.") + c.id);
    EXPECT_FALSE(floor.floorMatLQAsset.empty());
    EXPECT_NE(floor.floorMatLQAsset, floor.floorMatHQAsset);
    EXPECT_GE(PairFriction(floor), c.frictionLow);
    EXPECT_LE(PairFriction(floor), c.frictionHigh);
    EXPECT_GE(PairBounce(floor), c.bounceLow);
    EXPECT_LE(PairBounce(floor), c.bounceHigh);
    EXPECT_GE(floor.hapticsSharpness, 0.0f);
    EXPECT_LE(floor.hapticsSharpness, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Floors, ShippedFloorTest,
    ::testing::Values(FloorCase{"wood", 0.2f, 0.6f, 0.4f, 0.6f},
                      FloorCase{"marble", 0.3f, 0.4f, 0.55f, 0.65f},
                      FloorCase{"slate", 0.4f, 0.5f, 0.5f, 0.6f},
                      FloorCase{"felt", 0.5f, 0.7f, 0.05f, 0.2f},
                      FloorCase{"glass", 0.5f, 0.7f, 0.65f, 0.8f},
                      FloorCase{"steel", 0.42f, 0.57f, 0.6f, 0.7f},
                      FloorCase{"concrete", 0.5f, 0.6f, 0.4f, 0.5f},
                      FloorCase{"ice", 0.02f, 0.05f, 0.4f, 0.6f}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(FloorCatalogueTest, ShipsEightFloorsWoodFirstWithTheIceFloorAndDistinctFeel) {
    const std::vector<Floor> floors = FloorCatalogue::Load();
    ASSERT_EQ(floors.size(), 8u);
    EXPECT_EQ(floors.front().name, "floor.wood");
    EXPECT_GE(FloorCatalogue::IndexOf(floors, FloorCatalogue::ICE_FLOOR_NAME), 0);
    // Hard floors tick, felt barely rumbles.
    const auto sharpness = [&](const char* id) {
        return floors[static_cast<std::size_t>(FloorCatalogue::IndexOf(floors, id))]
            .hapticsSharpness;
    };
    EXPECT_LT(sharpness("felt"), sharpness("wood"));
    EXPECT_LT(sharpness("wood"), sharpness("marble"));
    EXPECT_LT(sharpness("concrete"), sharpness("glass"));
}

// The file a tuner edits: every kind of slip gives a log line naming it and a floor that
// still plays.
class FloorFileTest : public ::testing::Test {
  protected:
    engine::core::LogCapture log;
    std::vector<Floor> Read(const std::string& text) {
        Tuning tuning;
        tuning.LoadText(text, FloorCatalogue::TUNING_FILE);
        return FloorCatalogue::FromTuning(tuning);
    }
};

TEST_F(FloorFileTest, AnUnknownOrRepeatedFloorIsLeftOutWithALogLine) {
    const std::vector<Floor> floors = Read(
        "floors = wood, carpet, ice, wood\n"
        "wood.dynamicFriction = 0.7\nwood.bounciness = 0.5\nwood.hapticsSharpness = 0.2\n"
        "ice.dynamicFriction = 0.05\nice.bounciness = 0.5\nice.hapticsSharpness = 0.7\n"
        "ice.frictionCombine = minimum\n");
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_EQ(floors[0].name, "floor.wood");
    EXPECT_EQ(floors[1].name, "floor.ice");
    EXPECT_TRUE(log.Contains("\"carpet\" has no surface")) << log.Text();
    EXPECT_TRUE(log.Contains("\"wood\" is listed twice")) << log.Text();
    EXPECT_EQ(floors[1].physicsMaterial.frictionCombine, CombineMode::MINIMUM);
}

TEST_F(FloorFileTest, BadOrMissingValuesKeepTheDefaultsAndSaySo) {
    const Floor defaults = FloorCatalogue::DefaultFloor("slate");
    const std::vector<Floor> floors = Read(
        "floors = slate\n"
        "slate.dynamicFriction = slippery\n"
        "slate.frictionCombine = sideways\n"
        "slate.bounciness = 7\n");
    ASSERT_EQ(floors.size(), 1u);
    const Floor& slate = floors[0];
    EXPECT_EQ(slate.physicsMaterial.dynamicFriction, defaults.physicsMaterial.dynamicFriction);
    EXPECT_EQ(slate.physicsMaterial.frictionCombine, CombineMode::AVERAGE);
    EXPECT_EQ(slate.physicsMaterial.bounciness, defaults.physicsMaterial.bounciness);
    EXPECT_EQ(slate.hapticsSharpness, defaults.hapticsSharpness);
    EXPECT_TRUE(log.Contains("slate.frictionCombine = sideways")) << log.Text();
    EXPECT_TRUE(log.Contains("no slate.hapticsSharpness")) << log.Text();
    EXPECT_TRUE(log.Contains("slate.bounciness")) << log.Text();
}

TEST_F(FloorFileTest, NoGoodFloorGivesTheDefaultFloor) {
    const std::vector<Floor> floors = Read("floors = carpet, lava\n");
    ASSERT_EQ(floors.size(), 1u);
    EXPECT_EQ(floors[0].name, "floor.wood");
    EXPECT_EQ(floors[0].coinAudio, "CoinAudio.wood");
    EXPECT_TRUE(log.Contains("no floor listed")) << log.Text();
}

TEST(FloorCatalogueTest, FindsAFloorByItsIdOrItsName) {
    const std::vector<Floor> floors = FloorCatalogue::Load();
    EXPECT_EQ(FloorCatalogue::IndexOf(floors, "ice"), FloorCatalogue::IndexOf(floors, "floor.ice"));
    EXPECT_EQ(FloorCatalogue::IndexOf(floors, "wood"), 0);
    EXPECT_EQ(FloorCatalogue::IndexOf(floors, "lava"), -1);
}

}  // namespace
}  // namespace game::content
