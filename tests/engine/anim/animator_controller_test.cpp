// Reading controllers: a good file in full, and a table of bad files, each of which must
// give one clear line and a controller that still runs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "tests/engine/test_fixture.h"

namespace engine::anim {
namespace {

// Feeds JSON text and one missing path to AnimatorController and checks both the resulting data
// and the log. One test reads a valid controller and compares its fields with the text. The table
// rows pair a faulty text with a fragment of the expected log line and an optional check; one
// parameterised test reads the row, judges the log, runs the check and then lets an Animator run
// the result for a few frames.
class ControllerTest : public test::EngineTest {};

TEST_F(ControllerTest, AGoodFileIsReadInFull) {
    const AnimatorController c = AnimatorController::FromJson(R"({
        "parameters": [{"name": "on", "type": "bool", "default": true},
                       {"name": "go", "type": "trigger"},
                       {"name": "speed", "type": "float", "default": 1.5},
                       {"name": "step", "type": "int", "default": 2.4}],
        "clips": [{"name": "c", "loop": true,
                   "curves": {"a": "0,0; 2,1", "b": "0,5"},
                   "events": [{"time": 1.5, "name": "late"}, {"time": 0.5, "name": "early"}]}],
        "states": [{"name": "S", "clip": "c", "speed": 2, "speedParameter": "speed"}, {"name": "T"}],
        "defaultState": "T",
        "transitions": [{"from": "*", "to": "S", "duration": 0.25, "exitTime": 0.5,
                         "conditions": [{"parameter": "step", "op": "greater", "value": 1}]}]})",
                                                              "good");
    // The second argument of FromJson is the name that log lines quote, as the 'bad.json' rows
    // show, so finding no "good" in the log means the reader had no complaint.
    EXPECT_FALSE(log.Contains("good")) << log.Text();
    ASSERT_EQ(c.parameters().size(), 4u);
    // Defaults are held as floats whatever the declared type: true is stored as 1, and the int 2.4
    // below as 2.
    EXPECT_EQ(c.parameters()[0].defaultValue, 1.0f);
    EXPECT_EQ(c.parameters()[2].defaultValue, 1.5f);
    EXPECT_EQ(c.parameters()[3].defaultValue, 2.0f) << "an int default is rounded";
    ASSERT_EQ(c.clips().size(), 1u);
    // Curve a ends at time 2 and curve b has one key at 0, so the clip takes 2, the latest key
    // over its curves.
    EXPECT_EQ(c.clips()[0].length, 2.0f) << "length defaults to the last key";
    EXPECT_TRUE(c.clips()[0].loop);
    ASSERT_EQ(c.clips()[0].events.size(), 2u);
    EXPECT_EQ(c.clips()[0].events[0].name, "early") << "events are sorted by time";
    ASSERT_EQ(c.states().size(), 2u);
    // Names are resolved to positions in the lists: "speed" is the third parameter, hence 2, and
    // the default state "T" below is the second state, hence 1.
    EXPECT_EQ(c.states()[0].speedParameter, 2);
    EXPECT_EQ(c.defaultState(), 1);
    ASSERT_EQ(c.transitions().size(), 1u);
    const TransitionDef& t = c.transitions()[0];
    EXPECT_EQ(t.from, ANY_STATE);
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_EQ(t.exitTime, 0.5f);
    EXPECT_EQ(t.duration, 0.25f);
    ASSERT_EQ(t.conditions.size(), 1u);
    EXPECT_EQ(t.conditions[0].op, ConditionOp::GREATER);
}

