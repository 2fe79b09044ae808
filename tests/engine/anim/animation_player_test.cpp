// Animation players owned by something other than a scene object: their log lines name the
// owner, the app advances them once handed over and lets them go when it ends first, blends
// that interrupt start from the values last written and follow their curve, and the element
// bindings write an element's properties only when they change.

#include "engine/anim/animation_player.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/anim/animator_system.h"
#include "engine/anim/element_bindings.h"
#include "engine/ui/image.h"
#include "tests/engine/test_fixture.h"

namespace engine::anim {
namespace {

std::shared_ptr<const AnimatorController> Controller(const std::string& json) {
    return std::make_shared<AnimatorController>(AnimatorController::FromJson(json, "test"));
}

// Two poses of one value, a bool between them, blends of a second each.
const char* const TWO_POSES = R"({
  "parameters": [{"name": "on", "type": "bool"}],
  "clips": [{"name": "low", "curves": {"v": "0,0"}}, {"name": "high", "curves": {"v": "0,100"}}],
  "states": [{"name": "low", "clip": "low"}, {"name": "high", "clip": "high"}],
  "transitions": [
    {"from": "low", "to": "high", "conditions": [{"parameter": "on", "op": "if"}], "duration": 1,
     "interrupts": INTERRUPTS, "blendCurve": "BLEND"},
    {"from": "high", "to": "low", "conditions": [{"parameter": "on", "op": "ifNot"}], "duration": 1,
     "interrupts": INTERRUPTS, "blendCurve": "BLEND"}]})";

std::string TwoPoses(bool interrupts, const std::string& blend = "0,0,1,1; 1,1,1,1") {
    std::string json = TWO_POSES;
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"INTERRUPTS", interrupts ? "true" : "false"},
          {"BLEND", blend}}) {
        for (std::size_t at; (at = json.find(key)) != std::string::npos;)
            json.replace(at, key.size(), value);
    }
    return json;
}

class AnimationPlayerTest : public test::EngineTest {
  protected:
    std::map<std::string, float> values;
    void BindValue(AnimationPlayer& player) {
        player.Bind("v", [this](float v) { values["v"] = v; });
    }
};

TEST_F(AnimationPlayerTest, WithoutASceneObjectItsLogLinesNameItsOwner) {
    AnimationPlayer player(Controller(TwoPoses(false)));
    player.SetBool("missing", true);
    EXPECT_TRUE(log.Contains("Animator (owner unnamed)")) << log.Text();
    player.SetOwnerName("button 'Ok'");
    player.SetFloat("on", 1.0f);
    player.Play("nowhere");
    EXPECT_TRUE(log.Contains("Animator on 'button 'Ok'': parameter \"on\" is a bool, not a float"))
        << log.Text();
    EXPECT_TRUE(log.Contains("has no state \"nowhere\"")) << log.Text();
    // A clip path nobody bound is reported on the first write, also without an object.
    player.Advance(0.1f);
    EXPECT_TRUE(log.Contains("animates \"v\", which nothing is bound to")) << log.Text();
    EXPECT_TRUE(player.IsInState("low"));
}

TEST_F(AnimationPlayerTest, TheAppAdvancesAHandedOverPlayerAndLetsItGoWhenItEndsFirst) {
    auto player = std::make_unique<AnimationPlayer>(Controller(TwoPoses(false)));
    BindValue(*player);
    EXPECT_TRUE(player->StartAutoAdvance());
    EXPECT_EQ(app.animators().count(), 1);
    player->SetBool("on", true);
    app.runFrames(90);  // past the second's blend
    EXPECT_FLOAT_EQ(values["v"], 100.0f);
    player->StopAutoAdvance();
    EXPECT_EQ(app.animators().count(), 0);
    player->SetBool("on", false);
    app.runFrames(10);
    EXPECT_FLOAT_EQ(values["v"], 100.0f) << "stopped players are not advanced";

    // A player outliving the system: the system's end lets it go, so its own end is safe.
    {
        AnimatorSystem system;
        ASSERT_TRUE(player->StartAutoAdvance());
        EXPECT_TRUE(player->isAutoAdvanced());
    }
    EXPECT_FALSE(player->isAutoAdvanced());
    player.reset();
}

