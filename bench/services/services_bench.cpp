// What the analytics outbox costs the game: recording one event (its JSON and one committed
// row), and the main thread's part of a batch send, which ends when the request is handed
// to the HTTP client's worker (the network itself runs there). The collector is a real
// local HTTP server. The counters report events per second and bytes per stored event.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/app/app.h"
#include "engine/scene/scene.h"
#include "game/services/analytics_manager.h"
#include "game/services/analytics_uploader.h"
#include "game/services/execute_on_main_thread.h"
#include "tests/support/local_http_server.h"

namespace {

using game::services::AnalyticsEvent;
using game::services::AnalyticsUploader;

// The heaviest event of the catalogue, with the user properties it carries.
const AnalyticsEvent flipEnded = {"FlipEnded",
                                  {{"result", "HEADS"},
                                   {"coinID", "usa_washington_quarter"},
                                   {"envName", "env.room"},
                                   {"floorName", "floor.wood"},
                                   {"flipType", "SWIPE"},
                                   {"strength", "0.734512"},
                                   {"angle", "-3.25"},
                                   {"windBlew", "False"},
                                   {"FrameRate", "59.8"},
                                   {"GraphicsLevel", "2"},
                                   {"DeviceModel", "desktop"}}};
const std::map<std::string, std::string> userProperties = {
    {"totalFlips", "1234"}, {"totalPlayTime", "5321.25"}, {"totalIdleTime", "812.5"}};

std::filesystem::path Folder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_RecordEvent(benchmark::State& state) {
    const auto folder = Folder("tossmere-bench-outbox");
    AnalyticsUploader::Options options;
    options.maxRecords = 1000000;
    AnalyticsUploader uploader((folder / "outbox.db").string(), options, nullptr);
    for (auto _ : state) uploader.Record(flipEnded, userProperties);
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes_per_event"] =
        static_cast<double>(uploader.Box().FileBytes()) / static_cast<double>(uploader.Pending());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordEvent)->Unit(benchmark::kMicrosecond);

// One frame's Update that starts a batch of 50: peek, build the body, hand it over.
void BM_BatchHandOver(benchmark::State& state) {
    const auto folder = Folder("tossmere-bench-send");
    engine::app::App app;
    engine::scene::CreateObject("main thread")->AddComponent<game::services::ExecuteOnMainThread>();
    test::LocalHttpServer server;
    AnalyticsUploader::Options options;
    options.host = server.Url();
    options.key = "phc_bench";
    options.batchSize = 50;
    AnalyticsUploader uploader((folder / "outbox.db").string(), options, engine::net::MakeHttpClient());
    double now = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 50; ++i) uploader.Record(flipEnded, userProperties);
        state.ResumeTiming();
        uploader.Update(now, true);
        state.PauseTiming();
        while (uploader.InFlight()) {
            app.runFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        now += 1.0;
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BatchHandOver)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