struct BadCase {
    const char* name;
    const char* json;
    const char* line;  // part of the error line it must log
    // Looks at the controller once the log has been judged; a null function is allowed and
    // skipped.
    std::function<void(const AnimatorController&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadControllerTest : public ControllerTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadControllerTest, IsLoggedOnceAndGivesAControllerThatRuns) {
    const BadCase& c = GetParam();
    auto controller = std::make_shared<AnimatorController>(AnimatorController::FromJson(c.json, "bad.json"));
    // Exactly one match is wanted: 0 means the fault went unreported, 2 that it was reported
    // twice. Other lines in the log are not counted here.
    EXPECT_EQ(log.Count(c.line), 1) << log.Text();
    EXPECT_TRUE(log.Contains("Animator controller 'bad.json': ")) << log.Text();
    if (c.check)
        c.check(*controller);
    // Reading the text is not enough: the controller must also enter a state and get through five
    // frames, so this part runs for rows with a null check too.
    Animator* a = Make("runs")->AddComponent<Animator>(controller);
    app.runFrames(5);
    EXPECT_FALSE(a->currentState().empty());
}

// A controller with one empty state, as every unreadable file gives.
void IsFallback(const AnimatorController& c) {
    // ASSERT leaves just this helper, not the calling test. It still guards the states()[0] read
    // below against an empty list.
    ASSERT_EQ(c.states().size(), 1u);
    EXPECT_EQ(c.states()[0].name, "Default");
    EXPECT_TRUE(c.transitions().empty());
}

const char* const TWO_STATES = R"("states": [{"name": "A"}, {"name": "B"}])";

// Items are numbered from 1 in the log: in state_not_an_object the 3 at index 0 is "state 1", and
// the good state after it is kept. With duplicate_state the first declaration wins, so speed stays
// 1 rather than 3. In length_before_last_key a length of 1 is raised to the key at 2. The names
// become test name suffixes, so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllerTest,
    ::testing::Values(
        BadCase{"not_json", "{\"states\": [", "not JSON (", IsFallback},
        BadCase{"top_level_list", "[1, 2]", "the top level is not an object", IsFallback},
        BadCase{"no_states", R"({"parameters": []})", "no states; using one empty state", IsFallback},
        BadCase{"states_not_a_list", R"({"states": {"A": {}}})", "\"states\" is not a list", IsFallback},
        BadCase{"state_not_an_object", R"({"states": [3, {"name": "A"}]})", "state 1 is not an object",
                [](const AnimatorController& c) { EXPECT_EQ(c.states().size(), 1u); }},
        BadCase{"duplicate_state", R"({"states": [{"name": "A"}, {"name": "A", "speed": 3}]})",
                "state \"A\" is declared twice",
                [](const AnimatorController& c) { EXPECT_EQ(c.states()[0].speed, 1.0f); }},
        BadCase{"unknown_clip", R"({"states": [{"name": "A", "clip": "nope"}]})",
                "state \"A\" plays unknown clip \"nope\"",
                [](const AnimatorController& c) { EXPECT_EQ(c.states()[0].clip, -1); }},
        BadCase{"negative_speed", R"({"states": [{"name": "A", "speed": -2}]})", "speed -2.000000 is negative; using 1",
                [](const AnimatorController& c) { EXPECT_EQ(c.states()[0].speed, 1.0f); }},
        BadCase{"unknown_default", R"({"states": [{"name": "A"}], "defaultState": "Z"})",
                "defaultState \"Z\" is not a state", nullptr},
        BadCase{"unknown_parameter_type", R"({"parameters": [{"name": "p", "type": "string"}], "states": [{"name": "A"}]})",
                "parameter \"p\" has type \"string\"",
                [](const AnimatorController& c) { EXPECT_TRUE(c.parameters().empty()); }},
        BadCase{"bad_curve_text", R"({"clips": [{"name": "c", "curves": {"x": "0,0; oops"}}], "states": [{"name": "A", "clip": "c"}]})",
                "clip \"c\": curve \"x\" cannot be read; dropped",
                [](const AnimatorController& c) { EXPECT_TRUE(c.clips()[0].curves.empty()); }},
        BadCase{"curve_not_text", R"({"clips": [{"name": "c", "curves": {"x": 4}}], "states": [{"name": "A"}]})",
                "curve \"x\" is not a curve text", nullptr},
        BadCase{"length_before_last_key", R"({"clips": [{"name": "c", "length": 1, "curves": {"x": "0,0; 2,1"}}], "states": [{"name": "A"}]})",
                "ends before its last key; using 2",
                [](const AnimatorController& c) { EXPECT_EQ(c.clips()[0].length, 2.0f); }},
        BadCase{"event_outside_clip", R"({"clips": [{"name": "c", "length": 1, "events": [{"time": 3, "name": "late"}]}], "states": [{"name": "A"}]})",
                "event 1 (\"late\") is outside the clip",
                [](const AnimatorController& c) { EXPECT_TRUE(c.clips()[0].events.empty()); }},
        BadCase{"transition_to_unknown_state", R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Q", "exitTime": 1}]})",
                "transition 1 (A -> Q) names an unknown state; dropped",
                [](const AnimatorController& c) { EXPECT_TRUE(c.transitions().empty()); }},
        BadCase{"condition_on_unknown_parameter",
                R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "p", "op": "if"}]}]})",
                "tests unknown parameter \"p\"; dropped",
                [](const AnimatorController& c) { EXPECT_TRUE(c.transitions().empty()); }},
        BadCase{"op_wrong_for_type",
                R"({"parameters": [{"name": "f", "type": "float"}], "states": [{"name": "A"}, {"name": "B"}],
                    "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "f", "op": "equals", "value": 1}]}]})",
                "op \"equals\" cannot test parameter \"f\"", nullptr},
        BadCase{"transition_that_never_waits",
                R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
                "has neither conditions nor an exit time",
                [](const AnimatorController& c) {
                    // Unlike a transition that names an unknown state or parameter, this one is
                    // kept and given an exit time to wait for.
                    ASSERT_EQ(c.transitions().size(), 1u);
                    EXPECT_TRUE(c.transitions()[0].hasExitTime);
                }},
        BadCase{"number_that_is_text", R"({"states": [{"name": "A", "speed": "fast"}]})",
                "state \"A\": \"speed\" is not a number; using 1", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, AMissingFileIsOneLineAndAnEmptyController) {
    auto c = AnimatorController::Load("/nonexistent/hand.json");
    EXPECT_EQ(log.Count("Animator controller '/nonexistent/hand.json': cannot open the file"), 1)
        << log.Text();
    // A failed load still yields a controller rather than null. ASSERT guards the dereference on
    // the next line.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->states().size(), 1u);
}

}  // namespace
}  // namespace engine::anim