struct BlendCase {
    const char* name;
    bool interrupts;
    const char* blendCurve;
    // Half way into the first blend the bool is cleared again; then a quarter second passes.
    float afterQuarter;
    const char* stateAfterQuarter;
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class AnimationPlayerBlendTest : public AnimationPlayerTest,
                                 public ::testing::WithParamInterface<BlendCase> {};

TEST_P(AnimationPlayerBlendTest, ALetGoMidBlendEitherWaitsOrEasesBackFromWhereItGot) {
    const BlendCase& c = GetParam();
    AnimationPlayer player(Controller(TwoPoses(c.interrupts, c.blendCurve)));
    BindValue(player);
    ASSERT_FALSE(log.Contains("Animator controller")) << log.Text();
    player.SetBool("on", true);
    player.Advance(0.0f);
    EXPECT_TRUE(player.IsInState("high"));
    player.Advance(0.5f);
    const float halfWay = values["v"];
    player.SetBool("on", false);
    player.Advance(0.0f);  // as an owner does to show a change in its own frame
    player.Advance(0.25f);
    EXPECT_EQ(player.currentState(), c.stateAfterQuarter);
    EXPECT_NEAR(values["v"], c.afterQuarter, 0.01f) << "half way it was at " << halfWay;
}

// Linear: half way is 50; interrupting, a quarter of the way back from 50 is 37.5; waiting,
// the first blend goes on to 75. The out-quad curve (2u - u²) is 75 half way, then a quarter
// back gives 75 - 75 * 0.4375.
INSTANTIATE_TEST_SUITE_P(
    Interruptions, AnimationPlayerBlendTest,
    ::testing::Values(BlendCase{"waits_linear", false, "0,0,1,1; 1,1,1,1", 75.0f, "high"},
                      BlendCase{"interrupts_linear", true, "0,0,1,1; 1,1,1,1", 37.5f, "low"},
                      BlendCase{"interrupts_out_quad", true, "0,0,0,2; 1,1,0,0",
                                75.0f - 75.0f * 0.4375f, "low"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationPlayerTest, ABadBlendCurveIsALineAndTheBlendIsStraight) {
    AnimationPlayer player(Controller(TwoPoses(true, "not a curve")));
    BindValue(player);
    EXPECT_TRUE(log.Contains("blendCurve is not a curve")) << log.Text();
    player.SetBool("on", true);
    player.Advance(0.0f);
    player.Advance(0.5f);
    EXPECT_NEAR(values["v"], 50.0f, 0.01f);
}

TEST_F(AnimationPlayerTest, ElementBindingsWriteTheElementsPropertiesOnlyWhenTheyChange) {
    ui::Image image("Plate");
    image.SetPosition({10.0f, 20.0f});
    image.SetSize({100.0f, 50.0f});
    image.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    AnimationPlayer player(Controller(R"({
      "clips": [{"name": "pose", "curves": {"p/opacity": "0,0.25", "p/visible": "0,0",
                 "p/offset.y": "0,-30", "p/size.x": "0,240", "p/color.g": "0,0.5"}}],
      "states": [{"name": "pose", "clip": "pose"}]})"));
    BindElement(player, "p/", image);
    player.Advance(0.0f);
    EXPECT_FLOAT_EQ(image.Alpha(), 0.25f);
    EXPECT_FALSE(image.IsVisible());
    EXPECT_EQ(image.Position(), glm::vec2(10.0f, -10.0f)) << "offsets add to the bound position";
    EXPECT_EQ(image.Size(), glm::vec2(240.0f, 50.0f));
    EXPECT_EQ(image.Color(), glm::vec4(1.0f, 0.5f, 1.0f, 1.0f));
    // Moved by someone else: a player at rest rewrites the same values, not drifting offsets.
    player.Advance(0.1f);
    EXPECT_EQ(image.Position(), glm::vec2(10.0f, -10.0f));
    EXPECT_FALSE(log.Contains("nothing is bound")) << log.Text();
}

}  // namespace
}  // namespace engine::anim
