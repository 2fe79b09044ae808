// One frame of the flip view at 1080x1920 on the headless window, at the highest and the
// lowest settings, and at each graphics level (its screen effects): the coin in flight with
// its trail and the wind streaks of a gust, the table, the contact shadow and the room, seen
// through the coin camera.
//
// BM_Level draws each graphics level at the highest setting and reports the screen effects'
// full-screen passes and the pixels they write, with the finished frame's time (glFinish)
// on this machine's GL. --shots DIR writes each level's picture of the same moment to
// DIR/level<N>_flight.png first.
//
// BM_BuildFrame times our scene walk alone: reading the coin, camera, trail and wind into a
// render frame (the trail and particle meshes rebuilt). BM_OwnCpu adds Render(): our code
// walking the items plus the GL calls it makes, as CPU time of the calling thread with the
// driver's rasterising threads left out; our own code per frame, the figure to keep under
// 2 ms, is that less the driver's work on the calling thread. Under Mesa's software driver
// (llvmpipe) the calling thread also shades the vertices and sets up the triangles, which a
// GPU does itself: a profile of BM_OwnCpu shows nearly all of its calling-thread time in the
// driver (perf record, then perf report --comm game_render_ben --sort dso).
// BM_FullFrame waits for the finished picture (glFinish), so its rate is the frames per
// second this machine's GL reaches. Each timed frame of BM_OwnCpu starts from an idle GPU so
// queued work from earlier frames does not bleed into it.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/png_file.h"
#include "game/flip/camera_tracker.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_template.h"
#include "game/flip/coin_trail.h"
#include "game/tuning/tuning.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/graphics/graphics_detect.h"

using namespace engine;

namespace {

constexpr glm::ivec2 VIEWPORT{1080, 1920};
// Samples per pixel at the two settings, as the game makes its renderer.
constexpr int MSAA_HIGHEST = 4;
constexpr int MSAA_LOWEST = 0;

// One setting's renderer and look.
struct Setting {
    std::unique_ptr<render::GlRenderer> renderer;
    std::unique_ptr<game::graphics::FlipViewRenderer> view;
};

// The graphics levels as authored, lowest first.
const std::vector<game::graphics::GraphicsLevel>& Levels() {
    static const auto levels = game::graphics::GraphicsDetect::AuthoredLevels();
    return levels;
}

// The scene both settings draw: a coin thrown up and turning, followed by the camera rig,
// leaving its trail, while a gust's streaks blow across. Members go in the reverse order:
// the renderers while the context lives, the objects while their physics world lives.
struct Scene {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<physics::PhysicsScene> physics;
    std::unique_ptr<app::App> app;
    std::unique_ptr<Setting> settings[2];
    std::vector<std::unique_ptr<Setting>> levels;

