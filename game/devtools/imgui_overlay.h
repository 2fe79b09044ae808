#pragma once
// Dear ImGui's draw lists handed to the engine's renderer as screen-overlay draws, through
// the interface's own shader: the developer screens are then drawn over the flip view like
// the menus are (on the window and into every capture), with no GL code of their own.

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/vertex.h"

struct ImDrawData;

namespace engine::render {
struct RenderFrame;
}

namespace game::devtools {

/// The ImGui frame's triangles as one mesh. Main thread; needs a current ImGui context.
class ImGuiOverlay {
  public:
    /// Uploads the context's font atlas (call once its fonts are added).
    ImGuiOverlay();
    /// Adds one overlay draw per ImGui command to frame.overlay (valid until the next call).
    void AppendTo(const ImDrawData& data, engine::render::RenderFrame& frame);

  private:
    std::shared_ptr<engine::render::Texture> font;
    engine::render::Material material{"UI"};
    engine::render::Mesh mesh;
    std::vector<engine::render::Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

}  // namespace game::devtools
