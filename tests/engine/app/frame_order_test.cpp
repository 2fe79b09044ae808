// The order of one frame is a contract other modules build on (physics contacts before
// Update, cameras in LateUpdate, then tweens, animators and animation hooks); this checks it over frames with one and
// with two fixed steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/tween/tweens.h"
#include "tests/engine/test_fixture.h"

namespace engine {
namespace {

using routine::EndOfFrame;
using routine::FixedStep;
using routine::NextFrame;
using routine::Routine;
using test::EventLog;

// Writes what happens in a frame to one EventLog and compares the result with a full expected
// list. Recorder logs its component callbacks and three routines, RecordingStepper logs physics
// steps, and hooks, a tween and an animator add their own lines; the log puts the frame number in
// front. Other tests check that the frame survives exceptions, that a hook can remove itself and
// that focus and pause changes are passed on. The last builds two apps in turn to check that the
// first leaves nothing behind.
class Recorder : public scene::Component {
  public:
    explicit Recorder(EventLog& log) : events(log) {}

  protected:
    void Awake() override { events.Add("Awake"); }
    void OnEnable() override { events.Add("OnEnable"); }
    // Starts one endless routine per kind of wait, so the log shows at which point of the frame
    // each kind resumes.
    void Start() override {
        events.Add("Start");
        StartRoutine(Loop<FixedStep>("routine FixedStep"));
        StartRoutine(Loop<NextFrame>("routine NextFrame"));
        StartRoutine(Loop<EndOfFrame>("routine EndOfFrame"));
    }
    void FixedUpdate() override { events.Add("FixedUpdate"); }
    void Update() override {
        events.Add("Update");
        if (core::Time::frameCount() == 3)
            scene::Destroy(&gameObject());
    }
    void LateUpdate() override { events.Add("LateUpdate"); }
    void OnDisable() override { events.Add("OnDisable"); }
    void OnDestroy() override { events.Add("OnDestroy"); }

  private:
    // The label is taken by value because a coroutine keeps its parameters across suspensions; a
    // reference to the temporary made in Start would dangle.
    template <class Wait>
    Routine Loop(std::string label) {
        // Waiting comes before logging, so Start adds no routine lines itself. The loop has no end
        // of its own: it stops with the object that started it.
        for (;;) {
            co_await Wait{};
            events.Add(label);
        }
    }
    EventLog& events;
};

class RecordingStepper : public app::PhysicsStepper {
  public:
    explicit RecordingStepper(EventLog& log) : events(log) {}
    void Step(float dt) override {
        events.Add("Physics");
        steps.push_back(dt);
    }
    std::vector<float> steps;

  private:
    EventLog& events;
};

class FrameOrderTest : public test::EngineTest {};

TEST_F(FrameOrderTest, EveryStepRunsInItsPlaceAndDestroyEndsTheFrame) {
    EventLog events;
    RecordingStepper physics(events);
    app.SetPhysics(&physics);
    app.SetInputPoll([&] { events.Add("Input"); });
    app.AddFrameHook([&] { events.Add("Service"); });
    app.AddAnimationHook([&] { events.Add("Animation"); });
    app.SetRender([&] { events.Add("Render"); });
    // A tween and an animator that note each value they write.
    tween::Value(0.0f, 1.0f, 10.0f, [&](float) { events.Add("Tween"); });
    // The clip loops and the tween lasts 10 s, so both still write in frame 4, after the recorder
    // is gone.
    auto controller = std::make_shared<anim::AnimatorController>(anim::AnimatorController::FromJson(
        R"({"clips": [{"name": "c", "loop": true, "curves": {"v": "0,0; 1,1"}}],
            "states": [{"name": "S", "clip": "c"}]})",
        "frame order"));
    auto* animator = Make("animated")->AddComponent<anim::Animator>(controller);
    animator->Bind("v", [&](float) { events.Add("Animator"); });
    // 1/60 s frames with 0.01 s steps: one step in the first frame, two in the second.
    core::Time::SetFixedDeltaTime(0.01f);

    // Made last yet logged first: Awake and OnEnable run during AddComponent, before the first
    // frame, hence the 0. Start waits for frame 1.
    Make("recorder")->AddComponent<Recorder>(events);
    app.runFrames(4);