    bool Open() {
        core::SetLogLevel(core::LogLevel::WARNING);
        platform::WindowSettings settings;
        settings.headless = true;
        settings.width = VIEWPORT.x;
        settings.height = VIEWPORT.y;
        settings.vsync = false;
        window = platform::Window::Create(settings);
        if (!window)
            return false;
        physics = std::make_unique<physics::PhysicsScene>();
        app = std::make_unique<app::App>();
        app->SetPhysics(physics.get());

        game::tuning::Tuning cameraTuning;
        cameraTuning.Load(game::flip::CoinCamera::TUNING_FILE);
        game::flip::CoinCamera* camera = game::flip::CreateCameraRig(cameraTuning);
        scene::Object* coin = game::flip::CreateCoinBody(
            game::flip::CoinBodyTuning::Load(), {0.0f, 0.044f, 0.0f},
            glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        if (!camera || !coin)
            return false;
        camera->coin = coin;
        game::flip::CameraTracker::instance->target = coin;
        game::flip::CoinTrail* trail = game::flip::CreateCoinTrail();
        trail->coinTransform = coin;
        auto* body = coin->GetComponent<physics::Rigidbody>();
        trail->coinRB = body;
        // A strong throw: up, a little toward the camera, spinning end over end.
        app->runFrames(30);
        body->SetVelocity({0.3f, 7.5f, -0.5f});
        body->SetAngularVelocity({25.0f, 3.0f, 0.0f});
        app->runFrames(20);
        return true;
    }
};

// A gust across the coin with its streaks grown to their steady number (about a second of
// emission); frames built after it keep them alive for a while.
void Gust(Setting& setting) {
    setting.view->StartWind({-2.4f, 0.37f, 0.3f}, {1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 40; ++i) setting.view->BuildFrame(VIEWPORT);
}

// Every this many timed frames the gust is started again (untimed), so every frame measured
// has its streaks.
constexpr int GUST_EVERY = 50;

Scene* GetScene() {
    static std::unique_ptr<Scene> scene = [] {
        auto s = std::make_unique<Scene>();
        return s->Open() ? std::move(s) : std::unique_ptr<Scene>();
    }();
    return scene.get();
}

Setting* GetSetting(bool highest) {
    Scene* scene = GetScene();
    if (!scene)
        return nullptr;
    std::unique_ptr<Setting>& setting = scene->settings[highest ? 1 : 0];
    if (setting)
        return setting.get();
    setting = std::make_unique<Setting>();
    setting->renderer = render::GlRenderer::Create({highest ? MSAA_HIGHEST : MSAA_LOWEST});
    if (!setting->renderer) {
        setting.reset();
        return nullptr;
    }
    const game::graphics::FlipViewQuality quality = highest
                                                        ? game::graphics::FlipViewQuality::Highest()
                                                        : game::graphics::FlipViewQuality::Lowest();
    setting->view = std::make_unique<game::graphics::FlipViewRenderer>(quality);
    setting->view->ShowLooks(game::graphics::FlipViewRenderer::ReferenceLooks(quality));
    Gust(*setting);
    // The first frame uploads meshes and textures and prefilters the cubemap.
    setting->view->Render(*setting->renderer, VIEWPORT);
    setting->renderer->Finish();
    return setting.get();
}

// The highest setting showing the effects of graphics level index.
Setting* GetLevel(int index) {
    Scene* scene = GetScene();
    if (!scene || index < 0 || index >= int(Levels().size()))
        return nullptr;
    scene->levels.resize(Levels().size());
    std::unique_ptr<Setting>& setting = scene->levels[std::size_t(index)];
    if (setting)
        return setting.get();
    setting = std::make_unique<Setting>();
    setting->renderer = render::GlRenderer::Create({MSAA_HIGHEST});
    if (!setting->renderer) {
        setting.reset();
        return nullptr;
    }
    const auto quality = game::graphics::FlipViewQuality::Highest();
    setting->view = std::make_unique<game::graphics::FlipViewRenderer>(quality);
    setting->view->ShowLooks(game::graphics::FlipViewRenderer::ReferenceLooks(quality));
    setting->view->ShowEffects(game::graphics::GraphicsDetect::ProfileOf(
        Levels()[std::size_t(index)], game::graphics::GraphicsDetect::AuthoredProfiles()));
    Gust(*setting);
    setting->view->Render(*setting->renderer, VIEWPORT);
    setting->renderer->Finish();
    return setting.get();
}

void Describe(benchmark::State& state, Setting& setting) {
    const render::RenderStats& stats = setting.renderer->Stats();
    state.counters["items"] = stats.itemsSubmitted;
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = double(stats.triangles);
    state.counters["post_passes"] = stats.postPasses;
    state.counters["post_Mpx"] = double(stats.postPixels) / 1e6;
}

void BM_BuildFrame(benchmark::State& state) {
    Setting* setting = GetSetting(state.range(0) != 0);
    if (!setting) {
        state.SkipWithError("no GL context");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        if (++frames % GUST_EVERY == 0) {
            state.PauseTiming();
            Gust(*setting);
            state.ResumeTiming();
        }
        const render::RenderFrame& frame = setting->view->BuildFrame(VIEWPORT);
        benchmark::DoNotOptimize(frame.items.data());
    }
    state.counters["items"] = double(setting->view->BuildFrame(VIEWPORT).items.size());
    state.counters["streaks"] = double(setting->view->windParticleCount());
}

// Our CPU per frame of a setting: building the frame and issuing its GL calls, with the GPU
// idle at the start of each frame (its work waited for outside the timing).
void RenderOwnCpu(benchmark::State& state, Setting* setting) {
    if (!setting) {
        state.SkipWithError("no GL context");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++frames % GUST_EVERY == 0)
            Gust(*setting);
        setting->renderer->Finish();
        state.ResumeTiming();
        setting->view->Render(*setting->renderer, VIEWPORT);
    }
    setting->renderer->Finish();
    Describe(state, *setting);
}

void BM_OwnCpu(benchmark::State& state) { RenderOwnCpu(state, GetSetting(state.range(0) != 0)); }

// Whole frames of a setting, GPU included, with a gust now and then so the coin moves.
void RenderFrames(benchmark::State& state, Setting* setting) {
    if (!setting) {
        state.SkipWithError("no GL context");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        if (++frames % GUST_EVERY == 0) {
            state.PauseTiming();
            Gust(*setting);
            state.ResumeTiming();
        }
        setting->view->Render(*setting->renderer, VIEWPORT);
        setting->renderer->Finish();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    Describe(state, *setting);
}

void BM_FullFrame(benchmark::State& state) { RenderFrames(state, GetSetting(state.range(0) != 0)); }

void BM_Level(benchmark::State& state) { RenderFrames(state, GetLevel(int(state.range(0)))); }

// Our CPU per frame at each level.
void BM_LevelOwnCpu(benchmark::State& state) { RenderOwnCpu(state, GetLevel(int(state.range(0)))); }

void LevelArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgName("level");
    for (int i = 0; i < int(Levels().size()); ++i) bench->Arg(i);
}

// Argument 1: the highest setting; 0: the lowest.
BENCHMARK(BM_BuildFrame)->ArgName("highest")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OwnCpu)->ArgName("highest")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrame)
    ->ArgName("highest")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Level)->Apply(LevelArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelOwnCpu)->Apply(LevelArgs)->Unit(benchmark::kMicrosecond);

// Writes each level's picture of the scene to folder; false when it cannot.
bool WriteShots(const std::string& folder) {
    for (int i = 0; i < int(Levels().size()); ++i) {
        Setting* setting = GetLevel(i);
        if (!setting)
            return false;
        setting->view->Render(*setting->renderer, VIEWPORT);
        const std::optional<render::Image> pixels = setting->renderer->ReadPixels();
        const std::string path = folder + "/level" + std::to_string(i) + "_flight.png";
        if (!pixels || !render::PngFile::Save(path, *pixels))
            return false;
        core::LogWarning("game_render_bench: wrote " + path);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            if (!WriteShots(argv[++i]))
                return 1;
            continue;
        }
        rest.push_back(argv[i]);
    }
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
