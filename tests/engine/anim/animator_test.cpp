// Animators running controllers: transitions on each kind of parameter, exit times,
// triggers consumed once, clip values at times, events once per pass, blends, and the
// sample onboarding hand.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "tests/engine/test_fixture.h"

namespace engine::anim {
namespace {

// Builds animators from JSON text, drives them by whole frames or by direct Advance calls, and
// checks the state, the bound values and the events that result. The text is read under the name
// "test", and the fixture's Run attaches an Animator whose callbacks fill the values map and the
// event list. A table covers conditions by parameter type, and single tests cover the rest. The
// last test drives a controller loaded from an asset file. Frames are 1/60 s unless a test sets
// another time.
std::shared_ptr<const AnimatorController> Controller(const std::string& json) {
    return std::make_shared<AnimatorController>(AnimatorController::FromJson(json, "test"));
}

class AnimatorTest : public test::EngineTest {
  protected:
    std::map<std::string, float> values;
    std::vector<std::string> eventsSeen;
    std::vector<core::Connection> connections;

    // Paths left out have no binding: a clip that animates them is reported in the log but still
    // plays, so tests that look at states or events alone pass none.
    Animator* Run(const std::string& json, std::vector<std::string> paths = {}) {
        Animator* a = Make("animated")->AddComponent<Animator>(Controller(json));
        // p is copied into the callback because paths is gone once Run returns; this stays valid,
        // as the fixture outlives the test body.
        for (const std::string& p : paths) a->Bind(p, [this, p](float v) { values[p] = v; });
        connections.push_back(a->eventFired.Connect([this](const std::string& e) {
            eventsSeen.push_back(e);
        }));
        return a;
    }
};

// [SECTION] Conditions

struct ConditionCase {
    const char* name;
    const char* parameter;  // the parameter declaration
    const char* condition;  // the condition on it
    std::function<void(Animator&)> set;
    bool moves;
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class AnimatorConditionTest : public AnimatorTest,
                              public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditionTest, TheTransitionIsTakenExactlyWhenItsConditionHolds) {
    const ConditionCase& c = GetParam();
    // A row supplies bare JSON objects; the brackets around them come from here, so the rows share
    // the same two-state controller.
    Animator* a = Run(std::string(R"({"parameters": [)") + c.parameter +
                      R"(], "states": [{"name": "Idle"}, {"name": "Next"}],
                          "transitions": [{"from": "Idle", "to": "Next", "conditions": [)" +
                      c.condition + "]}]}");
    // A mistyped row could lose its transition in the reader and then pass as a condition that
    // does not hold, so a complaint from the reader stops the test here.
    ASSERT_FALSE(log.Contains("Animator controller")) << log.Text();
    // The defaults alone must not meet the condition, or the move after set would prove nothing.
    // Hence bool_cleared starts at true and float_below at 1.
    app.runFrames(2);
    EXPECT_TRUE(a->IsInState("Idle")) << "nothing set yet";
    c.set(*a);
    app.runFrames(1);
    EXPECT_EQ(a->currentState(), c.moves ? "Next" : "Idle");
}

// Rows that must move stand beside near misses: greater than 0.5 passes at 0.6 and fails at
// exactly 0.5, and notEqual 3 passes at 4 and fails at 3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnimatorConditionTest,
    ::testing::Values(
        ConditionCase{"bool_set", R"({"name": "p", "type": "bool"})",
                      R"({"parameter": "p", "op": "if"})", [](Animator& a) { a.SetBool("p", true); }, true},
        ConditionCase{"bool_cleared", R"({"name": "p", "type": "bool", "default": true})",
                      R"({"parameter": "p", "op": "ifNot"})", [](Animator& a) { a.SetBool("p", false); }, true},
        ConditionCase{"bool_still_false", R"({"name": "p", "type": "bool"})",
                      R"({"parameter": "p", "op": "if"})", [](Animator& a) { a.SetBool("p", false); }, false},
        ConditionCase{"trigger", R"({"name": "p", "type": "trigger"})",
                      R"({"parameter": "p", "op": "if"})", [](Animator& a) { a.SetTrigger("p"); }, true},
        ConditionCase{"trigger_reset", R"({"name": "p", "type": "trigger"})",
                      R"({"parameter": "p", "op": "if"})",
                      [](Animator& a) {
                          a.SetTrigger("p");
                          a.ResetTrigger("p");
                      },
                      false},
        ConditionCase{"float_above", R"({"name": "p", "type": "float"})",
                      R"({"parameter": "p", "op": "greater", "value": 0.5})",
                      [](Animator& a) { a.SetFloat("p", 0.6f); }, true},
        ConditionCase{"float_not_above", R"({"name": "p", "type": "float"})",
                      R"({"parameter": "p", "op": "greater", "value": 0.5})",
                      [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
        ConditionCase{"float_below", R"({"name": "p", "type": "float", "default": 1})",
                      R"({"parameter": "p", "op": "less", "value": 0.1})",
                      [](Animator& a) { a.SetFloat("p", -2.0f); }, true},
        ConditionCase{"int_equals", R"({"name": "p", "type": "int"})",
                      R"({"parameter": "p", "op": "equals", "value": 2})",
                      [](Animator& a) { a.SetInt("p", 2); }, true},
        ConditionCase{"int_not_equal", R"({"name": "p", "type": "int", "default": 3})",
                      R"({"parameter": "p", "op": "notEqual", "value": 3})",
                      [](Animator& a) { a.SetInt("p", 4); }, true},
        ConditionCase{"int_still_equal", R"({"name": "p", "type": "int", "default": 3})",
                      R"({"parameter": "p", "op": "notEqual", "value": 3})",
                      [](Animator& a) { a.SetInt("p", 3); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
    Animator* a = Run(R"({"parameters": [{"name": "go", "type": "trigger"}],
        "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go", "op": "if"}]},
                        {"from": "B", "to": "C", "conditions": [{"parameter": "go", "op": "if"}]}]})");
    a->SetTrigger("go");
    app.runFrames(1);
    EXPECT_TRUE(a->IsInState("B"));
    // B also leaves on go. A trigger left set by the first move would carry the animator on to C
    // within these frames.
    app.runFrames(5);
    EXPECT_TRUE(a->IsInState("B")) << "one trigger moves one step";
    a->SetTrigger("go");
    app.runFrames(1);
    EXPECT_TRUE(a->IsInState("C"));
}

TEST_F(AnimatorTest, AnUnconsumedTriggerWaitsForAStateThatTestsIt) {
    Animator* a = Run(R"({"parameters": [{"name": "go", "type": "trigger"}],
        "clips": [{"name": "one", "length": 1}],
        "states": [{"name": "A", "clip": "one"}, {"name": "B"}, {"name": "C"}],
        "transitions": [{"from": "A", "to": "B", "exitTime": 1},
                        {"from": "B", "to": "C", "conditions": [{"parameter": "go", "op": "if"}]}]})");
    a->SetTrigger("go");
    app.runFrames(30);
    EXPECT_TRUE(a->IsInState("A"));
    // Frame 60 brings the clip to 1 s and takes the exit to B. The pending trigger does not carry
    // on to C in that same frame; the move comes one frame later.
    app.runFrames(30);
    EXPECT_TRUE(a->IsInState("B"));
    app.runFrames(1);
    EXPECT_TRUE(a->IsInState("C"));
}

// [SECTION] Exit time

TEST_F(AnimatorTest, AnExitTimeWaitsForTheEndOfTheClip) {
    Animator* a = Run(R"({"clips": [{"name": "one", "length": 1}],
        "states": [{"name": "A", "clip": "one"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})");
    // One frame short of the end: 59 steps of 1/60 s give 0.983 of the 1 s clip, still below the
    // exit time.
    app.runFrames(59);
    EXPECT_TRUE(a->IsInState("A"));
    EXPECT_NEAR(a->normalizedTime(), 59.0f / 60.0f, 1e-4f);
    app.runFrames(1);
    EXPECT_TRUE(a->IsInState("B"));
}

TEST_F(AnimatorTest, OnALoopAnExitPointMissedWaitsForTheNextPass) {
    Animator* a = Run(R"({"parameters": [{"name": "leave", "type": "bool"}],
        "clips": [{"name": "loop", "length": 1, "loop": true}],
        "states": [{"name": "A", "clip": "loop"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "exitTime": 0.5,
                         "conditions": [{"parameter": "leave", "op": "if"}]}]})");
    app.SetFrameTime(0.1f);
    app.runFrames(7);  // 0.7: past this pass's exit point
    // The exit point at 0.5 went by with leave false. The flag now stays true, but exit time and
    // condition must both be met, so the move waits until 1.5, the same point of the second pass.
    a->SetBool("leave", true);
    app.runFrames(7);  // 1.4
    EXPECT_TRUE(a->IsInState("A")) << "the condition came after the exit point of the pass";
    app.runFrames(1);  // 1.5
    EXPECT_TRUE(a->IsInState("B"));
}

// [SECTION] Values and events

TEST_F(AnimatorTest, ClipValuesAtTimesReachTheirBindingsAndLoopsWrap) {
    // The third and fourth numbers of the ramp keys equal its slope of 10 per second, and those of
    // hold's x its slope of 2, so the values expected below lie on straight lines: 0.25 s gives
    // 2.5 and 0.5.
    Animator* a = Run(R"({"clips": [
            {"name": "ramp", "length": 1, "loop": true, "curves": {"x": "0,0,10,10; 1,10,10,10"}},
            {"name": "hold", "curves": {"x": "0,0,2,2; 0.5,1,2,2", "y": "0,3"}}],
        "states": [{"name": "Ramp", "clip": "ramp"}, {"name": "Hold", "clip": "hold"}]})",
                      {"x", "y"});
    a->Advance(0.25f);
    EXPECT_NEAR(values["x"], 2.5f, 1e-4f);
    a->Advance(1.0f);  // 1.25: the second pass
    EXPECT_NEAR(values["x"], 2.5f, 1e-4f);
    a->Play("Hold");
    EXPECT_EQ(values["y"], 3.0f) << "Play writes the new state's first values at once";
    a->Advance(0.25f);
    EXPECT_NEAR(values["x"], 0.5f, 1e-5f);
    // The state is now 10.25 s old, and hold ends at its last key, 0.5 s. A clip that wrapped
    // would be at 0.25 here and give 0.5.
    a->Advance(10.0f);
    EXPECT_FLOAT_EQ(values["x"], 1.0f) << "a clip that does not loop holds its last values";
}

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenAFrameSpansSeveralPasses) {
    Animator* a = Run(R"({"clips": [{"name": "loop", "length": 1, "loop": true,
            "events": [{"time": 0.5, "name": "half"}, {"time": 0, "name": "start"}]}],
        "states": [{"name": "A", "clip": "loop"}]})");
    // Passes begin at 0, 1 and 2 s and the half marks fall at 0.5, 1.5 and 2.5, hence six events.
    // They come in time order although the file lists half first.
    app.runFrames(150);  // 2.5 s; the event at 0 fires in the first frame
    EXPECT_EQ(eventsSeen, (std::vector<std::string>{"start", "half", "start", "half", "start", "half"}));
    eventsSeen.clear();
    // The step covers 2.5 to 4.5: start at 3 and 4, half at 3.5 and 4.5. The half at 2.5 has
    // already fired and is not repeated, while the one on the far edge counts.
    a->Advance(2.0f);  // 4.5 s in one step
    EXPECT_EQ(eventsSeen, (std::vector<std::string>{"start", "half", "start", "half"}));
}

