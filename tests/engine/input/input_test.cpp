/*
 * Checks what the game reads from Input after each frame, given events queued on a programmatic
 * source. The pattern throughout is to queue events, run a frame, then read Input; nothing queued
 * is visible until that frame has polled the source. Touch phases are driven by a table of frames
 * and expected strings, while samples, keys, device facts and polling order have tests of their
 * own. The fixture resets Input around each test, so the tests rely on its defaults and not on
 * each other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/input/input_fixture.h"

namespace engine::test {
namespace {

using input::Input;
using input::Key;
using input::ProgrammaticSource;
using input::TouchPhase;

// What the game sees of the touch after one frame: "none" or "<PHASE> x,y d dx,dy".
std::string Seen() {
    // A lifted touch still counts in the frame that shows ENDED, so "none" first appears one frame
    // after the lift.
    if (Input::touchCount() == 0)
        return "none";
    input::Touch t = Input::GetTouch(0);
    // Cuts the fraction off to keep the expected strings short, so the cases must use whole
    // coordinates to be told apart.
    auto num = [](float v) { return std::to_string(static_cast<int>(v)); };
    return std::string(input::TouchPhaseName(t.phase)) + " " + num(t.position.x) + "," +
           num(t.position.y) + " d " + num(t.deltaPosition.x) + "," + num(t.deltaPosition.y);
}

struct PhaseCase {
    const char* name;
    // The events queued before each frame, and what that frame shows.
    std::vector<std::function<void(ProgrammaticSource&)>> frames;
    // Has one entry per entry in frames; the test asserts equal sizes before it runs.
    std::vector<std::string> expected;
};

void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture is already a gtest test class, so the parameter is mixed in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TouchPhases : public InputTest, public ::testing::WithParamInterface<PhaseCase> {};

// Each step queues its events first and runs the frame after, so seen[i] is the state right after
// the events of frames[i] were polled.
TEST_P(TouchPhases, FollowTheFrames) {
    const PhaseCase& c = GetParam();
    ASSERT_EQ(c.frames.size(), c.expected.size());
    std::vector<std::string> seen;
    for (const auto& queue : c.frames) {
        queue(*source);
        Frame();
        seen.push_back(Seen());
    }
    EXPECT_EQ(seen, c.expected);
}

// Captures by value, because the returned function is stored in the case table and runs long after
// the arguments are gone.
auto Press(float x, float y) {
    return [=](ProgrammaticSource& s) { s.Press({x, y}); };
}
auto Move(float x, float y) {
    return [=](ProgrammaticSource& s) { s.Move({x, y}); };
}
auto Release(float x, float y) {
    return [=](ProgrammaticSource& s) { s.Release({x, y}); };
}
auto Nothing() {
    return [](ProgrammaticSource&) {};
}
// Queues the events of several steps before a single frame. The fold over the comma operator runs
// them in the order written, which matters: a release queued ahead of its press would be a lift
// with no touch held.
template <class... F>
auto Both(F... f) {
    return [=](ProgrammaticSource& s) { (f(s), ...); };
}

// A frame shows one phase, and the delta is measured from the position the previous frame showed.
// Moves to (3,4), (6,8) and (9,12) in one frame therefore give a single MOVED with delta 9,12, and
// a move to 50 followed by a lift at 70 gives ENDED with delta 70. What cannot share a frame with
// BEGAN or ENDED is held over: a tap spreads over two frames, and a press after a lift begins in
// the next one. A move to the same position counts as STATIONARY.
INSTANTIATE_TEST_SUITE_P(
    Input, TouchPhases,
    ::testing::Values(
        PhaseCase{
            "HeldMovedStillLifted",
            {Press(10, 20), Nothing(), Move(15, 30), Move(15, 30), Release(15, 30), Nothing()},
            {"BEGAN 10,20 d 0,0", "STATIONARY 10,20 d 0,0", "MOVED 15,30 d 5,10",
             "STATIONARY 15,30 d 0,0", "ENDED 15,30 d 0,0", "none"}},
        PhaseCase{"TapInOneFrameStillShowsBothEnds",
                  {Both(Press(5, 5), Release(5, 5)), Nothing(), Nothing()},
                  {"BEGAN 5,5 d 0,0", "ENDED 5,5 d 0,0", "none"}},
        PhaseCase{"MoveInTheDownFrameWaitsForTheNext",
                  {Both(Press(0, 0), Move(0, 40)), Nothing()},
                  {"BEGAN 0,0 d 0,0", "MOVED 0,40 d 0,40"}},
        PhaseCase{"MovesInOneFrameMerge",
                  {Press(0, 0), Both(Move(3, 4), Move(6, 8), Move(9, 12))},
                  {"BEGAN 0,0 d 0,0", "MOVED 9,12 d 9,12"}},
        PhaseCase{"LiftAfterMovingInOneFrameEndsAtTheLift",
                  {Press(0, 0), Both(Move(0, 50), Release(0, 70)), Nothing()},
                  {"BEGAN 0,0 d 0,0", "ENDED 0,70 d 0,70", "none"}},
        PhaseCase{"SecondTouchAfterALiftBeginsNextFrame",
                  {Press(1, 1), Both(Release(1, 1), Press(9, 9)), Nothing()},
                  {"BEGAN 1,1 d 0,0", "ENDED 1,1 d 0,0", "BEGAN 9,9 d 0,0"}},
        PhaseCase{"Cancel",
                  {Press(1, 1),
                   [](ProgrammaticSource& s) {
                       // A cancel carries a position as a lift does: from (1,1) to (2,2) the delta
                       // is 1,1.
                       s.Cancel({2, 2});
                   },
                   Nothing()},
                  {"BEGAN 1,1 d 0,0", "CANCELED 2,2 d 1,1", "none"}},
        PhaseCase{"HoverWithoutAFingerIsNoTouch", {Move(3, 3), Nothing()}, {"none", "none"}}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return info.param.name; });

// A slow frame holds many moves of the finger; each is kept with the time its source
// stamped, in order, within the time since the previous sample and the frame.
TEST_F(InputTest, SamplesKeepEveryMoveOfAFrameWithItsTime) {
    using input::InputEvent;
    using input::InputEventType;
    using input::TouchSample;
    // Pushes an event with a time stamp of its own, where the source's Press and its siblings
    // leave the time for Input to fill in.
    auto at = [&](InputEventType type, glm::vec2 p, double time) {
        InputEvent e;
        e.type = type;
        e.position = p;
        e.time = time;
        source->Push(e);
    };
    // With 0.2 s per frame, the two frames after t0 fall at t0 + 0.2 and t0 + 0.4, and the stamps
    // below are chosen around those times.
    app.SetFrameTime(0.2f);  // five frames a second
    Frame();
    const double t0 = core::TimeDriver::FrameRealTime();
    EXPECT_TRUE(Input::touchSamples().empty());

    // Down, then moves in the same frame: the moves wait for the next frame, keeping times.
    at(InputEventType::TOUCH_DOWN, {100, 100}, t0 + 0.05);
    at(InputEventType::TOUCH_MOVE, {100, 150}, t0 + 0.10);
    at(InputEventType::TOUCH_MOVE, {100, 150}, t0 + 0.12);  // no movement: no sample
    at(InputEventType::TOUCH_MOVE, {100, 220}, t0 + 0.15);
    Frame();
    // The sample keeps the stamp of the event, t0 + 0.05, and not the time of the frame that
    // delivered it.
    EXPECT_EQ(Input::touchSamples(),
              (std::vector<TouchSample>{{TouchPhase::BEGAN, {100, 100}, t0 + 0.05}}));
    at(InputEventType::TOUCH_MOVE, {100, 300}, t0 + 0.30);
    at(InputEventType::TOUCH_MOVE, {100, 350}, t0 + 0.25);  // earlier than the one before
    at(InputEventType::TOUCH_UP, {100, 400}, t0 + 9.0);     // later than the frame
    Frame();
    const double t2 = core::TimeDriver::FrameRealTime();
    // Holds the two moves left from the down frame, then this frame's events. The stamp 0.25 is
    // raised to the 0.30 before it, and the lift at 9.0 is pulled back to the frame's time t2, so
    // the times never run backwards or past the frame.
    EXPECT_EQ(Input::touchSamples(), (std::vector<TouchSample>{
                                         {TouchPhase::MOVED, {100, 150}, t0 + 0.10},
                                         {TouchPhase::MOVED, {100, 220}, t0 + 0.15},
                                         {TouchPhase::MOVED, {100, 300}, t0 + 0.30},
                                         {TouchPhase::MOVED, {100, 350}, t0 + 0.30},
                                         {TouchPhase::ENDED, {100, 400}, t2},
                                     }));
    // The delta is 400 - 100 = 300: it counts from the position shown with BEGAN and so includes
    // the moves that were held over.
    EXPECT_EQ(Seen(), "ENDED 100,400 d 0,300") << "the phases still merge per frame";

    // A source that leaves events unstamped gets the frame's time.
    Frame();
    source->Press({5, 5});
    Frame();
    ASSERT_EQ(Input::touchSamples().size(), 1u);
    EXPECT_EQ(Input::touchSamples()[0].time, core::TimeDriver::FrameRealTime());
    Frame();
    EXPECT_TRUE(Input::touchSamples().empty()) << "a frame without touch events has none";
}

// The ignored press at (50,50) must not move the held touch either, which is why it still reads
// STATIONARY at (1,1).
TEST_F(InputTest, LiftWithNoTouchAndSecondPressAreLoggedAndIgnored) {
    source->Release({1, 1});
    Frame();
    EXPECT_EQ(Seen(), "none");
    source->Press({1, 1});
    Frame();
    source->Press({50, 50});
    Frame();
    EXPECT_EQ(Seen(), "STATIONARY 1,1 d 0,0");
    EXPECT_EQ(log.Count("with no touch held"), 1) << log.Text();
    EXPECT_EQ(log.Count("while a touch is held"), 1) << log.Text();
}

// Asking for an index that does not exist returns a CANCELED touch and logs the call, so a caller
// that forgets to check the count still gets a value it can read.
TEST_F(InputTest, OnlyIndexZeroExists) {
    source->Press({1, 1});
    Frame();
    input::Touch missing = Input::GetTouch(1);
    EXPECT_EQ(missing.phase, TouchPhase::CANCELED);
    EXPECT_TRUE(log.Contains("GetTouch(1)")) << log.Text();
}

// The source queues the key's down and up together, yet the game sees them in separate frames. If
// both landed in one frame, a quick press could be missed by code that asks whether the key is
// held.
TEST_F(InputTest, KeyPressIsDownOneFrameAndUpTheNext) {
    // One frame's answers to the three key queries.
    struct Frame3 {
        bool down, held, up;
    };
    source->KeyPress(Key::ESCAPE);
    std::vector<Frame3> seen;
    for (int i = 0; i < 3; ++i) {
        Frame();
        seen.push_back({Input::GetKeyDown(Key::ESCAPE), Input::GetKey(Key::ESCAPE),
                        Input::GetKeyUp(Key::ESCAPE)});
    }
    EXPECT_TRUE(seen[0].down && seen[0].held && !seen[0].up);
    EXPECT_TRUE(!seen[1].down && !seen[1].held && seen[1].up);
    EXPECT_TRUE(!seen[2].down && !seen[2].held && !seen[2].up);
    EXPECT_FALSE(Input::GetKeyUp(Key::RETURN));
}

// A repeated down event for a key already held must not count as a new press, so GetKeyDown stays
// false while GetKey stays true.
TEST_F(InputTest, HeldKeyStaysHeldUntilReleased) {
    source->KeyDown(Key::SPACE);
    Frame();
    source->KeyDown(Key::SPACE);  // auto-repeat
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::SPACE));
    EXPECT_FALSE(Input::GetKeyDown(Key::SPACE));
    source->KeyUp(Key::SPACE);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::SPACE));
    EXPECT_FALSE(Input::GetKey(Key::SPACE));
}

TEST_F(InputTest, DeviceFactsAndReadings) {
    // These defaults are in place because the fixture resets Input before the test.
    EXPECT_TRUE(Input::hasKeyboard());
    EXPECT_FALSE(Input::hasAccelerometer());
    EXPECT_EQ(Input::screenSize(), glm::ivec2(1080, 1920));
    EXPECT_EQ(Input::acceleration(), glm::vec3(0.0f));

    source->SetHasKeyboard(false);
    source->SetHasAccelerometer(true);
    source->SetScreenSize(720, 1280);
    source->Accelerate({0.0f, 0.0f, -1.0f});
    source->Accelerate({0.1f, 0.2f, 1.5f});
    Frame();
    EXPECT_FALSE(Input::hasKeyboard());
    EXPECT_TRUE(Input::hasAccelerometer());
    EXPECT_EQ(Input::screenHeight(), 1280);
    EXPECT_EQ(Input::screenWidth(), 720);
    // The latest reading of the frame is the one the game reads.
    EXPECT_EQ(Input::acceleration(), glm::vec3(0.1f, 0.2f, 1.5f));
    // A frame without a new reading keeps the last one; it does not fall back to zero.
    Frame();
    EXPECT_EQ(Input::acceleration(), glm::vec3(0.1f, 0.2f, 1.5f));

    // An invalid size is refused as a whole and logged: the valid height of 1280 does not go in
    // alone, and the size stays 720 x 1280.
    source->SetScreenSize(0, 1280);
    Frame();
    EXPECT_EQ(Input::screenSize(), glm::ivec2(720, 1280));
    EXPECT_TRUE(log.Contains("screen size 0 x 1280 is invalid")) << log.Text();
}

TEST_F(InputTest, PolledFirstInTheFrame) {
    // A component's Update in the frame of the press already sees BEGAN.
    struct Watcher : scene::Component {
        // Points at the test's own vector and must be set before the first frame, since Update
        // writes through it unchecked.
        std::vector<std::string>* seen = nullptr;
        void Update() override { seen->push_back(Seen()); }
    };
    std::vector<std::string> seen;
    Make()->AddComponent<Watcher>()->seen = &seen;
    Frame();
    source->Press({4, 4});
    Frame();
    // Two frames give two Updates: the first ran before the press, the second in the frame that
    // delivered it.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "BEGAN 4,4 d 0,0");
}

}  // namespace
}  // namespace engine::test
