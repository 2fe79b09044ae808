// Draws a coin lying on a wooden floor and another standing on its edge, from a camera 10
// units away looking down at 30 degrees, in a window or headless into a screenshot.
//
//   tossmere-render-demo [--screenshot FILE] [--size WxH] [--alloy NAME] [--blur]
//   tossmere-render-demo --content DIR
//
// With --screenshot the frame is rendered offscreen and written as a PNG; without it a
// window opens and the camera orbits slowly until it is closed.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "apps/render-demo/content_dump.h"
#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/procedural/environment_generator.h"
#include "engine/render/procedural/floor_look.h"
#include "game/coin_art/coin_look.h"
#include "game/coin_art/metal_palette.h"

using namespace engine;

namespace {

struct Options {
    std::string screenshot;
    glm::ivec2 size{1080, 1920};
    std::string alloy = "cupronickel";
    bool blur = false;
};

bool ParseSize(std::string_view text, glm::ivec2& size) {
    auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    glm::ivec2 parsed;
    auto a = std::from_chars(text.data(), text.data() + x, parsed.x);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), parsed.y);
    if (a.ec != std::errc() || b.ec != std::errc() || parsed.x < 16 || parsed.y < 16 ||
        parsed.x > 8192 || parsed.y > 8192) {
        return false;
    }
    size = parsed;
    return true;
}

// The world's scale: 1 unit = 2 cm, so a 24.26 mm coin is 1.213 units across.
game::coin_art::CoinMeshSettings ReferenceCoin() {
    game::coin_art::CoinMeshSettings coin;
    coin.radius = 1.213f * 0.5f;
    coin.thickness = 0.0875f;
    coin.reeds = 96;
    coin.rings = 40;
    return coin;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            if (!ParseSize(argv[++i], options.size)) {
                core::LogError(std::string("render-demo: bad --size ") + argv[i] +
                               ", using 1080x1920");
            }
        } else if (arg == "--alloy" && i + 1 < argc) {
            options.alloy = argv[++i];
        } else if (arg == "--content" && i + 1 < argc) {
            return DumpContent(argv[i + 1], 512, 1024) ? 0 : 1;
        } else if (arg == "--blur") {
            options.blur = true;
        } else {
            std::fprintf(stderr,
                         "usage: tossmere-render-demo [--screenshot FILE] [--size WxH] [--alloy "
                         "NAME] [--blur]\n");
            return 2;
        }
    }
    const bool headless = !options.screenshot.empty();

    platform::WindowSettings windowSettings;
    windowSettings.title = "Tossmere render demo";
    windowSettings.headless = headless;
    if (headless) {
        windowSettings.width = options.size.x;
        windowSettings.height = options.size.y;
    }
    auto window = platform::Window::Create(windowSettings);
    if (!window)
        return 1;
    auto renderer = render::GlRenderer::Create();
    if (!renderer)
        return 1;

    auto started = std::chrono::steady_clock::now();
    game::coin_art::CoinMeshSettings coinSettings = ReferenceCoin();
    game::coin_art::CoinLook coin = game::coin_art::CoinLook::Make(
        coinSettings, game::coin_art::MetalPalette::BaseColor(options.alloy), DemoCoinDesign(),
        1024);
    render::FloorLook floor = render::FloorLook::MakeWood(400.0f, 10.0f);
    auto room = render::EnvironmentGenerator::Room(128);
    auto contentSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    core::LogInfo("render-demo: content generated in " + std::to_string(contentSeconds) + " s");

    auto flatShadow = render::BlobShadow::MakeMaterial(0.85f, 0.4f);
    auto edgeShadow = render::BlobShadow::MakeMaterial(0.85f, 0.7f);
    const float r = coinSettings.radius;
    const float t = coinSettings.thickness;
    const glm::vec3 flatAt(-0.70f, t * 0.5f, -0.35f);
    const glm::vec3 edgeAt(0.75f, r, 0.75f);
    const float edgeYaw = 25.0f;
    // Heads up: local +z to world +y, then turned so the portrait reads upright to the camera.
    glm::mat4 flat = glm::translate(glm::mat4(1.0f), flatAt);
    flat = glm::rotate(flat, glm::radians(180.0f + 15.0f), glm::vec3(0, 1, 0));
    flat = glm::rotate(flat, glm::radians(-90.0f), glm::vec3(1, 0, 0));
    // On its edge, tails toward the camera.
    glm::mat4 edge = glm::rotate(glm::translate(glm::mat4(1.0f), edgeAt), glm::radians(edgeYaw),
                                 glm::vec3(0, 1, 0));

    render::RenderFrame frame;
    frame.environment.sky = room;
    frame.environment.reflection = room;
    frame.light.direction = {0.35f, -0.8f, 0.5f};
    frame.light.intensity = 1.6f;
    frame.environment.exposure = 0.6f;
    frame.blur.enabled = options.blur;
    frame.items = {
        {floor.mesh.get(), floor.material.get(), glm::mat4(1.0f)},
        {coin.mesh.get(), coin.material.get(), flat},
        {coin.mesh.get(), coin.material.get(), edge},
        {render::BlobShadow::SharedQuad().get(), flatShadow.get(),
         render::BlobShadow::Transform({flatAt.x, 0.0f, flatAt.z}, {r * 1.06f, r * 1.06f}, 0.0f)},
        {render::BlobShadow::SharedQuad().get(), edgeShadow.get(),
         render::BlobShadow::Transform({edgeAt.x, 0.0f, edgeAt.z}, {r * 0.95f, t * 4.0f}, edgeYaw)},
    };

    const glm::vec3 target(0.0f, 0.3f, 0.2f);
    auto placeCamera = [&](float yawDegrees) {
        const float pitch = glm::radians(30.0f);
        const float yaw = glm::radians(yawDegrees);
        glm::vec3 forward(std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                          std::cos(yaw) * std::cos(pitch));
        frame.camera.position = target - forward * 10.0f;
        frame.camera.fieldOfView = 30.0f;
        frame.camera.nearClip = 0.5f;
        frame.camera.farClip = 500.0f;
        frame.camera.LookAt(target);
    };
    placeCamera(0.0f);

    if (headless) {
        frame.viewportSize = window->DrawableSize();
        renderer->Render(frame);
        return renderer->CaptureScreenshot(options.screenshot) ? 0 : 1;
    }
    float yaw = 0.0f;
    auto last = std::chrono::steady_clock::now();
    while (window->PollEvents()) {
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        yaw += 10.0f * dt;
        placeCamera(yaw);
        frame.viewportSize = window->DrawableSize();
        renderer->Render(frame);
        window->SwapBuffers();
    }
    return 0;
}
