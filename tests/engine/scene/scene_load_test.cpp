// Scene loads replace every object except those kept with DontDestroyOnLoad, at a safe
// point of the frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/test_fixture.h"

namespace engine {
namespace {

using scene::Component;
using scene::Object;
using scene::Ref;
using scene::SceneManager;

// Static so that it outlives the fixture's app, whose teardown still runs OnDestroy.
std::vector<std::string> names;

struct Tracked : Component {
    void OnDestroy() override { names.push_back(gameObject().name()); }
};

class SceneLoadTest : public test::EngineTest {
  protected:
    SceneLoadTest() {
        names.clear();
        SceneManager::RegisterScene(
            "menu", [] { scene::CreateObject("menu root")->AddComponent<Tracked>(); });
        SceneManager::RegisterScene("flip", [] {
            Object* root = scene::CreateObject("flip root");
            root->AddComponent<Tracked>();
            Object* coin = scene::CreateObject("coin", &root->transform());
            coin->AddComponent<Tracked>();
        });
    }
};

TEST_F(SceneLoadTest, LoadReplacesSceneObjectsAndKeepsDontDestroyOnLoadOnes) {
    Object* service = Make("service");
    service->AddComponent<Tracked>();
    Object* serviceChild = Make("service child");
    serviceChild->transform().SetParent(&service->transform());
    // Marking a child keeps its whole root.
    scene::DontDestroyOnLoad(serviceChild);
    Ref<Object> serviceRef = service;

    SceneManager::LoadScene("flip");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "") << "nothing happens before a safe point";
    app.runFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "flip");
    ASSERT_NE(app.world().Find("coin"), nullptr);
    Ref<Object> coin = app.world().Find("coin");

    SceneManager::LoadScene("menu");
    app.runFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "menu");
    EXPECT_EQ(coin.Get(), nullptr);
    EXPECT_NE(serviceRef.Get(), nullptr);
    EXPECT_NE(app.world().Find("menu root"), nullptr);
    EXPECT_EQ(app.world().objectCount(), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"flip root", "coin"}));
}

TEST_F(SceneLoadTest, ALoadAskedDuringAFrameHappensAfterItsDestroysAndNewObjectsStartNextFrame) {
    struct Loader : Component {
        int updates = 0;
        void Update() override {
            if (++updates == 1)
                SceneManager::LoadScene("flip");
        }
    };
    struct StartProbe : Component {
        int* starts = nullptr;
        void Start() override { (*starts)++; }
    };
    int starts = 0;
    SceneManager::RegisterScene(
        "probe", [&] { scene::CreateObject("p")->AddComponent<StartProbe>()->starts = &starts; });
    Ref<Loader> loader = Make("loader")->AddComponent<Loader>();
    app.runFrames(1);
    EXPECT_EQ(loader.Get(), nullptr) << "the old scene's objects went at the end of the frame";
    EXPECT_NE(app.world().Find("flip root"), nullptr);

    // Asked between frames: built at the start of the next frame, started in it.
    SceneManager::LoadScene("probe");
    app.runFrames(1);
    EXPECT_EQ(starts, 1);
}

TEST_F(SceneLoadTest, AnUnknownSceneIsALogLineAndTheSceneStays) {
    SceneManager::LoadScene("menu");
    app.runFrames(1);
    SceneManager::LoadScene("nowhere");
    app.runFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "menu");
    EXPECT_NE(app.world().Find("menu root"), nullptr);
    EXPECT_TRUE(log.Contains("LoadScene: no scene named 'nowhere'; staying in 'menu'"))
        << log.Text();
}

}  // namespace
}  // namespace engine
