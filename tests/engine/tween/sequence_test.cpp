// Sequences: the order of their tweens and callbacks, joins and intervals, chained starts,
// loops of a whole timeline, and death with the sequence.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "tests/engine/test_fixture.h"

namespace engine::tween {
namespace {

class SequenceTest : public test::EngineTest {
  protected:
    // Entries carry the frame number in front of the text, as in "6 early", so one comparison
    // checks both order and timing.
    test::EventLog events;
    // The callback keeps its own copy of the text but reaches the log through the fixture, so it
    // must not run after the fixture is gone.
    std::function<void()> Note(std::string what) {
        return [this, what] { events.Add(what); };
    }
};

// The timeline in seconds: A 0 to 0.5, C joined to A's start and ending at 0.25, a gap to 0.75,
// the callback there, B from 0.75 to 1.25, and the inserted callback at 0.1.
TEST_F(SequenceTest, TweensAndCallbacksRunInTimelineOrder) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    Sequence s = NewSequence();
    s.Append(Value(0.0f, 1.0f, 0.5f, [&](float v) { a = v; }).OnComplete(Note("A done")))
        .Join(Value(0.0f, 1.0f, 0.25f, [&](float v) { c = v; }).OnComplete(Note("C done")))
        .AppendInterval(0.25f)
        .AppendCallback(Note("callback"))
        .Append(Value(1.0f, 2.0f, 0.5f, [&](float v) { b = v; }).OnComplete(Note("B done")))
        .InsertCallback(0.1f, Note("early"));
    s.OnComplete(Note("sequence done"));
    // 0.5 + 0.25 + 0.5: the joined tween and the inserted callback lie inside that span and add no
    // length.
    EXPECT_FLOAT_EQ(s.duration(), 1.25f);

    app.runFrames(20);  // 0.33 s: A runs, C has ended, B has not started
    EXPECT_GT(a, 0.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(b, 0.0f) << "B writes nothing before its start";
    app.runFrames(55);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_FALSE(s.isActive());
    // Frames are seconds times 60, so 0.1 s is frame 6 and 1.25 s is frame 75. In that last frame
    // B reports before the sequence does.
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"6 early", "15 C done", "30 A done",
                                                         "45 callback", "75 B done",
                                                         "75 sequence done"}));
}

TEST_F(SequenceTest, AnAppendedMoveStartsWhereThePreviousOneEnded) {
    scene::Object* o = Make("mover");
    Sequence s = NewSequence();
    s.Append(Move(o, {1.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::LINEAR))
        .Append(Move(o, {1.0f, 1.0f, 0.0f}, 0.5f).SetEase(Ease::LINEAR));
    // 0.75 s is half way through the second move, so y is 0.5 while x must have stayed at 1.
    app.runFrames(45);
    // Had the second move read its start when it was made, x would slide back to 0.
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1.0f);
    EXPECT_NEAR(o->transform().localPosition().y, 0.5f, 1e-5f);
    app.runFrames(15);
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(1.0f, 1.0f, 0.0f));
}

TEST_F(SequenceTest, ARestartLoopRewindsItsTweensAndRepeatsItsCallbacksOncePerPass) {
    float v = -1.0f;
    int callbacks = 0, steps = 0;
    Sequence s = NewSequence();
    s.Append(Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; }).SetEase(Ease::LINEAR))
        .Append(Value(1.0f, 2.0f, 0.5f, [&](float x) { v = x; }).SetEase(Ease::LINEAR))
        .InsertCallback(0.75f, [&] { callbacks++; });
    s.SetLoops(3).OnStepComplete([&] { steps++; });
    // An eighth of a second is exact in binary, so the frame sums meet the 0.5 s and 0.75 s marks
    // without rounding drift.
    app.SetFrameTime(0.125f);
    app.runFrames(9);  // 1.125 s: a quarter into the second pass
    // At 1.125 s the second pass is 0.125 s old, and 0.125 / 0.5 of the first tween is 0.25.
    EXPECT_NEAR(v, 0.25f, 1e-5f) << "the first tween runs again from its start";
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(steps, 1);
    // 24 frames make 3 s, the end of the third one-second pass.
    app.runFrames(15);
    EXPECT_EQ(v, 2.0f);
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, AYoyoSequenceRunsItsTimelineBackToTheFirstStartValue) {
    float v = -1.0f;
    std::vector<std::string> calls;
    Sequence s = NewSequence();
    s.Append(Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; }).SetEase(Ease::LINEAR))
        .AppendCallback([&] { calls.push_back("middle"); })
        .Append(Value(1.0f, 2.0f, 0.5f, [&](float x) { v = x; }).SetEase(Ease::LINEAR));
    // The second pass reads the timeline from its end: 1.25 s is position 0.75, half way through
    // the second tween (1.5), and 1.625 s is position 0.375, three quarters through the first
    // (0.75).
    s.SetLoops(2, LoopType::YOYO);
    app.SetFrameTime(0.125f);
    app.runFrames(8);
    EXPECT_EQ(v, 2.0f);
    app.runFrames(2);  // 1.25 s: a quarter back
    EXPECT_NEAR(v, 1.5f, 1e-5f);
    app.runFrames(3);  // 1.625 s: into the first tween, backwards
    EXPECT_NEAR(v, 0.75f, 1e-5f);
    app.runFrames(3);
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(s.isActive());
    // Position 0.5 is crossed at 0.5 s going forward and at 1.5 s coming back, and both crossings
    // fire the callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"middle", "middle"})) << "once each way";
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsTweensAndItsTargetStopsIt) {
    scene::Object* o = Make("owner");
    int kills = 0;
    // This tween has no target of its own, so the owner's death can reach it just through the
    // sequence that holds it.
    Tween inner = Value(0.0f, 1.0f, 1.0f, [](float) {}).OnKill([&] { kills++; });
    Sequence s = NewSequence();
    s.Append(inner).Append(Move(o, glm::vec3(2.0f), 1.0f));
    s.SetTarget(o);
    app.runFrames(10);
    EXPECT_TRUE(inner.isActive());
    scene::Destroy(o);
    app.runFrames(2);
    EXPECT_FALSE(s.isActive());
    EXPECT_FALSE(inner.isActive());
    // The kill is reported once, though the sequence and its tweens all end together.
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(app.tweens().activeCount(), 0);
}

TEST_F(SequenceTest, NestedSequencesAndRealTimeRunWhileTheGameIsStopped) {
    float v = 0.0f;
    Sequence inner = NewSequence();
    inner.Append(Value(0.0f, 1.0f, 0.5f, [&](float x) { v = x; }));
    Sequence outer = NewSequence();
    outer.AppendInterval(0.5f).Append(inner);
    // The mode is set on the outer sequence alone; the nested one must follow it, or a time scale
    // of 0 would hold v at 0.
    outer.SetTimeMode(TimeMode::REAL);
    core::Time::SetTimeScale(0.0f);
    // 60 frames are 1 s of real time: the 0.5 s interval and then the 0.5 s inner sequence.
    app.runFrames(60);
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(outer.isActive());
    EXPECT_FALSE(inner.isActive());
}

}  // namespace
}  // namespace engine::tween
