#include "engine/assets/asset_streamer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace engine::assets {
namespace {

// Pumps until the streamer is idle (or a second of wall time passes, for a stuck worker).
void PumpUntilIdle(AssetStreamer& streamer, int* frames = nullptr) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int count = 0;
    while (!streamer.IsIdle() && std::chrono::steady_clock::now() < limit) {
        streamer.Pump(0.004);
        ++count;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (frames)
        *frames = count;
}

// A job that takes `slices` work slices and `uploads` upload slices, recording its order.
LoadJob Recorded(const std::string& name, std::vector<std::string>& order, int slices = 1,
                 int uploads = 1, bool fails = false) {
    auto left = std::make_shared<int>(slices);
    auto uploadsLeft = std::make_shared<int>(uploads);
    LoadJob job;
    job.name = name;
    job.work = [left, fails] {
        if (--*left > 0)
            return Step::MORE;
        return fails ? Step::FAILED : Step::DONE;
    };
    job.upload = [uploadsLeft] { return --*uploadsLeft > 0 ? Step::MORE : Step::DONE; };
    job.completed = [&order, name](LoadStatus status) {
        order.push_back(name + " " + LoadStatusName(status));
    };
    return job;
}

class AssetStreamerTest : public ::testing::TestWithParam<AssetStreamer::Mode> {
  protected:
    core::LogCapture log;
};

TEST_P(AssetStreamerTest, LoadsRunOneAtATimeAndWaitedForLoadsJumpTheBackgroundQueue) {
    AssetStreamer streamer(GetParam());
    std::vector<std::string> order;
    streamer.Load(Recorded("bg1", order));
    streamer.Load(Recorded("bg2", order));
    streamer.Load(Recorded("now1", order), LoadPriority::WAITED_FOR);
    streamer.Load(Recorded("now2", order), LoadPriority::WAITED_FOR);
    EXPECT_EQ(streamer.Status("bg2"), LoadStatus::QUEUED);
    PumpUntilIdle(streamer);
    EXPECT_EQ(order, (std::vector<std::string>{"now1 Succeeded", "now2 Succeeded",
                                               "bg1 Succeeded", "bg2 Succeeded"}));
}

TEST_P(AssetStreamerTest, AWaitedForLoadDoesNotInterruptTheLoadInFlight) {
    AssetStreamer streamer(GetParam());
    std::vector<std::string> order;
    streamer.Load(Recorded("bg1", order, 3, 3));
    streamer.Load(Recorded("bg2", order));
    streamer.Pump(0.0);  // bg1 starts
    EXPECT_EQ(streamer.Status("bg1"), LoadStatus::LOADING);
    streamer.Load(Recorded("now", order), LoadPriority::WAITED_FOR);
    PumpUntilIdle(streamer);
    EXPECT_EQ(order, (std::vector<std::string>{"bg1 Succeeded", "now Succeeded", "bg2 Succeeded"}));
}

TEST_P(AssetStreamerTest, AFailingOrThrowingLoadIsReportedAndTheNextGoesOn) {
    AssetStreamer streamer(GetParam());
    std::vector<std::string> order;
    streamer.Load(Recorded("broken", order, 2, 1, true));
    LoadJob throwing;
    throwing.name = "throws";
    throwing.work = []() -> Step { throw std::runtime_error("bad header"); };
    throwing.completed = [&order](LoadStatus s) { order.push_back(std::string("throws ") + LoadStatusName(s)); };
    streamer.Load(std::move(throwing));
    streamer.Load(Recorded("fine", order));
    PumpUntilIdle(streamer);
    EXPECT_EQ(order, (std::vector<std::string>{"broken Failed", "throws Failed", "fine Succeeded"}));
    EXPECT_EQ(streamer.Status("broken"), LoadStatus::FAILED);
    EXPECT_EQ(streamer.Status("fine"), LoadStatus::SUCCEEDED);
    EXPECT_EQ(streamer.Status("never queued"), LoadStatus::NONE);
    EXPECT_TRUE(log.Contains("asset throws: loading failed: bad header")) << log.Text();
}

TEST_P(AssetStreamerTest, UploadsRunOnTheMainThreadOneSliceAtLeastPerPump) {
    AssetStreamer streamer(GetParam());
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> uploadOffMain{false};
    int uploads = 0;
    LoadJob job;
    job.name = "sliced";
    job.work = [] { return Step::DONE; };
    job.upload = [&] {
        if (std::this_thread::get_id() != mainThread)
            uploadOffMain = true;
        return ++uploads < 5 ? Step::MORE : Step::DONE;
    };
    streamer.Load(std::move(job));
    // A zero budget still makes progress, one upload slice a pump.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (streamer.Status("sliced") != LoadStatus::UPLOADING &&
           std::chrono::steady_clock::now() < limit)
        streamer.Pump(0.0);
    const int before = uploads;
    streamer.Pump(0.0);
    EXPECT_EQ(uploads, before + 1);
    PumpUntilIdle(streamer);
    EXPECT_EQ(uploads, 5);
    EXPECT_FALSE(uploadOffMain);
}

std::string ModeName(const ::testing::TestParamInfo<AssetStreamer::Mode>& info) {
    return info.param == AssetStreamer::Mode::WORKER_THREAD ? "WorkerThread" : "MainThreadSlices";
}

INSTANTIATE_TEST_SUITE_P(BothModes, AssetStreamerTest,
                         ::testing::Values(AssetStreamer::Mode::WORKER_THREAD,
                                           AssetStreamer::Mode::MAIN_THREAD_SLICES),
                         ModeName);

TEST(AssetStreamerWorkerTest, WorkRunsOffTheMainThreadAndResultsArriveThroughTheGivenQueue) {
    AssetStreamer streamer(AssetStreamer::Mode::WORKER_THREAD);
    std::vector<std::function<void()>> posted;
    std::mutex lock;
    streamer.SetMainThreadDispatch([&](std::function<void()> action) {
        std::lock_guard guard(lock);
        posted.push_back(std::move(action));
    });
    std::atomic<bool> workOnMain{true};
    const std::thread::id mainThread = std::this_thread::get_id();
    bool completed = false;
    LoadJob job;
    job.name = "coin";
    job.work = [&] {
        workOnMain = std::this_thread::get_id() == mainThread;
        return Step::DONE;
    };
    job.completed = [&](LoadStatus) { completed = true; };
    streamer.Load(std::move(job));
    streamer.Pump(0.01);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        std::lock_guard guard(lock);
        if (!posted.empty() || std::chrono::steady_clock::now() > limit)
            break;
    }
    streamer.Pump(0.01);
    EXPECT_FALSE(completed) << "the result must wait for the main-thread queue";
    for (auto& action : posted)
        action();
    streamer.Pump(0.01);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(workOnMain);
}

}  // namespace
}  // namespace engine::assets
