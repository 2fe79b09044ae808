// One frame of the coin scene (two coins, the wooden floor, their blob shadows, the room's
// sky) at 1080x1920 offscreen on the headless window.
//
// BM_Submit times Render() alone: our code walking the items plus the GL calls it makes,
// with the driver's rasterising left queued. BM_SubmitAndFlush adds the glFlush that hands
// the frame to the driver. BM_FullFrame waits for the finished picture (glFinish), so its
// rate is the frames per second this machine's GL reaches. Each timed frame starts from an
// idle GPU so queued work from earlier frames does not bleed into it.
//
// BM_TableView draws the scene from the two heights the game's camera takes, into a target
// of a phone's size: just above the table (the opening rise, where the far table meets the
// horizon at a grazing angle) and at rest. A driver whose anisotropic filter walks a
// pixel's whole footprint makes the low view cost seconds. BM_FirstTableView adds what the
// first frame of a new renderer does: building the programs, uploading the meshes and
// textures and prefiltering the room.

#include <benchmark/benchmark.h>

#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/procedural/environment_generator.h"
#include "engine/render/procedural/floor_look.h"
#include "engine/render/render_texture.h"
#include "game/coin_art/coin_look.h"
#include "game/coin_art/metal_palette.h"

using namespace engine;

namespace {

struct Scene {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<render::GlRenderer> renderer;
    game::coin_art::CoinLook coin;
    render::FloorLook floor;
    std::shared_ptr<render::Material> shadow;
    render::RenderFrame frame;
};

Scene* GetScene() {
    static std::unique_ptr<Scene> scene = [] {
        core::SetLogLevel(core::LogLevel::WARNING);
        auto s = std::make_unique<Scene>();
        platform::WindowSettings settings;
        settings.headless = true;
        settings.width = 1080;
        settings.height = 1920;
        settings.vsync = false;
        s->window = platform::Window::Create(settings);
        if (!s->window)
            return std::unique_ptr<Scene>();
        s->renderer = render::GlRenderer::Create();
        if (!s->renderer)
            return std::unique_ptr<Scene>();
        game::coin_art::CoinMeshSettings coin;
        coin.reeds = 48;
        game::coin_art::CoinFaceDesign lettering;
        lettering.topLegend = "BENCH";
        lettering.bottomLegend = "2024";
        lettering.numeral = "1";
        s->coin = game::coin_art::CoinLook::Make(
            coin, game::coin_art::MetalPalette::BaseColor("cupronickel"), lettering, 512);
        render::WoodSettings wood;
        wood.size = 512;
        s->floor = render::FloorLook::MakeWood(400.0f, 10.0f, wood);
        s->shadow = render::BlobShadow::MakeMaterial(0.7f, 0.6f);
        auto room = render::EnvironmentGenerator::Room(128);
        render::RenderFrame& f = s->frame;
        f.viewportSize = {1080, 1920};
        f.environment.sky = room;
        f.environment.exposure = 0.6f;
        f.camera.position = {0.0f, 5.3f, -8.46f};
        f.camera.fieldOfView = 30.0f;
        f.camera.LookAt({0.0f, 0.3f, 0.2f});
        glm::mat4 flat = glm::rotate(glm::translate(glm::mat4(1.0f), {-0.7f, 0.044f, -0.35f}),
                                     glm::radians(-90.0f), glm::vec3(1, 0, 0));
        glm::mat4 edge = glm::translate(glm::mat4(1.0f), {0.75f, 0.61f, 0.75f});
        f.items = {{s->floor.mesh.get(), s->floor.material.get(), glm::mat4(1.0f)},
                   {s->coin.mesh.get(), s->coin.material.get(), flat},
                   {s->coin.mesh.get(), s->coin.material.get(), edge},
                   {render::BlobShadow::SharedQuad().get(), s->shadow.get(),
                    render::BlobShadow::Transform({-0.7f, 0.0f, -0.35f}, {0.68f, 0.68f}, 0.0f)},
                   {render::BlobShadow::SharedQuad().get(), s->shadow.get(),
                    render::BlobShadow::Transform({0.75f, 0.0f, 0.75f}, {0.64f, 0.2f}, 0.0f)}};
        // The first frame uploads meshes and textures and prefilters the cubemap.
        s->renderer->Render(f);
        s->renderer->Finish();
        return s;
    }();
    return scene.get();
}

void BM_Submit(benchmark::State& state) {
    Scene* scene = GetScene();
    if (!scene) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene->renderer->Finish();
        state.ResumeTiming();
        scene->renderer->Render(scene->frame);
    }
    scene->renderer->Finish();
    state.counters["draws"] = scene->renderer->Stats().drawCalls;
    state.counters["triangles"] = double(scene->renderer->Stats().triangles);
}