TEST_F(AnimatorTest, AnEventOfAClipThatDoesNotLoopFiresOnce) {
    Run(R"({"clips": [{"name": "once", "length": 1, "events": [{"time": 1, "name": "end"}]}],
        "states": [{"name": "A", "clip": "once"}]})");
    // About 3.3 s, over three times the clip, with the event right at its end: staying on the last
    // moment must not fire it again.
    app.runFrames(200);
    EXPECT_EQ(eventsSeen, (std::vector<std::string>{"end"}));
}

TEST_F(AnimatorTest, ATransitionWithADurationBlendsTheValues) {
    Animator* a = Run(R"({"parameters": [{"name": "go", "type": "trigger"}],
        "clips": [{"name": "low", "curves": {"x": "0,0"}}, {"name": "high", "curves": {"x": "0,10"}}],
        "states": [{"name": "Low", "clip": "low"}, {"name": "High", "clip": "high"}],
        "transitions": [{"from": "Low", "to": "High", "duration": 0.5,
                         "conditions": [{"parameter": "go", "op": "if"}]}]})",
                      {"x"});
    a->SetTrigger("go");
    // This step starts the transition but adds nothing to the blend, so x still has the value of
    // Low. The next 0.25 s is half the duration, which mixes 0 and 10 to 5, and another 0.25 s
    // ends the blend at exactly 10.
    a->Advance(0.1f);
    EXPECT_TRUE(a->isInTransition());
    EXPECT_NEAR(values["x"], 0.0f, 1e-5f);
    a->Advance(0.25f);
    EXPECT_NEAR(values["x"], 5.0f, 1e-4f);
    a->Advance(0.25f);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_EQ(values["x"], 10.0f);
}

