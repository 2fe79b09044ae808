// Where each wait resumes, how routines nest, stop and die with their component, and that
// resuming allocates nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/test_fixture.h"
#include "tests/support/allocation_counter.h"


namespace engine {
namespace {

using routine::EndOfFrame;
using routine::FixedStep;
using routine::NextFrame;
using routine::RealSeconds;
using routine::Routine;
using routine::RoutineHandle;
using routine::Seconds;
using routine::Until;
using scene::Component;
using test::EventLog;

EventLog recorded;
bool untilFlag = false;

// Marks the phases of each frame in the log, so a resume can be placed between them.
class PhaseMarker : public Component {
  protected:
    void FixedUpdate() override { recorded.Add("FixedUpdate"); }
    void Update() override {
        recorded.Add("Update");
        if (core::Time::frameCount() == 5)
            untilFlag = true;
    }
    void LateUpdate() override { recorded.Add("LateUpdate"); }
};

// Counts its destructions, to show a stopped routine's locals are destroyed.
struct LocalProbe {
    int* destroyed;
    ~LocalProbe() { (*destroyed)++; }
};

Routine Child() {
    co_await NextFrame{};
    co_await NextFrame{};
}

struct WaitCase {
    const char* name;
    float timeScale;
    Routine (*make)();
    // The event just before the resume: "<frame> <phase>".
    const char* resumesAfter;
};

Routine WaitNextFrame() {
    co_await NextFrame{};
}
Routine WaitEndOfFrame() {
    co_await EndOfFrame{};
}
Routine WaitFixedStep() {
    co_await FixedStep{};
}
Routine WaitOneSecond() {
    co_await Seconds{1.0f};
}
Routine WaitZeroSeconds() {
    co_await Seconds{0.0f};
}
Routine WaitOneRealSecond() {
    co_await RealSeconds{1.0f};
}
Routine WaitUntilFlag() {
    co_await Until{[] { return untilFlag; }};
}
Routine WaitUntilAlreadyTrue() {
    co_await Until{[] { return true; }};
}
Routine WaitNested() {
    co_await Child();
}

// Starts the case's routine in its first Update and logs "resumed" when it ends.
class Starter : public Component {
  public:
    Routine (*make)() = nullptr;

  protected:
    void Update() override {
        if (core::Time::frameCount() == 1)
            StartRoutine(Run());
    }

