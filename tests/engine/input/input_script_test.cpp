/*
 * Checks the text form of input sessions in both directions: parsing lines into events, writing
 * events back as lines, and playing them into Input frame by frame. The parser tests need no app
 * and read the result through Format, the event list or the captured log. The replay tests swap a
 * script or a recorder in as Input's source, step the app with Frame and compare what Input then
 * reports. The last test closes the loop: it records a live session, parses the recorded text,
 * plays it from a later moment on the same clock and expects identical frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"
#include "engine/input/script_source.h"
#include "tests/engine/input/input_fixture.h"

namespace engine::test {
namespace {

using input::InputEvent;
using input::InputEventType;
using input::InputScript;
using input::Key;

// The parsed events are written back with FormatLine, so one list of strings checks both the
// parsing and the canonical form. The session mixes tabs, a carriage return, a plus sign, upper
// case, comments and a blank line, none of which survive into the output.
TEST(InputScript, ParsesEveryEventKind) {
    InputScript s = InputScript::Parse(
        "# a session\n"
        "0 screen 720 1280\n"
        "0 keyboard off\n"
        "0\taccelerometer ON   # trailing comment\n"
        "0.5 down 10 20.5\r\n"
        "0.516667 move 11 +40\n"
        "0.55 up 11 60\n"
        "0.6 cancel 1 2\n"
        "\n"
        "1 accel 0.1 -0.2 2.5\n"
        "2 key Escape\n"
        "3 keydown return\n"
        "3.1 keyup return\n"
        "4 wheel 300 400 0 -1.5\n"
        "5 text Ein  Münzwurf, bitte\n");
    // Times come back with six decimals and readings with enough digits to restore the float, so
    // 0.1 turns into 0.100000001. One "key" line becomes two events at the same time, a keydown
    // followed by a keyup.
    std::vector<std::string> lines;
    for (const InputEvent& e : s.events) lines.push_back(InputScript::FormatLine(e));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "0.000000 screen 720 1280",
                         "0.000000 keyboard off",
                         "0.000000 accelerometer on",
                         "0.500000 down 10 20.5",
                         "0.516667 move 11 40",
                         "0.550000 up 11 60",
                         "0.600000 cancel 1 2",
                         "1.000000 accel 0.100000001 -0.200000003 2.5",
                         "2.000000 keydown escape",
                         "2.000000 keyup escape",
                         "3.000000 keydown return",
                         "3.100000 keyup return",
                         "4.000000 wheel 300 400 0 -1.5",
                         // Typed text is the rest of the line, its words one space apart.
                         "5.000000 text Ein Münzwurf, bitte",
                     }));
}

TEST(InputScript, MalformedLinesAreLoggedAndSkipped) {
    // A line the parser must refuse, and a part of the reason it must log for it.
    struct Bad {
        const char* line;
        const char* reason;
    };
    const std::vector<Bad> bad = {
        {"soon down 1 2", "the time is not a finite number"},
        {"-1 down 1 2", "the time is negative"},
        // A time nobody could wait for would leave a replay that never ends.
        {"1e308 down 1 2", "the time is past 86400 s (a day)"},
        {"86400.001 down 1 2", "the time is past 86400 s (a day)"},
        {"1e400 down 1 2", "the time is not a finite number"},
        {"inf down 1 2", "the time is not a finite number"},
        {"nan down 1 2", "the time is not a finite number"},
        {"0.2", "no event after the time"},
        {"0.2 down 1", "'down' takes 2 values, got 1"},
        {"0.2 move 1 2 3", "'move' takes 2 values, got 3"},
        {"0.2 wheel 1 2 3", "'wheel' takes 4 values, got 3"},
        {"0.2 down 1 x", "'x' is not a finite number"},
        {"0.2 down nan 1", "'nan' is not a finite number"},
        {"0.2 accel 1 2", "'accel' takes 3 values, got 2"},
        {"0.2 key f13", "unknown key 'f13'"},
        {"0.2 text", "'text' needs the text to type"},
        {"0.2 jump 1 2", "unknown event 'jump'"},
        {"0.2 screen 0 100", "the screen size must be whole positive pixels"},
        {"0.2 screen 10.5 100", "the screen size must be whole positive pixels"},
        {"0.2 screen 12333400000 100", "the screen size must be whole positive pixels, at most 65535"},
        {"0.2 keyboard maybe", "'keyboard' takes on or off, got 'maybe'"},
    };
    // Good lines surround the bad ones, which shows that a refused line neither ends the parse nor
    // disturbs its neighbours.
    std::string text = "0.1 down 5 5\n";
    for (const Bad& b : bad) text += std::string(b.line) + "\n";
    text += "0.3 up 5 5\n";

    // The capture has to exist before Parse runs, or the messages checked below would not be in
    // it.
    core::LogCapture log;
    InputScript s = InputScript::Parse(text, "bad.txt");
    // Stops the test here on a wrong count, because the next checks index the first two events.
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].type, InputEventType::TOUCH_DOWN);
    EXPECT_EQ(s.events[1].type, InputEventType::TOUCH_UP);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        std::string where = "bad.txt line " + std::to_string(i + 2) + ": ";
        EXPECT_TRUE(log.Contains(where + bad[i].reason)) << bad[i].line << "\n" << log.Text();
        EXPECT_TRUE(log.Contains(std::string("skipped: ") + bad[i].line)) << bad[i].line;
    }
}

// The limit itself is allowed: 86400 is kept here, while 86400.001 is refused in the test above.
// The script must also survive being written and parsed again at that limit, with nothing logged
// by either parse.
TEST(InputScript, TimesUpToADayAreKept) {
    core::LogCapture log;
    InputScript s = InputScript::Parse("0 down 1 1\n86400 up 1 1\n", "long.txt");
    ASSERT_EQ(s.events.size(), 2u) << log.Text();
    EXPECT_EQ(s.duration(), InputScript::maxTime);
    EXPECT_EQ(InputScript::Parse(s.Format()).events, s.events) << s.Format();
    EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
}

// Events are sorted by time after an out-of-order script is read, and the disorder is logged. The
// step from 0.5 to 0.1 gives the one message; 0.3 is still below 0.5 but follows 0.1, and adds no
// second one.
TEST(InputScript, LinesOutOfOrderPlayInTimeOrder) {
    core::LogCapture log;
    InputScript s = InputScript::Parse("0.5 up 1 1\n0.1 down 1 1\n0.3 move 1 2\n");
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].type, InputEventType::TOUCH_DOWN);
    EXPECT_EQ(s.events[1].type, InputEventType::TOUCH_MOVE);
    EXPECT_EQ(s.events[2].type, InputEventType::TOUCH_UP);
    EXPECT_EQ(log.Count("the time goes back"), 1) << log.Text();
}

// Equality after a round trip is exact, so the times here have no more than the six decimals that
// the written form keeps. The values include an exponent and a nine-digit fraction to exercise the
// float formatting.
TEST(InputScript, FormatReadsBackToTheSameEvents) {
    InputScript s = InputScript::Parse(
        "0.016667 down 123.456 789.012\n0.033333 move 0.1 1e-3\n0.05 up 3 4\n"
        "0.1 accel -0.333333343 0.5 7\n1 keydown backquote\n1 keyup backquote\n"
        "2 screen 1440 3040\n2 accelerometer off\n");
    ASSERT_EQ(s.events.size(), 8u);
    InputScript again = InputScript::Parse(s.Format());
    EXPECT_EQ(again.events, s.events) << s.Format() << "\n" << again.Format();
}

TEST(InputScript, LoadAndSaveFiles) {
    std::string path =
        (std::filesystem::temp_directory_path() / "tossmere_input_script_test.txt").string();
    InputScript s = InputScript::Parse("0.5 down 1 2\n0.6 up 1 2\n");
    ASSERT_TRUE(s.Save(path));
    std::optional<InputScript> loaded = InputScript::Load(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->events, s.events);
    // Removing the file cleans up and also sets up the next check, which loads the same path and
    // must get no script and a logged reason.
    std::filesystem::remove(path);

    core::LogCapture log;
    EXPECT_FALSE(InputScript::Load(path).has_value());
    EXPECT_TRUE(log.Contains("cannot be read")) << log.Text();
}

// Everything the game can read of input in one frame, as text.
// origin: the time the session's clock counts from, so a replay started later compares.
std::string Snapshot(double origin = 0.0) {
    using input::Input;
    // Builds one string per frame, so that a whole session compares as a vector of strings and a
    // mismatch prints readably.
    std::ostringstream out;
    for (const input::TouchSample& s : Input::touchSamples()) {
        // Times are rounded to whole microseconds, the precision of a script's six decimals.
        // Without that, a replayed time could differ from the live one in digits the text never
        // held.
        out << input::TouchPhaseName(s.phase) << "@" << std::llround((s.time - origin) * 1e6)
            << " " << s.position.x << "," << s.position.y << "; ";
    }
    out << "touches " << Input::touchCount();
    if (Input::touchCount() > 0) {
        input::Touch t = Input::GetTouch(0);
        out << " " << input::TouchPhaseName(t.phase) << " " << t.position.x << "," << t.position.y;
    }
    // Three digits for down, held and up: a key press shows 110 in its first frame and 001 in the
    // next.
    out << " esc " << Input::GetKeyDown(Key::ESCAPE) << Input::GetKey(Key::ESCAPE)
        << Input::GetKeyUp(Key::ESCAPE);
    glm::vec3 a = Input::acceleration();
    out << " accel " << a.x << "," << a.y << "," << a.z;
    out << " screen " << Input::screenWidth() << "x" << Input::screenHeight();
    out << " kb " << Input::hasKeyboard() << " acc " << Input::hasAccelerometer();
    return out.str();
}

class ScriptReplay : public InputTest {};

TEST_F(ScriptReplay, ScheduledEventsArriveInTheirFrames) {
    // Frames at 60 Hz begin at 1/60, 2/60, ...: an event is due in the first frame at or
    // after its time (0.05 is the third frame's own time).
    input::Input::SetSource(std::make_shared<input::ScriptSource>(
        InputScript::Parse("0.02 down 1 1\n0.05 move 1 9\n0.07 up 1 9\n")));
    // Worked through: 0.02 falls after frame 1 (0.0167) and arrives in frame 2 (0.0333), 0.05
    // arrives in frame 3, and 0.07 misses frame 4 (0.0667) and arrives in frame 5 (0.0833). Frame
    // 4 has no event, so the held touch reads STATIONARY.
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        Frame();
        seen.push_back(input::Input::touchCount() == 0
                           ? "none"
                           : input::TouchPhaseName(input::Input::GetTouch(0).phase));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"none", "BEGAN", "MOVED", "STATIONARY", "ENDED"}));
}

// Append places a script's own zero at the time given, so several scripts can overlap on one
// clock.
TEST_F(ScriptReplay, AppendedScriptsPlayFromTheirStart) {
    auto script = std::make_shared<input::ScriptSource>();
    input::Input::SetSource(script);
    Frame();
    script->Append(InputScript::Parse("0 down 1 1\n0.1 up 1 1\n"), core::Time::unscaledTime());
    script->Append(InputScript::Parse("0 down 2 2\n"), core::Time::unscaledTime() + 0.05);
    // Two events come from the first script and one from the second. The end is the latest event
    // of them all, the lift at 0.1, not the event of the script appended last.
    EXPECT_EQ(script->remaining(), 3);
    EXPECT_NEAR(script->endTime(), core::Time::unscaledTime() + 0.1, 1e-6);
    Frame();
    EXPECT_EQ(input::Input::GetTouch(0).phase, input::TouchPhase::BEGAN);
    // One frame has run since the start, so five more reach 6/60 = 0.1 s, when the lift is due.
    app.runFrames(5);  // the frame at 0.1 s after the start
    EXPECT_EQ(input::Input::GetTouch(0).phase, input::TouchPhase::ENDED);
    EXPECT_TRUE(script->finished());
    // The second touch went down at 0.05 while the first was held: logged and ignored.
    EXPECT_TRUE(log.Contains("while a touch is held")) << log.Text();
}

TEST_F(ScriptReplay, RecordedSessionReplaysToTheSameFrames) {
    std::string path =
        (std::filesystem::temp_directory_path() / "tossmere_recorded_session.txt").string();
    // The recorder wraps the fixture's source and takes its place in Input. The test keeps queuing
    // events on the inner source, and they reach Input through the recorder, which notes them
    // down.
    auto recorder = std::make_shared<input::InputRecorder>(source, path);
    input::Input::SetSource(recorder);

    // A session with the awkward cases: a tap inside one frame, a key press, moves merged
    // in a frame, a move in the down frame, device changes and readings.
    std::vector<std::string> live;
    // Takes one snapshot per frame, so that live[i] and replayed[i] describe the same frame.
    auto frame = [&] {
        Frame();
        live.push_back(Snapshot());
    };
    source->SetScreenSize(720, 1280);
    source->SetHasAccelerometer(true);
    frame();
    source->Press({100, 200});
    source->Release({100, 200});
    frame();
    frame();
    source->Press({300, 100});
    source->Move({300, 140});
    frame();
    // Moves stamped by their device between frames, as a slow frame gets them.
    for (auto [y, after] : {std::pair{300.0f, 0.004}, std::pair{500.0f, 0.009}}) {
        input::InputEvent move;
        move.type = input::InputEventType::TOUCH_MOVE;
        move.position = {305.0f + y / 100.0f, y};
        // Both stamps lie after the last frame and within the 1/60 s before the next one, so they
        // are kept as given and must come back from the recorded text.
        move.time = core::TimeDriver::FrameRealTime() + after;
        source->Push(move);
    }
    source->Accelerate({0.0f, -0.5f, -0.8f});
    frame();
    frame();
    source->KeyPress(Key::ESCAPE);
    source->Release({312, 650});
    frame();
    // The key's up event shows in this frame, since it waits one frame after the press, so it
    // coincides with the keyboard going away.
    source->SetHasKeyboard(false);
    frame();
    frame();

    std::string text = recorder->Text();
    // Replay from a clean input state, later on the same clock: the script's times count
    // from the replay's start. The same frames show the same samples at the same times.
    input::Input::Reset();
    input::Input::Install(app);
    // Drops the messages of the live session, so the check for "skipped" below speaks of the parse
    // and replay alone.
    log.Clear();
    // Taken before the first replayed frame. It is both the script's zero and the origin that
    // Snapshot subtracts, and the two must agree for the times to match.
    const double replayStart = core::TimeDriver::FrameRealTime();
    input::Input::SetSource(std::make_shared<input::ScriptSource>(
        InputScript::Parse(text, "replay"), replayStart));
    std::vector<std::string> replayed;
    for (std::size_t i = 0; i < live.size(); ++i) {
        Frame();
        replayed.push_back(Snapshot(replayStart));
    }
    EXPECT_EQ(replayed, live) << text;
    EXPECT_FALSE(log.Contains("skipped")) << log.Text();

    // The file written as the session went holds the same script.
    std::optional<InputScript> fromFile = InputScript::Load(path);
    // The recorder is still alive here, so the file must hold the complete session without waiting
    // for the recorder to be destroyed.
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(fromFile->Format(), text);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine::test