// [SECTION] Clocks, lifetime, wiring faults

TEST_F(AnimatorTest, GameTimeAnimatorsStopWithTheGameAndRealTimeOnesDoNot) {
    const char* json = R"({"clips": [{"name": "c", "length": 10}], "states": [{"name": "A", "clip": "c"}]})";
    Animator* game = Run(json);
    Animator* real = Run(json);
    real->SetTimeMode(AnimatorTime::REAL);
    // The scale stops game time and leaves real time alone, so 60 frames add 0 s to one animator
    // and 1 s to the other. Game time is thus the mode when none is set.
    core::Time::SetTimeScale(0.0f);
    app.runFrames(60);
    EXPECT_EQ(game->stateTime(), 0.0f);
    EXPECT_NEAR(real->stateTime(), 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, AnAnimatorLeavesTheSystemWithItsObject) {
    Animator* a = Run(R"({"states": [{"name": "A"}]})");
    EXPECT_EQ(app.animators().count(), 1);
    // Disabling takes effect at once, with no frame run in between. The animator is enabled again
    // so that the destruction below starts from a registered one.
    a->SetEnabled(false);
    EXPECT_EQ(app.animators().count(), 0);
    a->SetEnabled(true);
    scene::Destroy(&a->gameObject());
    app.runFrames(2);
    EXPECT_EQ(app.animators().count(), 0);
}

TEST_F(AnimatorTest, UnknownParametersAndUnboundPathsAreReportedNotFatal) {
    Animator* a = Run(R"({"parameters": [{"name": "on", "type": "bool"}],
        "clips": [{"name": "c", "curves": {"missing/path": "0,1"}}],
        "states": [{"name": "A", "clip": "c"}]})");
    a->SetTrigger("nope");
    a->SetFloat("on", 1.0f);
    app.runFrames(3);
    EXPECT_TRUE(log.Contains("controller 'test' has no parameter \"nope\"")) << log.Text();
    EXPECT_TRUE(log.Contains("parameter \"on\" is a bool, not a float")) << log.Text();
    // Three frames ran with the curve unbound, yet the line must appear once, not once per frame.
    EXPECT_EQ(log.Count("animates \"missing/path\", which nothing is bound to"), 1) << log.Text();
}

