// World placement through a parent chain, re-parenting with and without keeping the world
// placement, and the child order.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/engine/test_fixture.h"

namespace engine {
namespace {

using scene::Object;

::testing::AssertionResult Near(glm::vec3 a, glm::vec3 b, float eps = 1e-5f) {
    if (glm::length(a - b) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

class TransformTest : public test::EngineTest {
  protected:
    TransformTest() {
        // A parent at (10, 0, 0), turned 90 degrees about y, scaled 2.
        parent = Make("parent");
        parent->transform().SetPosition({10, 0, 0});
        parent->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        parent->transform().SetLocalScale(glm::vec3(2.0f));
        child = Make("child");
        child->transform().SetParent(&parent->transform(), false);
        child->transform().SetLocalPosition({0, 0, 1});
    }
    Object* parent;
    Object* child;
};

TEST_F(TransformTest, WorldValuesComposeThroughTheParent) {
    // Local +z turned 90 degrees about y is world +x, scaled by 2.
    EXPECT_TRUE(Near(child->transform().position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->transform().lossyScale(), glm::vec3(2.0f)));
    EXPECT_TRUE(Near(child->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0}));

    child->transform().SetPosition({10, 4, 0});
    EXPECT_TRUE(Near(child->transform().localPosition(), {0, 2, 0}));
    glm::quat worldTurn = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    child->transform().SetRotation(worldTurn);
    EXPECT_NEAR(glm::abs(glm::dot(child->transform().rotation(), worldTurn)), 1.0f, 1e-5f);
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPlacementAsAsked) {
    Object* other = Make("other");
    other->transform().SetPosition({0, 5, 0});
    child->transform().SetParent(&other->transform(), true);
    EXPECT_TRUE(Near(child->transform().position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child->transform().lossyScale(), glm::vec3(2.0f)));

    child->transform().SetParent(nullptr, false);
    EXPECT_TRUE(Near(child->transform().position(), child->transform().localPosition()));
    EXPECT_EQ(other->transform().childCount(), 0);
}

TEST_F(TransformTest, ChildOrderAndCyclesAreKept) {
    Object* second = Make("second");
    Object* third = Make("third");
    second->transform().SetParent(&parent->transform());
    third->transform().SetParent(&parent->transform());
    third->transform().SetSiblingIndex(0);
    ASSERT_EQ(parent->transform().childCount(), 3);
    EXPECT_EQ(parent->transform().GetChild(0), &third->transform());
    EXPECT_EQ(parent->transform().GetChild(1), &child->transform());
    EXPECT_EQ(second->transform().GetSiblingIndex(), 2);
    EXPECT_EQ(parent->transform().GetChild(7), nullptr);

    parent->transform().SetParent(&child->transform());
    EXPECT_EQ(parent->transform().parent(), nullptr);
    EXPECT_TRUE(log.Contains("SetParent refused")) << log.Text();
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDisablesTheSubtree) {
    struct Flag : scene::Component {
        bool on = false;
        void OnEnable() override { on = true; }
        void OnDisable() override { on = false; }
    };
    Object* loose = Make("loose");
    Flag* flag = loose->AddComponent<Flag>();
    parent->SetActive(false);
    loose->transform().SetParent(&parent->transform());
    EXPECT_FALSE(flag->on);
    loose->transform().SetParent(nullptr);
    EXPECT_TRUE(flag->on);
}

}  // namespace
}  // namespace engine
