#pragma once
// The UI's whole frame as one mesh: quads in draw order, each drawn as one overlay draw
// (see render::OverlayDraw) per batch. A batch holds up to IMAGE_SLOTS image textures and
// one glyph page array side by side (the UI shader picks per vertex), and masks cut the
// quads themselves on the CPU, so a frame needs a new batch only where a fifth image texture
// comes in: glyphs, solid shapes and icons interleave freely under any masks.
// Elements add their quads from Element::Emit; the canvas sets the alpha and clip between
// them. Once its buffers have grown to a frame's size, rebuilding allocates nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/vertex.h"
#include "engine/ui/rect.h"

namespace engine::render {
struct RenderFrame;
}

namespace engine::ui {

/// How a quad's texture fills it.
enum class Fill : std::uint8_t {
    TEXTURE = 0,   ///< the texture's colours times the quad's colour
    SOLID = 1,     ///< the colour alone; joins whatever batch is open, textured or not
    COVERAGE = 2,  ///< the colour, with the texture's red channel as alpha (glyph atlases)
};

/// The rounded box a quad belongs to: several quads (a nine-slice's) share one, so its
/// rounded corners and soft edge follow the whole element, with no seams between them.
struct Shape {
    Rect rect;            ///< pixels
    float radius = 0.0f;  ///< corner radius in pixels
    /// Width of the soft edge in pixels: 0 draws the plain quad, 1 antialiases the edge,
    /// more blurs it (a soft shadow: make the quad larger than the shape by this much).
    float softness = 0.0f;
};

/// Image textures one batch can hold (the UI shader's _MainTex, _MainTex1, ...).
inline constexpr int IMAGE_SLOTS = 4;

/// One run of quads drawn with up to IMAGE_SLOTS image textures and one glyph page array.
struct Batch {
    /// The 2D textures of the image quads (_MainTex, _MainTex1, ...); null: free so far.
    std::array<std::shared_ptr<render::Texture>, IMAGE_SLOTS> images;
    /// The layered texture of the glyph quads (_GlyphTex); null: none so far.
    std::shared_ptr<render::Texture> glyphs;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class DrawList {
  public:
    DrawList();

    /// Starts a new list for a screen of this size (pixels); keeps the buffers' capacity.
    void Begin(glm::ivec2 screenSize);
    /// The opacity every following quad's colour alpha is multiplied by.
    void SetAlpha(float alpha) { currentAlpha = alpha; }
    float CurrentAlpha() const { return currentAlpha; }
    /// The clip of the following quads (pixels); the whole screen means no clip.
    void SetClip(const Rect& clip);

    /// Adds a quad over rect (pixels) with texture coordinates uv (u0, v0 at the rect's
    /// bottom left; u1, v1 at its top right; v counts rows from the image's top, as images
    /// store them, so a whole image is (0, 1, 1, 0)). texture may be null for SOLID. A
    /// layered texture (Texture::Array, a glyph atlas) is read at layer; a plain one ignores
    /// it. The quad is cut to the clip (its texture coordinates and shape follow), and
    /// dropped when nothing of it is inside.
    void AddQuad(const Rect& rect, glm::vec4 uv, glm::vec4 color, Fill fill,
                 const std::shared_ptr<render::Texture>& texture, const Shape& shape,
                 int layer = 0);

    /// Closes the list: hands the vertices to the mesh and sets the batches' materials.
    void End();
    /// Adds one overlay draw per batch to frame.overlay.
    void AppendTo(render::RenderFrame& frame) const;

    const std::vector<Batch>& Batches() const { return batches; }
    const render::Mesh& GetMesh() const { return mesh; }
    std::size_t QuadCount() const { return quadCount; }

  private:
    /// The batch the quad goes into, and the image slot its texture has there (-1: none).
    Batch& Open(const std::shared_ptr<render::Texture>& image,
                const std::shared_ptr<render::Texture>& glyphs, int& slot);

    glm::ivec2 screen{0, 0};
    Rect screenRect;
    Rect clip;
    bool clipping = false;
    float currentAlpha = 1.0f;
    std::size_t quadCount = 0;
    std::vector<render::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Batch> batches;
    std::vector<std::unique_ptr<render::Material>> materials;
    render::Mesh mesh;
    std::array<int, IMAGE_SLOTS> imageTexIds{};
    int glyphTexId = 0;
};

}  // namespace engine::ui
