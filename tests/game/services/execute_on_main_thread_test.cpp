// Work queued from other threads runs on the main thread, in order, in the next drain.

#include "game/services/execute_on_main_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/test_fixture.h"

namespace game::services {
namespace {

using engine::scene::Ref;

// Each test here works on one ExecuteOnMainThread component, which sets itself as the static
// RunOnMainThread when it is added. Actions are enqueued first and then app.runFrames plays the
// frames that drain them, so a test can tell what had run before a frame from what ran in it. The
// fixture notes its own thread id because the thread that calls runFrames is the one the actions
// must run on. The last test has no fixture, since it must create and end its own App objects.
class ExecuteOnMainThreadTest : public engine::test::EngineTest {
  protected:
    ExecuteOnMainThreadTest() {
        Make("main thread")->AddComponent<ExecuteOnMainThread>();
        mainThread = std::this_thread::get_id();
    }
    ExecuteOnMainThread& queue() { return *ExecuteOnMainThread::RunOnMainThread; }
    std::thread::id mainThread;
};

TEST_F(ExecuteOnMainThreadTest, ActionsFromAWorkerRunInOrderOnTheMainThreadInTheNextDrain) {
    std::vector<std::string> ran;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        queue().Enqueue([&] {
            ran.push_back("first");
            threads.push_back(std::this_thread::get_id());
        });
        queue().Enqueue(nullptr);  // ignored
        queue().Enqueue([&] {
            ran.push_back("second");
            threads.push_back(std::this_thread::get_id());
        });
    });
    // Joining first makes sure all three Enqueue calls have happened before the check and the
    // frame; otherwise the frame could drain an empty queue.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the next frame";
    app.runFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>{mainThread, mainThread}));
}

TEST_F(ExecuteOnMainThreadTest, AnActionQueuedByAnActionRunsInTheSameDrain) {
    // No frame has the number -1, so this value left in place means the inner action did not run.
    int frameOfInner = -1;
    queue().Enqueue([&] {
        queue().Enqueue([&] { frameOfInner = static_cast<int>(engine::core::Time::frameCount()); });
    });
    app.runFrames(1);
    EXPECT_EQ(frameOfInner, 1);
}

TEST_F(ExecuteOnMainThreadTest, AThrowingActionIsLoggedAndTheNextStillRuns) {
    bool nextRan = false;
    queue().Enqueue([] { throw std::runtime_error("callback failed"); });
    queue().Enqueue([&] { nextRan = true; });
    app.runFrames(1);
    EXPECT_TRUE(nextRan);
    EXPECT_TRUE(log.Contains("ExecuteOnMainThread action threw: callback failed")) << log.Text();
}

TEST_F(ExecuteOnMainThreadTest, ASecondInstanceDestroysItselfAndTheFirstSurvivesSceneLoads) {
    ExecuteOnMainThread* first = ExecuteOnMainThread::RunOnMainThread;
    // Held through a Ref because the object goes away during the next frame; Get() then gives null
    // where a raw pointer would dangle.
    Ref<engine::scene::Object> second = Make("again");
    second->AddComponent<ExecuteOnMainThread>();
    app.runFrames(1);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(ExecuteOnMainThread::RunOnMainThread, first);

    engine::scene::SceneManager::RegisterScene("next", [] {});
    engine::scene::SceneManager::LoadScene("next");
    app.runFrames(1);
    EXPECT_EQ(ExecuteOnMainThread::RunOnMainThread, first);
    bool ran = false;
    queue().Enqueue([&] { ran = true; });
    app.runFrames(1);
    EXPECT_TRUE(ran);
}

TEST(ExecuteOnMainThreadLifetimeTest, TheInstanceAndItsQueueEndWithTheApp) {
    {
        engine::app::App app;
        engine::scene::CreateObject("main thread")->AddComponent<ExecuteOnMainThread>();
        // No frame runs in this app, so the action is still queued when the app ends. If it
        // outlived the app, the drain below would run it and FAIL would report it.
        ExecuteOnMainThread::RunOnMainThread->Enqueue([] { FAIL() << "ran in a later app"; });
    }
    EXPECT_EQ(ExecuteOnMainThread::RunOnMainThread, nullptr);
    engine::app::App app;
    engine::scene::CreateObject("main thread")->AddComponent<ExecuteOnMainThread>();
    app.runFrames(1);
}

}  // namespace
}  // namespace game::services
