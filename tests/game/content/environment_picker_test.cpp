#include "game/content/environment_picker.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/physics/plane_collider.h"
#include "engine/scene/world.h"
#include "game/content/floor_catalogue.h"
#include "game/flip/coin_audio.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::content {
namespace {

using game::flip::CoinAudio;
using game::flip::HapticsManager;
using game::flip::test::CoinSceneTest;
using game::state::GameData;

struct FloorStep {
    const char* id;
    bool onIce;
};

void PrintTo(const FloorStep& step, std::ostream* os) {
    *os << step.id;
}

class EnvironmentPickerFloorTest : public CoinSceneTest,
                                   public ::testing::WithParamInterface<FloorStep> {};

// Choosing a floor in the scene gives the collider under the coin that floor's physics, the
// coin its on-ice mode exactly on ice, the coin sounds of that floor, the haptics its
// sharpness, and stores the choice.
TEST_P(EnvironmentPickerFloorTest, ChoosingAFloorAppliesItsPhysicsSoundsAndFeel) {
    const FloorStep& step = GetParam();
    StartReady();
    EnvironmentPicker* picker = EnvironmentPicker::instance;
    ASSERT_NE(picker, nullptr);
    const int index = FloorCatalogue::IndexOf(picker->floors, step.id);
    ASSERT_GE(index, 0);
    const Floor& floor = picker->floors[static_cast<std::size_t>(index)];

    picker->floorIndex = index;
    picker->ChangeFloor();
    app.runFrames(1);

    engine::scene::Object* floorObject = engine::scene::World::Current()->Find("Floor");
    ASSERT_NE(floorObject, nullptr);
    const auto* plane = floorObject->GetComponent<engine::physics::PlaneCollider>();
    ASSERT_NE(plane, nullptr);
    const engine::physics::PhysicsMaterial applied = plane->material();
    EXPECT_FLOAT_EQ(applied.dynamicFriction, floor.physicsMaterial.dynamicFriction);
    EXPECT_FLOAT_EQ(applied.bounciness, floor.physicsMaterial.bounciness);
    EXPECT_EQ(applied.frictionCombine, floor.physicsMaterial.frictionCombine);
    EXPECT_EQ(applied.bounceCombine, floor.physicsMaterial.bounceCombine);

    ASSERT_NE(coin(), nullptr);
    EXPECT_EQ(coin()->isOnIce, step.onIce);
    ASSERT_NE(CoinAudio::instance, nullptr);
    EXPECT_EQ(CoinAudio::instance->floor.name, floor.name);
    EXPECT_FALSE(CoinAudio::instance->highImpacts.empty());
    EXPECT_FLOAT_EQ(HapticsManager::hapticsSharpness, floor.hapticsSharpness);
    EXPECT_EQ(GameData::curFloorIndex, index);
    EXPECT_TRUE(log.Contains("FloorLoadCompleteTest"));
}

INSTANTIATE_TEST_SUITE_P(Floors, EnvironmentPickerFloorTest,
                         ::testing::Values(FloorStep{"felt", false}, FloorStep{"glass", false},
                                           FloorStep{"ice", true}, FloorStep{"wood", false}),
                         [](const auto& info) { return std::string(info.param.id); });

using EnvironmentPickerTest = CoinSceneTest;

// Stepping goes round both lists, and a returning player finds the floor and the
// surroundings they left.
TEST_F(EnvironmentPickerTest, StepsWrapAroundAndTheChoiceIsThereAtTheNextStart) {
    StartReady();
    EnvironmentPicker* picker = EnvironmentPicker::instance;
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->floors.size(), 8u);
    ASSERT_EQ(picker->environments.size(), 6u);
    picker->PrevFloor();
    EXPECT_EQ(picker->floorIndex, 7);
    EXPECT_EQ(picker->CurrentFloor().name, "floor.ice");
    EXPECT_TRUE(coin()->isOnIce);
    picker->NextFloor();
    EXPECT_EQ(picker->floorIndex, 0);
    EXPECT_FALSE(coin()->isOnIce);
    picker->NextFloor();
    picker->PrevEnv();
    EXPECT_EQ(picker->envIndex, 5);
    EXPECT_EQ(picker->CurrentEnvironment().name, "env.cabin");
    EXPECT_FALSE(picker->isNext);
    EXPECT_EQ(GameData::curFloorIndex, 1);
    EXPECT_EQ(GameData::curEnvironmentIndex, 5);

    // The stored indices, read back as the next start reads them.
    GameData::ResetFields();
    GameData::RetrievePreferences();
    EXPECT_EQ(GameData::curFloorIndex, 1);
    EXPECT_EQ(GameData::curEnvironmentIndex, 5);
}

}  // namespace
}  // namespace game::content
