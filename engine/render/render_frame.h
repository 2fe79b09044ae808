#pragma once
// Everything one frame draws: the camera, the light, the surroundings, the items and the
// screen effects. Built by the scene each frame; the renderer keeps none of it.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/blur_settings.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/environment.h"
#include "engine/render/post_process.h"
#include "engine/render/render_item.h"

namespace engine::render {

class RenderTexture;
class Mesh;
class Material;

/// One draw of the screen overlay (the UI): a range of a mesh's triangles whose positions are
/// pixels of the frame (origin bottom left, z ignored). Overlay draws come after the scene,
/// its tonemap and its blur, in list order, alpha-blended, with no depth test and no culling,
/// onto the display-ready picture, so their colours are stored values (use RGBA8 textures,
/// not SRGBA8). The pointers must stay valid until Render returns.
struct OverlayDraw {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    /// The first index of the range and how many indices it has (0: to the end of the mesh).
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    /// When set, nothing is drawn outside clipRect (x, y, width, height in pixels, origin
    /// bottom left).
    bool clip = false;
    glm::ivec4 clipRect{0};
};

struct RenderFrame {
    Camera camera;
    DirectionalLight light;
    Environment environment;
    std::vector<RenderItem> items;
    BlurSettings blur;
    /// Screen effects on the HDR picture (depth of field, motion blur, bloom).
    PostProcessSettings post;
    /// The camera's view-projection when the frame before was drawn (its motion blurs the
    /// picture); when unset the camera counts as still.
    glm::mat4 previousViewProjection{1.0f};
    bool hasPreviousCamera = false;
    /// Where the frame ends: null for the window (its default framebuffer), else a texture.
    RenderTexture* target = nullptr;
    /// The window's size in pixels; ignored when target is set.
    glm::ivec2 viewportSize{1080, 1920};
    /// Whether the sky is drawn; when false the clear colour shows behind the scene.
    bool drawSky = true;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Screen-space draws over everything else (the UI), in order; see OverlayDraw.
    std::vector<OverlayDraw> overlay;
};

}  // namespace engine::render
