// When each lifecycle call happens: at creation, in the first frame, on enable/disable and
// activation, on deferred destroy; and that handles turn null once their target is gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/single_instance.h"
#include "tests/engine/test_fixture.h"

namespace engine {
namespace {

using scene::Component;
using scene::Object;
using scene::Ref;
using test::EventLog;

// Static so that it outlives the fixture's app, whose teardown still records OnDestroy.
EventLog recorded;
EventLog* const events = &recorded;

// Records every call with its object's name, so several objects share one ordered log.
class Recorder : public Component {
  protected:
    void Add(const char* what) { events->Add(gameObject().name() + " " + what); }
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
};

// Creates a child object with a Recorder during its first Update.
class Spawner : public Recorder {
  public:
    Ref<Object> spawned;

  protected:
    void Update() override {
        Recorder::Update();
        if (!spawned) {
            Object* o = scene::CreateObject("spawned");
            o->AddComponent<Recorder>();
            spawned = o;
        }
    }
};

class LifecycleTest : public test::EngineTest {
  protected:
    LifecycleTest() {
        recorded.Clear();
        // No fixed steps in these tests, to keep the logs short.
        core::Time::SetFixedDeltaTime(1.0f);
    }
    std::vector<std::string> Drain() {
        auto e = recorded.Events();
        recorded.Clear();
        return e;
    }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtOnceStartInTheNextFrameBeforeUpdate) {
    Make("a")->AddComponent<Recorder>();
    EXPECT_EQ(Drain(), (Events{"0 a Awake", "0 a OnEnable"}));
    app.runFrames(2);
    EXPECT_EQ(Drain(), (Events{"1 a Start", "1 a Update", "1 a LateUpdate", "2 a Update",
                               "2 a LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartOnTheNextFrame) {
    Make("spawner")->AddComponent<Spawner>();
    app.runFrames(2);
    EXPECT_EQ(Drain(),
              (Events{"0 spawner Awake", "0 spawner OnEnable", "1 spawner Start",
                      "1 spawner Update", "1 spawned Awake", "1 spawned OnEnable",
                      "1 spawner LateUpdate", "2 spawned Start", "2 spawner Update",
                      "2 spawned Update", "2 spawner LateUpdate", "2 spawned LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsThenTurnNull) {
    struct SelfDestruct : Recorder {
        void Update() override {
            Recorder::Update();
            scene::Destroy(&gameObject());
            // Still there until the frame ends, but marked.
            EXPECT_TRUE(gameObject().isDestroyed());
        }
    };
    Object* parent = Make("parent");
    Object* child = Make("child");
    child->transform().SetParent(&parent->transform());
    parent->AddComponent<SelfDestruct>();
    Recorder* childRecorder = child->AddComponent<Recorder>();
    Ref<Object> parentRef = parent;
    Ref<Recorder> childRef = childRecorder;
    app.runFrames(1);
    Drain();

    EXPECT_EQ(parentRef.Get(), nullptr);
    EXPECT_EQ(childRef.Get(), nullptr) << "children go with their parent";
    EXPECT_EQ(app.world().objectCount(), 0);
    EXPECT_EQ(scene::FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DestroyedObjectsGetNoMoreCallsAndOnDisableRunsBeforeOnDestroy) {
    struct Killer : Component {
        // A Ref, not a pointer: it is kept across frames and its target goes away.
        Ref<Object> target;
        void Update() override { scene::Destroy(target.Get()); }
    };
    // The killer is created first, so it updates first and the victim never sees Update.
    Killer* killer = Make("killer")->AddComponent<Killer>();
    Object* victim = Make("victim");
    victim->AddComponent<Recorder>();
    Object* child = Make("child");
    child->transform().SetParent(&victim->transform());
    child->AddComponent<Recorder>();
    killer->target = victim;
    Drain();
    app.runFrames(2);
    // Every OnDisable of the subtree before any OnDestroy; nothing in frame 2.
    EXPECT_EQ(Drain(), (Events{"1 victim Start", "1 child Start", "1 victim OnDisable",
                               "1 child OnDisable", "1 victim OnDestroy", "1 child OnDestroy"}));
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsCallsAndEnablingResumesThem) {
    Recorder* r = Make("a")->AddComponent<Recorder>();
    app.runFrames(1);
    Drain();
    r->SetEnabled(false);
    app.runFrames(1);
    r->SetEnabled(true);
    app.runFrames(1);
    EXPECT_EQ(Drain(), (Events{"1 a OnDisable", "2 a OnEnable", "3 a Update", "3 a LateUpdate"}));
}

TEST_F(LifecycleTest, ADisabledNewComponentStartsOnlyOnceItIsEnabled) {
    Recorder* r = Make("a")->AddComponent<Recorder>();
    r->SetEnabled(false);
    app.runFrames(2);
    r->SetEnabled(true);
    app.runFrames(1);
    EXPECT_EQ(Drain(), (Events{"0 a Awake", "0 a OnEnable", "0 a OnDisable", "2 a OnEnable",
                               "3 a Start", "3 a Update", "3 a LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndWakesLateComponentsOnActivation) {
    Object* parent = Make("parent");
    Object* child = Make("child");
    child->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    // On an inactive object a component waits for activation to wake.
    child->AddComponent<Recorder>();
    EXPECT_TRUE(Drain().empty());
    app.runFrames(1);
    EXPECT_TRUE(Drain().empty());

    parent->SetActive(true);
    app.runFrames(1);
    parent->SetActive(false);
    app.runFrames(1);
    EXPECT_EQ(Drain(), (Events{"1 child Awake", "1 child OnEnable", "2 child Start",
                               "2 child Update", "2 child LateUpdate", "2 child OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObject) {
    Object* o = Make("a");
    Recorder* r = o->AddComponent<Recorder>();
    struct Other : Component {};
    o->AddComponent<Other>();
    Ref<Recorder> ref = r;
    scene::Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr) << "a destroyed component is not found";
    EXPECT_NE(ref.Get(), nullptr) << "but it exists until the frame ends";
    app.runFrames(1);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_NE(o->GetComponent<Other>(), nullptr);
    EXPECT_EQ(o->allComponents().size(), 1u);
    EXPECT_EQ(Drain(), (Events{"0 a Awake", "0 a OnEnable", "1 a OnDisable", "1 a OnDestroy"}));
}

TEST_F(LifecycleTest, LookupsFindComponentsByTypeInChildrenAndInTheWorld) {
    struct Marker : Component {};
    struct Special : Marker {};
    Object* root = Make("root");
    Object* inactive = Make("inactive");
    Object* deep = Make("deep");
    inactive->transform().SetParent(&root->transform());
    deep->transform().SetParent(&root->transform());
    inactive->AddComponent<Special>();
    Special* deepSpecial = deep->AddComponent<Special>();
    inactive->SetActive(false);

    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), deepSpecial) << "inactive skipped";
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), inactive->GetComponent<Special>());
    EXPECT_EQ(scene::FindObjectOfType<Special>(), deepSpecial);
    EXPECT_EQ(deepSpecial->GetComponent<Marker>(), deepSpecial) << "derived types match";
    EXPECT_EQ(app.world().FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(app.world().Find("deep"), deep);
    EXPECT_EQ(deep->GetComponentInParent<Special>(), deepSpecial);
}

TEST_F(LifecycleTest, LookupsSeeComponentsAddedAndDestroyedSinceTheLastLookup) {
    struct Marker : Component {};
    struct Special : Marker {};
    struct Other : Component {};
    Object* o = Make("a");
    o->AddComponent<Other>();
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    Special* special = o->AddComponent<Special>();
    EXPECT_EQ(o->GetComponent<Marker>(), special) << "added after a lookup that found none";
    Marker* marker = o->AddComponent<Marker>();
    EXPECT_EQ(o->GetComponent<Marker>(), special) << "still the first of the type";
    EXPECT_EQ(o->GetComponent<Special>(), special);
    scene::Destroy(special);
    EXPECT_EQ(o->GetComponent<Marker>(), marker) << "destroyed in this frame";
    EXPECT_EQ(o->GetComponent<Special>(), nullptr);
    app.runFrames(1);
    EXPECT_EQ(o->GetComponent<Marker>(), marker) << "after the destroyed one was removed";
    scene::Destroy(marker);
    app.runFrames(1);
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    EXPECT_NE(o->GetComponent<Other>(), nullptr);
    Marker* again = o->AddComponent<Marker>();
    EXPECT_EQ(o->GetComponent<Marker>(), again);
}

// Phase methods overridden in each way a component may: in a base class, privately, and in
// a class template; and a component with none of them beside one that has them all.
class PrivatePhases : public Component {
    void Add(const char* what) { events->Add(gameObject().name() + " " + what); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
};
class InheritedPhases : public Recorder {};
template <class Tag>
class TemplatePhases : public Component {
  protected:
    void Update() override { events->Add(gameObject().name() + " Update"); }
};
struct TemplateTag {};
class NoPhases : public Component {};

TEST_F(LifecycleTest, EveryOverriddenPhaseMethodIsCalledHoweverItIsDeclared) {
    core::Time::SetFixedDeltaTime(app.frameTime());
    Make("none")->AddComponent<NoPhases>();
    Make("private")->AddComponent<PrivatePhases>();
    Make("inherited")->AddComponent<InheritedPhases>();
    Make("template")->AddComponent<TemplatePhases<TemplateTag>>();
    app.runFrames(1);
    Drain();
    app.runFrames(1);
    EXPECT_EQ(Drain(), (Events{"2 private FixedUpdate", "2 inherited FixedUpdate",
                               "2 private Update", "2 inherited Update", "2 template Update",
                               "2 private LateUpdate", "2 inherited LateUpdate"}));
}

TEST_F(LifecycleTest, ContactsReachEveryComponentOfAnActiveObjectEvenDisabledOnes) {
    struct Toucher : Component {
        std::vector<std::string> seen;
        void OnCollisionEnter(const scene::Collision& c) override {
            seen.push_back("enter " + c.other->name());
        }
        void OnCollisionStay(const scene::Collision& c) override { seen.push_back("stay"); }
        void OnCollisionExit(const scene::Collision& c) override {
            seen.push_back("exit");
            throw std::runtime_error("handler broke");
        }
    };
    Object* coin = Make("coin");
    Object* floor = Make("floor");
    Toucher* enabled = coin->AddComponent<Toucher>();
    Toucher* disabled = coin->AddComponent<Toucher>();
    disabled->SetEnabled(false);
    scene::Collision hit{floor, glm::vec3(0, -3, 0), glm::vec3(0), glm::vec3(0, 1, 0), 0.5f};

    scene::DispatchCollisionEnter(*coin, hit);
    scene::DispatchCollisionStay(*coin, hit);
    scene::DispatchCollisionExit(*coin, hit);
    coin->SetActive(false);
    scene::DispatchCollisionEnter(*coin, hit);

    Events expected{"enter floor", "stay", "exit"};
    EXPECT_EQ(enabled->seen, expected);
    EXPECT_EQ(disabled->seen, expected);
    EXPECT_EQ(log.Count("OnCollisionExit threw on 'coin': handler broke"), 2) << log.Text();
}

TEST_F(LifecycleTest, TemplatesCreateObjectsByNameAndUnknownNamesAreLogged) {
    scene::Templates::Register("coin", [] {
        Object* o = scene::CreateObject("coin");
        o->AddComponent<Recorder>();
        o->transform().SetLocalPosition({0, 1, 0});
        return o;
    });
    Object* table = Make("table");
    table->transform().SetPosition({5, 0, 0});

    Object* coin = scene::Templates::Instantiate("coin", &table->transform());
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->transform().parent(), &table->transform());
    EXPECT_EQ(coin->transform().position(), glm::vec3(5, 1, 0)) << "local placement kept";
    EXPECT_NE(coin->GetComponent<Recorder>(), nullptr);

    EXPECT_EQ(scene::Templates::Instantiate("nope"), nullptr);
    EXPECT_TRUE(log.Contains("Instantiate: no template named 'nope'"));
    scene::Templates::Register("broken", []() -> Object* { throw std::runtime_error("bad"); });
    EXPECT_EQ(scene::Templates::Instantiate("broken"), nullptr);
    EXPECT_TRUE(log.Contains("Template 'broken' threw: bad"));
}

// One-of-a-kind components are reachable while awake, already in their own Awake, and a
// newer one is not cleared when an older one goes.
class Solo : public scene::SingleInstance<Solo> {
  public:
    bool sawItselfInAwake = false;

  protected:
    void Awake() override { sawItselfInAwake = instance == this; }
};

TEST_F(LifecycleTest, SingleInstanceIsSetBeforeAwakeAndClearedOnlyByItsOwnDestroy) {
    Object* first = Make("first");
    Object* inactive = Make("inactive");
    inactive->SetActive(false);
    Solo* asleep = inactive->AddComponent<Solo>();
    EXPECT_EQ(Solo::instance, nullptr) << "a component that never woke is not the instance";

    Solo* one = first->AddComponent<Solo>();
    EXPECT_EQ(Solo::instance, one);
    EXPECT_TRUE(one->sawItselfInAwake);

    Solo* two = Make("second")->AddComponent<Solo>();
    EXPECT_EQ(Solo::instance, two);
    scene::Destroy(first);
    app.runFrames(1);
    EXPECT_EQ(Solo::instance, two) << "the older one's destruction cleared the newer one";

    scene::Destroy(two);
    app.runFrames(1);
    EXPECT_EQ(Solo::instance, nullptr);
    (void)asleep;
}

}  // namespace
}  // namespace engine
