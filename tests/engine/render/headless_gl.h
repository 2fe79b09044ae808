#pragma once
// The fixture of the engine's drawn tests: one headless window and GL renderer for the whole
// suite, since making a context costs more than the frames the tests draw. On a machine
// without GL both stay null and every test of the suite skips.

#include <gtest/gtest.h>

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"

namespace engine::test {

class HeadlessGlTest : public ::testing::Test {
  protected:
    /// Opens a headless window of size and a renderer on it; call from SetUpTestSuite.
    static void OpenHeadlessGl(glm::ivec2 size) {
        platform::WindowSettings settings;
        settings.headless = true;
        settings.width = size.x;
        settings.height = size.y;
        window = platform::Window::Create(settings);
        if (window)
            renderer = render::GlRenderer::Create();
    }
    /// Closes what OpenHeadlessGl opened, the renderer first.
    static void TearDownTestSuite() {
        renderer.reset();
        window.reset();
    }
    void SetUp() override {
        if (!renderer)
            GTEST_SKIP() << "no GL context can be created here";
        window->MakeCurrent();
    }

    /// A frame of viewport with no sky, cleared to black: the ground overlay tests draw on.
    static render::RenderFrame BlackFrame(glm::ivec2 viewport) {
        render::RenderFrame frame;
        frame.viewportSize = viewport;
        frame.drawSky = false;
        frame.clearColor = {0, 0, 0, 1};
        return frame;
    }

    /// Renders frame and fails the test if GL reported an error while drawing it.
    static void RenderWithoutGlError(const render::RenderFrame& frame) {
        core::LogCapture log;
        renderer->Render(frame);
        EXPECT_FALSE(log.Contains("GL error")) << log.Text();
    }

    static inline std::unique_ptr<platform::Window> window;
    static inline std::unique_ptr<render::GlRenderer> renderer;
};

}  // namespace engine::test
