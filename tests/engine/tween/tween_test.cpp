// Single tweens in a running app: their end on time, the two clocks, delays, loops,
// callbacks, and death with their target.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "tests/engine/test_fixture.h"

namespace engine::tween {
namespace {

class TweenTest : public test::EngineTest {
  protected:
    // Starts outside the ranges tweened here, so a tween that writes nothing is noticed.
    float value = -1.0f;
    std::function<void(float)> Set() {
        return [this](float v) { value = v; };
    }
};

TEST_F(TweenTest, EndsOnItsEndValueExactlyAtItsDurationWhateverTheEase) {
    // These eases include ones that overshoot or bounce on the way, so landing on exactly 10
    // cannot be left to a formula that ends nearly there. The tweens share one app, and each has
    // finished before the next is made.
    for (Ease ease : {Ease::LINEAR, Ease::OUT_BOUNCE, Ease::IN_OUT_ELASTIC, Ease::OUT_BACK}) {
        SCOPED_TRACE(std::string(EaseName(ease)));
        int completions = 0;
        Tween t = Value(0.0f, 10.0f, 1.0f, Set()).SetEase(ease).OnComplete([&] { completions++; });
        // One frame short of the 1 s duration, so ending early would show here and ending late
        // after the next frame.
        app.runFrames(59);  // 1/60 s frames
        EXPECT_TRUE(t.isActive());
        EXPECT_EQ(completions, 0);
        app.runFrames(1);
        EXPECT_EQ(value, 10.0f);
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(completions, 1);
        app.runFrames(10);
        EXPECT_EQ(completions, 1) << "completion is reported once";
        EXPECT_EQ(value, 10.0f);
    }
}

TEST_F(TweenTest, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    float game = 0.0f, real = 0.0f;
    Tween g = Value(0.0f, 1.0f, 1.0f, [&](float v) { game = v; }).SetEase(Ease::LINEAR);
    Tween r = Value(0.0f, 1.0f, 1.0f, [&](float v) { real = v; })
                  .SetEase(Ease::LINEAR)
                  .SetTimeMode(TimeMode::REAL);
    // From here 60 frames are 1 s of real time but 0.5 s of game time, so r finishes while g is
    // half way.
    core::Time::SetTimeScale(0.5f);
    app.runFrames(60);
    EXPECT_EQ(real, 1.0f);
    EXPECT_FALSE(r.isActive());
    EXPECT_NEAR(game, 0.5f, 1e-5f);
    app.runFrames(60);
    EXPECT_EQ(game, 1.0f);
    EXPECT_FALSE(g.isActive());

    // A stopped game clock holds game tweens where they are.
    float paused = 0.0f;
    // The returned handle is dropped, yet the tween stays in the manager: a handle refers to a
    // tween and does not keep it alive.
    Value(0.0f, 1.0f, 1.0f, [&](float v) { paused = v; }).SetEase(Ease::LINEAR);
    core::Time::SetTimeScale(0.0f);
    app.runFrames(30);
    EXPECT_EQ(paused, 0.0f);
    // The two earlier tweens have ended, so the one counted is the held tween, still waiting
    // rather than dropped.
    EXPECT_EQ(app.tweens().activeCount(), 1);
}

TEST_F(TweenTest, ADelayWaitsAndTheStartValueIsReadWhenItEnds) {
    value = 5.0f;
    std::vector<float> written;
    Tween t = To<float>([&] { return value; },
                        [&](float v) {
                            value = v;
                            written.push_back(v);
                        },
                        10.0f, 0.5f)
                  .SetEase(Ease::LINEAR)
                  .SetDelay(0.5f);
    // The delay of 0.5 s is 30 frames, so this stops one frame before it ends.
    app.runFrames(29);
    EXPECT_TRUE(written.empty()) << "nothing is written during the delay";
    value = 8.0f;  // something else moves the value while the tween waits
    // Now 45 frames, or 0.75 s: half way through the tween. From 8 to 10 that gives 9; had the
    // start been read when the tween was made, 5 to 10 would give 7.5.
    app.runFrames(16);
    ASSERT_FALSE(written.empty());
    EXPECT_GE(written.front(), 8.0f) << "the tween starts from the value at its start";
    // The tolerance is a little less than one frame's step, which is 2 / 30 or about 0.067.
    EXPECT_NEAR(value, 9.0f, 0.05f);
    app.runFrames(15);
    EXPECT_EQ(value, 10.0f);
    EXPECT_FALSE(t.isActive());
}

// One row per loop type. At 1.25 s a restart is a quarter into a fresh forward pass (0.25), while
// a yoyo is a quarter into its backward pass (0.75); at 2.25 s both run forward again.
struct LoopCase {
    const char* name;
    LoopType type;
    // Values of a linear 0..1, 1 s, three-pass tween at 0.25 s, 1.25 s, 2.25 s.
    float at025, at125, at225;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

// EngineTest already is a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class TweenLoopTest : public test::EngineTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, PassesRunInTheirDirectionAndEndOnTheLastPass) {
    const LoopCase& c = GetParam();
    float v = -1.0f;
    int steps = 0, completions = 0;
    Tween t = Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; })
                  .SetEase(Ease::LINEAR)
                  .SetLoops(3, c.type)
                  .OnStepComplete([&] { steps++; })
                  .OnComplete([&] { completions++; });
    // Quarter seconds are exact in binary, so four frames make precisely one pass and the loop
    // boundaries do not drift.
    app.SetFrameTime(0.25f);
    app.runFrames(1);
    EXPECT_NEAR(v, c.at025, 1e-5f);
    // Five frames in all, 1.25 s: one pass boundary has been crossed, hence one step and one
    // completed loop.
    app.runFrames(4);
    EXPECT_NEAR(v, c.at125, 1e-5f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(t.completedLoops(), 1);
    app.runFrames(4);
    EXPECT_NEAR(v, c.at225, 1e-5f);
    app.runFrames(3);
    EXPECT_EQ(v, 1.0f) << "the third pass runs forward in both kinds";
    // The last pass reports its step as well, so three passes give three steps beside the single
    // completion.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.isActive());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenLoopTest,
                         ::testing::Values(LoopCase{"restart", LoopType::RESTART, 0.25f, 0.25f, 0.25f},
                                           LoopCase{"yoyo", LoopType::YOYO, 0.25f, 0.75f, 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, AnInfiniteYoyoRunsUntilKilledAndThenReportsKillNotCompletion) {
    int completions = 0, kills = 0;
    Tween t = Value(0.0f, 1.0f, 1.0f, Set())
                  .SetEase(Ease::LINEAR)
                  .SetLoops(INFINITE_LOOPS, LoopType::YOYO)
                  .OnComplete([&] { completions++; })
                  .OnKill([&] { kills++; });
    app.SetFrameTime(0.25f);
    app.runFrames(42);  // 10.5 s: half way through the eleventh pass
    EXPECT_TRUE(t.isActive());
    // Odd passes run forward, so half way through the eleventh is 0.5; the twelfth runs back, and
    // a quarter into it is 1 - 0.25.
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    app.runFrames(3);  // 11.25 s: a quarter into the twelfth, which runs back
    EXPECT_NEAR(value, 0.75f, 1e-5f);
    t.Kill(true);  // no end to jump to: just killed
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndOnceAndPlainKillDoesNot) {
    int completions = 0;
    Tween a = Value(0.0f, 3.0f, 2.0f, Set()).OnComplete([&] { completions++; });
    // 3 of the tween's 120 frames, so reaching 3.0 afterwards must come from the kill and not from
    // normal running.
    app.runFrames(3);
    a.Kill(true);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(completions, 1);
    // The handle now names a finished tween, and killing it again neither writes nor reports.
    a.Kill(true);
    EXPECT_EQ(completions, 1);

    float other = 0.0f;
    Tween b = Value(0.0f, 3.0f, 2.0f, [&](float v) { other = v; }).OnComplete([&] { completions++; });
    app.runFrames(3);
    b.Kill();
    // Taken right after the kill; any later write by b would move other away from it.
    const float held = other;
    app.runFrames(3);
    EXPECT_EQ(other, held);
    // The counter is shared with a, so the 1 left from a's completion must not grow through b's
    // plain kill.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweensMadeByACallbackStartInTheNextFrame) {
    std::vector<std::string> events;
    // 0.1 s is six frames, so the outer callback runs while frame 6 is being updated.
    DelayedCall(0.1f, [&] {
        events.push_back(std::to_string(core::Time::frameCount()) + " first done");
        // With zero length this tween would finish at once if it joined the update in progress.
        // Its logging in frame 7 shows that new tweens wait for the next update.
        Value(0.0f, 1.0f, 0.0f, [&](float) {
            events.push_back(std::to_string(core::Time::frameCount()) + " second ran");
        });
    });
    app.runFrames(10);
    EXPECT_EQ(events, (std::vector<std::string>{"6 first done", "7 second ran"}));
}

TEST_F(TweenTest, ACallbackThatKillsItsOwnTweenOrOthersIsSafe) {
    Tween other = Value(0.0f, 1.0f, 5.0f, Set());
    // Declared before it is assigned so that the callback below can hold a reference to the handle
    // and kill its own tween.
    Tween self;
    int steps = 0;
    self = Value(0.0f, 1.0f, 0.1f, [](float) {})
               .SetLoops(5)
               .OnStepComplete([&] {
                   steps++;
                   self.Kill();
                   other.Kill();
               });
    // Five passes of six frames would last 30 frames and give steps at frames 6, 12 and 18 here.
    // The single step shows that the kill inside the callback stops the remaining passes.
    app.runFrames(20);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(self.isActive());
    EXPECT_FALSE(other.isActive());
    EXPECT_EQ(app.tweens().activeCount(), 0);
}

// A component whose memory a tween writes through a raw pointer: if the tween outlived it,
// the address sanitizer would report the write.
struct Gauge : scene::Component {
    float level = 0.0f;
    float alphaValue = 1.0f;
    glm::vec4 colour{1.0f};
    // Fade and Colour reach the fields through these accessors, so a component needs matching ones
    // to be tweened by them.
    float alpha() const { return alphaValue; }
    void SetAlpha(float a) { alphaValue = a; }
    glm::vec4 color() const { return colour; }
    void SetColor(glm::vec4 c) { colour = c; }
};

TEST_F(TweenTest, ATweenStopsWithItsTargetAndNeverWritesToItAgain) {
    scene::Object* holder = Make("gauge");
    Gauge* gauge = holder->AddComponent<Gauge>();
    int completions = 0, kills = 0;
    // A plain Value tween knows nothing of the object its lambda writes to. SetTarget is what ties
    // it to the gauge's life, while Fade and Move below are tied to their objects without it.
    Tween byComponent = Value(0.0f, 1.0f, 1.0f, [gauge](float v) { gauge->level = v; })
                            .SetTarget(gauge)
                            .OnComplete([&] { completions++; })
                            .OnKill([&] { kills++; });
    Tween fade = Fade(gauge, 0.0f, 1.0f);
    Tween move = Move(holder, {0.0f, 3.0f, 0.0f}, 1.0f);
    app.runFrames(10);
    EXPECT_GT(gauge->level, 0.0f);
    EXPECT_LT(gauge->alphaValue, 1.0f);

    scene::Destroy(holder);
    // Destroyed objects live to the end of the frame; the tweens must not touch them from
    // the moment Destroy is called, nor afterwards.
    app.runFrames(30);
    // 40 frames have run and the tweens last 60, so without the target's death all three would
    // still be active.
    EXPECT_FALSE(byComponent.isActive());
    EXPECT_FALSE(fade.isActive());
    EXPECT_FALSE(move.isActive());
    // Losing the target counts as a kill, not as a completion, so code waiting for the end value
    // is not told that it was reached.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(app.tweens().activeCount(), 0);
}

TEST_F(TweenTest, TransformAndComponentTweensReachTheirTargets) {
    scene::Object* o = Make("moved");
    o->transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    Gauge* g = o->AddComponent<Gauge>();
    // The four tweens run side by side on one object, each on its own property, and end together
    // after 30 frames.
    Move(o, {1.0f, 2.0f, 3.0f}, 0.5f);
    Scale(o, 2.0f, 0.5f);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Rotate(o, quarter, 0.5f);
    Colour(g, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f), 0.5f);
    app.runFrames(30);
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(o->transform().localScale(), glm::vec3(2.0f));
    // The dot product of two unit quaternions is 1 when they agree. A result of -1 would be the
    // same rotation with the opposite sign, which this check does not accept.
    EXPECT_NEAR(glm::dot(o->transform().localRotation(), quarter), 1.0f, 1e-6f);
    EXPECT_EQ(g->colour, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));

    // Spin turns by any angle, here a whole turn and a quarter about z.
    scene::Object* s = Make("spun");
    float seen = 0.0f;
    // 450 degrees is 360 + 90. Blending from the start rotation to the end one would take the
    // short quarter turn, so the half-way check tells a real spin from that.
    Spin(s, {0.0f, 0.0f, 1.0f}, 450.0f, 1.0f).SetEase(Ease::LINEAR);
    app.runFrames(30);  // half way: 225 degrees
    // Turning the x axis and measuring where it points gives the angle about z without reading
    // quaternion components.
    const glm::vec3 x = s->transform().localRotation() * glm::vec3(1, 0, 0);
    seen = glm::degrees(std::atan2(x.y, x.x));
    // atan2 answers between -180 and 180, so 225 degrees comes back as -135.
    EXPECT_NEAR(seen, 225.0f - 360.0f, 0.01f);
    app.runFrames(30);
    const glm::vec3 end = s->transform().localRotation() * glm::vec3(1, 0, 0);
    // After the whole turn the quarter remains, which leaves the x axis pointing along y.
    EXPECT_NEAR(end.y, 1.0f, 1e-5f);
}

TEST_F(TweenTest, KillTweensOfEndsOnlyThatTargetsTweens) {
    scene::Object* a = Make("a");
    scene::Object* b = Make("b");
    Tween ta = Move(a, glm::vec3(1.0f), 1.0f);
    Tween tb = Move(b, glm::vec3(1.0f), 1.0f);
    app.runFrames(1);
    // The result is the number of tweens ended: one, although b's tween is active too. The true
    // asks for completion, so a jumps to its end after a single frame.
    EXPECT_EQ(app.tweens().KillTweensOf(a, true), 1);
    EXPECT_EQ(a->transform().localPosition(), glm::vec3(1.0f)) << "completed on the way out";
    EXPECT_FALSE(ta.isActive());
    EXPECT_TRUE(tb.isActive());
}

TEST_F(TweenTest, BadSettingsAreLoggedAndSafe) {
    // Each bad setting is replaced on its own: duration and delay become 0 and the loop count 1.
    // The tween therefore finishes in the first frame.
    Tween t = Value(0.0f, 1.0f, -2.0f, Set()).SetDelay(std::nanf("")).SetLoops(0);
    EXPECT_TRUE(log.Contains("Tween: duration -2.000000 is invalid; using 0")) << log.Text();
    EXPECT_TRUE(log.Contains("Tween: delay nan is invalid; using 0")) << log.Text();
    EXPECT_TRUE(log.Contains("Tween: loop count 0 is invalid; using 1")) << log.Text();
    app.runFrames(1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(t.isActive());

    // A zero-length pass cannot loop forever: it runs once.
    Tween forever = Value(0.0f, 2.0f, 0.0f, Set()).SetLoops(INFINITE_LOOPS);
    // One frame is enough; a tween that kept repeating passes of no length would never let this
    // frame end.
    app.runFrames(1);
    EXPECT_EQ(value, 2.0f);
    EXPECT_FALSE(forever.isActive());
}

TEST_F(TweenTest, AnExceptionInACallbackIsLoggedAndOtherTweensGoOn) {
    Value(0.0f, 1.0f, 0.1f, [](float) {}).OnComplete([] { throw std::runtime_error("boom"); });
    // Made after the throwing tween and lasting longer, so it must survive the frame in which the
    // exception occurs, frame 6, and reach its end at frame 30.
    Value(0.0f, 1.0f, 0.5f, Set());
    app.runFrames(40);
    EXPECT_TRUE(log.Contains("Tween: a callback threw: boom; the tween is killed")) << log.Text();
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(app.tweens().activeCount(), 0);
}

TEST(TweenHandleTest, AHandleFromAnEarlierAppNamesNothingInTheNext) {
    Tween old;
    {
        app::App first;
        // The first tween of its app, just as fresh is in the second. A handle that held merely a
        // position would match both.
        old = Value(0.0f, 1.0f, 10.0f, [](float) {});
        EXPECT_TRUE(old.isActive());
    }
    // The first app is gone by the end of the block above, so the two do not exist at the same
    // time.
    app::App second;
    Tween fresh = Value(0.0f, 1.0f, 10.0f, [](float) {});
    EXPECT_FALSE(old.isActive());
    // Must do nothing: the old handle may not reach the new app's tween.
    old.Kill();
    EXPECT_TRUE(fresh.isActive());
}

}  // namespace
}  // namespace engine::tween