TEST_F(AnimatorTest, BindTransformDrivesTheObjectsLocalTransform) {
    Animator* a = Run(R"({"clips": [{"name": "c", "curves": {
            "position.y": "0,0,4,4; 1,4,4,4", "scale": "0,2", "rotation.z": "0,90"}}],
        "states": [{"name": "A", "clip": "c"}]})");
    scene::Object& o = a->gameObject();
    a->BindTransform("", &o);
    a->Advance(0.5f);
    EXPECT_NEAR(o.transform().localPosition().y, 2.0f, 1e-5f);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(2.0f));
    // Turning the x axis by 90 degrees about z lands it on y, so its y part is 1. This also fixes
    // the unit: 90 taken as radians would give about 0.89.
    const glm::vec3 x = o.transform().localRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(x.y, 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, TheOnboardingHandShowsSwipesAndHides) {
    auto controller = AnimatorController::Load(TOSSMERE_ASSETS_DIR "/anim/onboarding_hand.json");
    EXPECT_FALSE(log.Contains("Animator controller")) << log.Text();
    Animator* a = Make("hand")->AddComponent<Animator>(controller);
    for (const char* p : {"hand/opacity", "hand/scale", "hand/position.y", "trail/opacity"})
        a->Bind(p, [this, p](float v) { values[p] = v; });
    auto c = a->eventFired.Connect([this](const std::string& e) { eventsSeen.push_back(e); });
    app.runFrames(10);
    EXPECT_TRUE(a->IsInState("Hidden"));
    EXPECT_EQ(values["hand/opacity"], 0.0f);

    a->SetBool("show", true);
    app.runFrames(1);
    EXPECT_TRUE(a->IsInState("Appear"));
    app.runFrames(30);
    EXPECT_TRUE(a->IsInState("Swipe"));
    EXPECT_EQ(values["hand/opacity"], 1.0f);
    app.runFrames(60);  // a second into the swipe: pressed, moved up, released
    // The list has been filling since the first frame, so this also shows that Hidden and Appear
    // fired no events.
    EXPECT_EQ(eventsSeen, (std::vector<std::string>{"press", "release"}));
    EXPECT_GT(values["hand/position.y"], 400.0f);

    // The player flipped: the hand goes at once, and stays away.
    a->SetTrigger("swiped");
    // Setting show led from Hidden to Appear above, so it is cleared in the same frame as the
    // trigger; left set, it could bring the hand back.
    a->SetBool("show", false);
    app.runFrames(1);
    EXPECT_TRUE(a->IsInState("Hide"));
    app.runFrames(30);
    EXPECT_TRUE(a->IsInState("Hidden")) << a->currentState() << " " << a->stateTime();
    EXPECT_EQ(values["hand/opacity"], 0.0f);
}

}  // namespace
}  // namespace engine::anim
