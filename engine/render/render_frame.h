#pragma once
// Everything one frame draws: the camera, the light, the surroundings, the items and the
// screen effects. Built by the scene each frame; the renderer keeps none of it.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/blur_settings.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/environment.h"
#include "engine/render/render_item.h"

namespace engine::render {

class RenderTexture;

struct RenderFrame {
    Camera camera;
    DirectionalLight light;
    Environment environment;
    std::vector<RenderItem> items;
    BlurSettings blur;
    /// Where the frame ends: null for the window (its default framebuffer), else a texture.
    RenderTexture* target = nullptr;
    /// The window's size in pixels; ignored when target is set.
    glm::ivec2 viewportSize{1080, 1920};
    /// Whether the sky is drawn; when false the clear colour shows behind the scene.
    bool drawSky = true;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace engine::render