void BM_SubmitAndFlush(benchmark::State& state) {
    Scene* scene = GetScene();
    if (!scene) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene->renderer->Finish();
        state.ResumeTiming();
        scene->renderer->Render(scene->frame);
        scene->renderer->Flush();
    }
    scene->renderer->Finish();
}

void BM_FullFrame(benchmark::State& state) {
    Scene* scene = GetScene();
    if (!scene) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        scene->renderer->Render(scene->frame);
        scene->renderer->Finish();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullFrameBlurred(benchmark::State& state) {
    Scene* scene = GetScene();
    if (!scene) {
        state.SkipWithError("no GL context");
        return;
    }
    scene->frame.blur = {true, 1, 3.0f, 2};
    for (auto _ : state) {
        scene->renderer->Render(scene->frame);
        scene->renderer->Finish();
    }
    scene->frame.blur.enabled = false;
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Camera heights above the table, in hundredths of a unit: the opening rise and at rest.
constexpr int LOW_VIEW = 29;
constexpr int RESTING_VIEW = 194;

// The scene's frame seen from height above the table, 10 units from the coins, into target.
render::RenderFrame TableView(const Scene& scene, float height, render::RenderTexture& target) {
    render::RenderFrame frame = scene.frame;
    frame.target = &target;
    frame.viewportSize = {target.Width(), target.Height()};
    frame.camera.position = {0.0f, height, -10.0f};
    frame.camera.fieldOfView = 50.0f;
    frame.camera.LookAt({0.0f, 0.0f, 0.0f});
    return frame;
}

// Arguments: width, height, camera height in hundredths.
void BM_TableView(benchmark::State& state) {
    Scene* scene = GetScene();
    if (!scene) {
        state.SkipWithError("no GL context");
        return;
    }
    render::RenderTexture target(int(state.range(0)), int(state.range(1)));
    render::RenderFrame frame = TableView(*scene, float(state.range(2)) / 100.0f, target);
    scene->renderer->Render(frame);
    scene->renderer->Finish();
    for (auto _ : state) {
        scene->renderer->Render(frame);
        scene->renderer->Finish();
    }
}

void BM_FirstTableView(benchmark::State& state) {
    Scene* scene = GetScene();
    if (!scene) {
        state.SkipWithError("no GL context");
        return;
    }
    render::RenderTexture target(int(state.range(0)), int(state.range(1)));
    render::RenderFrame frame = TableView(*scene, float(state.range(2)) / 100.0f, target);
    for (auto _ : state) {
        std::unique_ptr<render::GlRenderer> renderer = render::GlRenderer::Create();
        renderer->Render(frame);
        renderer->Finish();
    }
}

void TableViews(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "camera"});
    for (int camera : {LOW_VIEW, RESTING_VIEW}) {
        b->Args({270, 480, camera});
        b->Args({540, 960, camera});
    }
}

}  // namespace

BENCHMARK(BM_Submit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SubmitAndFlush)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullFrameBlurred)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableView)->Apply(TableViews)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstTableView)
    ->Apply(TableViews)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

BENCHMARK_MAIN();