    // After the four frames game time has covered 1, 3, 5 and 6 whole steps of 0.01 s, so the
    // frames hold 1, 2, 2 and 1 steps. The NextFrame routine first shows in frame 2, as it began
    // waiting in frame 1. Frame 4 has Physics without FixedUpdate, since the stepper is set on the
    // app and does not go with the destroyed object.
    std::vector<std::string> expected = {
        "0 Awake",
        "0 OnEnable",
        "1 Input",
        "1 Service",
        "1 Start",
        "1 FixedUpdate",
        "1 Physics",
        "1 routine FixedStep",
        "1 Update",
        "1 LateUpdate",
        "1 Tween",
        "1 Animator",
        "1 Animation",
        "1 Render",
        "1 routine EndOfFrame",
        "2 Input",
        "2 Service",
        "2 FixedUpdate",
        "2 Physics",
        "2 routine FixedStep",
        "2 FixedUpdate",
        "2 Physics",
        "2 routine FixedStep",
        "2 Update",
        "2 routine NextFrame",
        "2 LateUpdate",
        "2 Tween",
        "2 Animator",
        "2 Animation",
        "2 Render",
        "2 routine EndOfFrame",
        "3 Input",
        "3 Service",
        "3 FixedUpdate",
        "3 Physics",
        "3 routine FixedStep",
        "3 FixedUpdate",
        "3 Physics",
        "3 routine FixedStep",
        // Destroyed here: no more calls nor routines, then the teardown at the frame's end.
        "3 Update",
        "3 Tween",
        "3 Animator",
        "3 Animation",
        "3 Render",
        "3 OnDisable",
        "3 OnDestroy",
        "4 Input",
        "4 Service",
        "4 Physics",
        "4 Tween",
        "4 Animator",
        "4 Animation",
        "4 Render",
    };
    EXPECT_EQ(events.Events(), expected);
    EXPECT_EQ(physics.steps, std::vector<float>(6, 0.01f));
    EXPECT_EQ(app.routines().runningCount(), 0);
}

TEST_F(FrameOrderTest, ExceptionsFromHooksAndComponentsAreLoggedAndTheFrameGoesOn) {
    struct Thrower : scene::Component {
        void Update() override { throw std::runtime_error("update broke"); }
    };
    struct Counter : scene::Component {
        int updates = 0;
        void Update() override { updates++; }
    };
    // The input poll comes first in a frame, so an exception that escaped it would cost the
    // components their Update.
    app.SetInputPoll([] { throw std::runtime_error("no input device"); });
    Make("bad")->AddComponent<Thrower>();
    Counter* counter = Make("good")->AddComponent<Counter>();

    app.runFrames(2);

    EXPECT_EQ(counter->updates, 2);
    EXPECT_EQ(log.Count("Input poll threw: no input device"), 2) << log.Text();
    EXPECT_EQ(log.Count("Thrower.Update threw on 'bad': update broke"), 2) << log.Text();
}

TEST_F(FrameOrderTest, HooksCanBeRemovedAlsoFromInsideThemselves) {
    int calls = 0;
    app::App::HookId id = 0;
    // id is captured by reference because AddFrameHook returns it after the lambda has been made;
    // the lambda reads it once a frame runs, when it has been assigned.
    id = app.AddFrameHook([&] {
        calls++;
        app.RemoveFrameHook(id);
    });
    app.runFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameOrderTest, FocusAndPauseReachEnabledComponentsOnChange) {
    struct Listener : scene::Component {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    };
    Listener* on = Make("on")->AddComponent<Listener>();
    Listener* off = Make("off")->AddComponent<Listener>();
    off->SetEnabled(false);

    app.SetFocus(false);
    app.SetFocus(false);  // no change, no call
    app.SetPaused(true);
    app.SetPaused(false);
    app.SetFocus(true);

    EXPECT_EQ(on->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(off->seen.empty());
}

// The single-instance pattern of game components: set on wake, cleared on destroy.
struct Single : scene::Component {
    // Static, so it outlives the App; without the reset in OnDestroy it would still point at a
    // dead component when the next App starts.
    static inline Single* instance = nullptr;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        // A later instance may have taken the pointer over, and the older one's destruction must
        // not clear it.
        if (instance == this)
            instance = nullptr;
    }
};

TEST(AppLifetimeTest, EachAppStartsFromACleanWorldAndClock) {
    scene::Ref<scene::Object> fromFirstApp;
    {
        app::App first;
        scene::Object* o = scene::CreateObject("kept");
        o->AddComponent<Single>();
        scene::DontDestroyOnLoad(o);
        fromFirstApp = o;
        // Leaves a changed scale and ten frames behind, so a clock that was not reset would show
        // in the last checks.
        core::Time::SetTimeScale(2.0f);
        first.runFrames(10);
        EXPECT_EQ(app::App::Current(), &first);
        EXPECT_NE(Single::instance, nullptr);
    }
    EXPECT_EQ(app::App::Current(), nullptr);
    EXPECT_EQ(scene::World::Current(), nullptr);
    EXPECT_EQ(Single::instance, nullptr) << "objects kept through loads still die with the app";

    app::App second;
    // The new world reuses slot ids; the revision keeps an old handle from matching.
    scene::Object* fresh = scene::CreateObject("fresh");
    EXPECT_EQ(fromFirstApp.id, scene::Ref<scene::Object>(fresh).id);
    EXPECT_EQ(fromFirstApp.Get(), nullptr);
    // The one object is "fresh": being kept through loads does not move an object into the next
    // app's world.
    EXPECT_EQ(second.world().objectCount(), 1);
    EXPECT_EQ(core::Time::frameCount(), 0);
    EXPECT_EQ(core::Time::timeScale(), 1.0f);
    EXPECT_EQ(core::Time::time(), 0.0f);
}

}  // namespace
}  // namespace engine
