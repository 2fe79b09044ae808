#pragma once
// The offscreen window and GL renderer that the drawn tests of the flip view share, made once
// per test suite. Either stays null on a machine without GL; the tests then skip.

#include <memory>

#include <glm/vec2.hpp>

#include "engine/platform/window.h"
#include "engine/render/gl_renderer.h"
#include "game/graphics/flip_view_renderer.h"

namespace game::test {

/// Opens a headless window of size and a renderer on it.
inline void OpenHeadlessGl(glm::ivec2 size, std::unique_ptr<engine::platform::Window>& window,
                           std::unique_ptr<engine::render::GlRenderer>& renderer) {
    engine::platform::WindowSettings settings;
    settings.headless = true;
    settings.width = size.x;
    settings.height = size.y;
    window = engine::platform::Window::Create(settings);
    if (window)
        renderer = engine::render::GlRenderer::Create({0});
}

/// OpenHeadlessGl, and the flip view's renderer at its lowest quality once GL is there.
inline void OpenHeadlessFlipView(glm::ivec2 size,
                                 std::unique_ptr<engine::platform::Window>& window,
                                 std::unique_ptr<engine::render::GlRenderer>& renderer,
                                 std::unique_ptr<graphics::FlipViewRenderer>& view) {
    OpenHeadlessGl(size, window, renderer);
    if (renderer) {
        view = std::make_unique<graphics::FlipViewRenderer>(graphics::FlipViewQuality::Lowest());
        // The tests draw without the catalogues' loader: the reference look stands in.
        view->ShowLooks(
            graphics::FlipViewRenderer::ReferenceLooks(graphics::FlipViewQuality::Lowest()));
    }
}

/// Closes what OpenHeadlessFlipView opened, the view first.
inline void CloseHeadlessFlipView(std::unique_ptr<engine::platform::Window>& window,
                                  std::unique_ptr<engine::render::GlRenderer>& renderer,
                                  std::unique_ptr<graphics::FlipViewRenderer>& view) {
    view.reset();
    renderer.reset();
    window.reset();
}

}  // namespace game::test