  private:
    Routine Run() {
        co_await make();
        recorded.Add("resumed");
    }
};

class RoutineWaitTest : public test::EngineTest, public ::testing::WithParamInterface<WaitCase> {
  protected:
    RoutineWaitTest() {
        recorded.Clear();
        untilFlag = false;
        // 1/60 s frames and 0.02 s steps: the first step runs in frame 2.
        core::Time::SetFixedDeltaTime(0.02f);
    }
};

TEST_P(RoutineWaitTest, ResumesRightAfterItsPhase) {
    const WaitCase& c = GetParam();
    core::Time::SetTimeScale(c.timeScale);
    scene::Object* o = Make("probe");
    o->AddComponent<PhaseMarker>();
    o->AddComponent<Starter>()->make = c.make;
    app.runFrames(70);

    const auto& e = recorded.Events();
    int at = -1;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i].find("resumed") != std::string::npos)
            at = static_cast<int>(i);
    }
    ASSERT_GT(at, 0) << "never resumed";
    EXPECT_EQ(e[at - 1], c.resumesAfter);
    EXPECT_EQ(app.routines().runningCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(WaitCase{"NextFrame", 1.0f, WaitNextFrame, "2 Update"},
                      WaitCase{"EndOfFrameOfTheSameFrame", 1.0f, WaitEndOfFrame, "1 LateUpdate"},
                      WaitCase{"FixedStepAfterTheNextStep", 1.0f, WaitFixedStep, "2 FixedUpdate"},
                      // Started at 1/60 s, due at 61/60 s.
                      WaitCase{"SecondsAtScale1", 1.0f, WaitOneSecond, "61 Update"},
                      // 0.06 game seconds a frame: due at 1.06, reached in frame 18 after 17/60 =
                      // 0.283 real seconds, one frame after 1/3.6 = 0.278 s.
                      WaitCase{"SecondsAtScale3_6", 3.6f, WaitOneSecond, "18 Update"},
                      WaitCase{"ZeroSecondsWaitsAFrame", 1.0f, WaitZeroSeconds, "2 Update"},
                      WaitCase{"RealSecondsIgnoreTheScale", 3.6f, WaitOneRealSecond, "61 Update"},
                      WaitCase{"RealSecondsRunAtScale0", 0.0f, WaitOneRealSecond, "61 Update"},
                      WaitCase{"UntilTestedAfterUpdate", 1.0f, WaitUntilFlag, "5 Update"},
                      WaitCase{"UntilAlreadyTrueGoesOn", 1.0f, WaitUntilAlreadyTrue, "1 Update"},
                      WaitCase{"NestedRoutineTwoFrames", 1.0f, WaitNested, "3 Update"}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

class RoutineTest : public test::EngineTest {
  protected:
    struct Host : Component {};
    RoutineTest() { host = Make("host")->AddComponent<Host>(); }
    Host* host;
};

Routine CountFrames(int* frames, int* destroyed) {
    LocalProbe probe{destroyed};
    for (;;) {
        co_await NextFrame{};
        (*frames)++;
    }
}

Routine EndsAtOnce(int* ended) {
    (*ended)++;
    co_return;
}

Routine WaitsAFrameThenEnds(int* ended) {
    co_await NextFrame{};
    (*ended)++;
}

// Nested routines that end within the co_await go on in the same frame, however many there
// are in a row (the stack must not grow with each); those that wait resume the awaiting one
// when they end.
Routine AwaitsManyNested(int count, int waitEvery, int* ended, bool* finished) {
    for (int i = 0; i < count; ++i) {
        if (waitEvery > 0 && i % waitEvery == waitEvery - 1)
            co_await WaitsAFrameThenEnds(ended);
        else
            co_await EndsAtOnce(ended);
    }
    *finished = true;
}

TEST_F(RoutineTest, ManyNestedRoutinesInARowNeitherGrowTheStackNorLoseAFrame) {
    int ended = 0;
    bool finished = false;
    host->StartRoutine(AwaitsManyNested(200000, 0, &ended, &finished));
    EXPECT_TRUE(finished);
    EXPECT_EQ(ended, 200000);

    ended = 0;
    finished = false;
    host->StartRoutine(AwaitsManyNested(3000, 1000, &ended, &finished));
    EXPECT_EQ(ended, 999) << "the first stretch stops at the first nested routine that waits";
    app.runFrames(1);
    EXPECT_EQ(ended, 1999);
    app.runFrames(1);
    EXPECT_EQ(ended, 2999);
    EXPECT_FALSE(finished);
    app.runFrames(1);
    EXPECT_EQ(ended, 3000);
    EXPECT_TRUE(finished);
}

TEST_F(RoutineTest, StopRoutineEndsItAndDestroysItsLocals) {
    int frames = 0, destroyed = 0;
    RoutineHandle h = host->StartRoutine(CountFrames(&frames, &destroyed));
    app.runFrames(3);
    EXPECT_TRUE(host->IsRoutineRunning(h));
    host->StopRoutine(h);
    EXPECT_FALSE(host->IsRoutineRunning(h));
    EXPECT_EQ(destroyed, 1);
    app.runFrames(3);
    EXPECT_EQ(frames, 3);
    host->StopRoutine(h);  // stale handles are ignored
    host->StopRoutine({});
}

Routine HoldsAProbe(int* destroyed) {
    LocalProbe probe{destroyed};
    for (;;) co_await FixedStep{};
}

Routine AwaitsForever(int* destroyed) {
    LocalProbe probe{destroyed};
    co_await HoldsAProbe(destroyed);
}

TEST_F(RoutineTest, StoppingTheOuterRoutineDestroysTheNestedOneItAwaits) {
    int destroyed = 0;
    RoutineHandle h = host->StartRoutine(AwaitsForever(&destroyed));
    app.runFrames(3);
    EXPECT_EQ(destroyed, 0);
    host->StopRoutine(h);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RoutineTest, AComponentCannotStopAnotherComponentsRoutine) {
    Host* other = Make("other")->AddComponent<Host>();
    int frames = 0, destroyed = 0;
    RoutineHandle h = host->StartRoutine(CountFrames(&frames, &destroyed));
    other->StopRoutine(h);
    other->CancelInvoke(h);
    EXPECT_TRUE(host->IsRoutineRunning(h));
    EXPECT_FALSE(other->IsRoutineRunning(h));
    // The routine's locals point at this test's counters: end it before they go.
    host->StopRoutine(h);
}

struct OwnerEnd {
    const char* name;
    void (*end)(Component& owner);
};

class RoutineOwnerTest : public test::EngineTest, public ::testing::WithParamInterface<OwnerEnd> {};

TEST_P(RoutineOwnerTest, RoutinesStopWhenTheirOwnerStopsRunning) {
    struct Host : Component {};
    scene::Object* parent = Make("parent");
    scene::Object* o = Make("owner");
    o->transform().SetParent(&parent->transform());
    Host* owner = o->AddComponent<Host>();
    int frames = 0, destroyed = 0, invoked = 0;
    owner->StartRoutine(CountFrames(&frames, &destroyed));
    owner->Invoke([&] { invoked++; }, 0.5f);
    app.runFrames(2);
    GetParam().end(*owner);
    app.runFrames(60);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(invoked, 0);
    EXPECT_EQ(app.routines().runningCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RoutineOwnerTest,
    ::testing::Values(
        OwnerEnd{"Disabled", [](Component& c) { c.SetEnabled(false); }},
        OwnerEnd{"Destroyed", [](Component& c) { scene::Destroy(&c); }},
        OwnerEnd{"ObjectDestroyed", [](Component& c) { scene::Destroy(&c.gameObject()); }},
        OwnerEnd{"ObjectDeactivated", [](Component& c) { c.gameObject().SetActive(false); }},
        OwnerEnd{"ParentDeactivated",
                 [](Component& c) { c.transform().parent()->gameObject().SetActive(false); }}),
    [](const ::testing::TestParamInfo<OwnerEnd>& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, InvokeRunsOnceAfterItsDelayAndCancelInvokeStopsIt) {
    int kept = 0, cancelled = 0;
    host->Invoke([&] { kept++; }, 0.5f);
    RoutineHandle h = host->Invoke([&] { cancelled++; }, 0.5f);
    app.runFrames(29);
    EXPECT_EQ(kept, 0);
    host->CancelInvoke(h);
    app.runFrames(2);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(cancelled, 0);
    app.runFrames(60);
    EXPECT_EQ(kept, 1);
}

Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
}

Routine CatchesNested(bool* caught) {
    try {
        co_await Throws();
    } catch (const std::runtime_error&) {
        *caught = true;
    }
}

TEST_F(RoutineTest, ExceptionsReachTheAwaitingRoutineOrEndAsALogLine) {
    bool caught = false;
    host->StartRoutine(CatchesNested(&caught));
    host->StartRoutine(Throws());
    app.runFrames(2);
    EXPECT_TRUE(caught);
    EXPECT_EQ(log.Count("Routine threw: routine broke"), 1) << log.Text();
    EXPECT_EQ(app.routines().runningCount(), 0);
}

Routine StopsItself(Component* owner, RoutineHandle* self, int* after) {
    co_await NextFrame{};
    owner->StopRoutine(*self);
    // Runs on to its next wait, and ends there.
    (*after)++;
    co_await NextFrame{};
    (*after)++;
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndEndsAtItsNextWait) {
    RoutineHandle self;
    int after = 0;
    self = host->StartRoutine(StopsItself(host, &self, &after));
    app.runFrames(4);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(app.routines().runningCount(), 0);
}

// A wiring fault: a debug build stops at once with the fix; a release build refuses the
// routine and logs it.
TEST_F(RoutineTest, StartRoutineOnAnInactiveComponentAssertsWithTheFix) {
    host->SetEnabled(false);
    int frames = 0, destroyed = 0;
#ifdef NDEBUG
    RoutineHandle h = host->StartRoutine(CountFrames(&frames, &destroyed));
    EXPECT_FALSE(h);
    EXPECT_EQ(app.routines().runningCount(), 0);
    app.runFrames(2);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(log.Contains("StartRoutine refused")) << log.Text();
    EXPECT_TRUE(log.Contains("check isActiveAndEnabled() first")) << log.Text();
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(host->StartRoutine(CountFrames(&frames, &destroyed)),
                 "StartRoutine refused.*not active and enabled.*check isActiveAndEnabled\\(\\) "
                 "first");
#endif
}

Routine Forever() {
    for (;;) {
        co_await NextFrame{};
        co_await FixedStep{};
        co_await EndOfFrame{};
        co_await Seconds{0.01f};
        co_await Until{[] { return true; }};
    }
}

TEST_F(RoutineTest, ResumingAllocatesNothing) {
    core::Time::SetFixedDeltaTime(0.005f);
    ::test::StartCountingAllocations();
    for (int i = 0; i < 200; ++i) host->StartRoutine(Forever());
    EXPECT_GE(::test::StopCountingAllocations(), 200) << "the counter sees coroutine frames";
    // Let the wait lists grow to their working size first.
    app.runFrames(10);
    ::test::StartCountingAllocations();
    app.runFrames(60);
    EXPECT_EQ(::test::StopCountingAllocations(), 0);
    EXPECT_EQ(app.routines().runningCount(), 200);
}

}  // namespace
}  // namespace engine
