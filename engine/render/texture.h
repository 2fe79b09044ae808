#pragma once
// A 2D texture: pixels on the CPU (generated or read from a PNG), or the colour of a render
// texture, which lives on the GPU only.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/gpu_resource.h"
#include "engine/render/image.h"

namespace engine::render {

enum class TextureFormat {
    RGBA8,    ///< linear data: normal maps, masks
    SRGBA8,   ///< colour authored for the eye: albedo
    RGBA16F,  ///< HDR colour (render targets)
    R8,       ///< one linear channel (glyph coverage); shaders read it in red
};

/// Rows of a texture's layers written since a backend last copied it: layers
/// [firstLayer, lastLayer], rows [top, bottom), every column. Empty when top >= bottom.
struct DirtyRows {
    int firstLayer = 0;
    int lastLayer = -1;
    int top = 0;
    int bottom = 0;
    bool IsEmpty() const { return top >= bottom || lastLayer < firstLayer; }
};

enum class TextureFilter { NEAREST, BILINEAR, TRILINEAR };
enum class TextureWrap { REPEAT, CLAMP };

class Texture : public GpuResource {
  public:
    /// From an 8-bit image of 1 to 4 channels (expanded to RGBA; with R8, its first channel
    /// alone, which shaders read in red).
    static std::shared_ptr<Texture> FromImage(const Image& image, TextureFormat format);
    /// From a PNG file; a 1x1 magenta texture and a log line when it cannot be read.
    static std::shared_ptr<Texture> FromPng(const std::string& path, TextureFormat format);
    /// A 1x1 texture of one linear colour.
    static std::shared_ptr<Texture> Solid(glm::vec4 color);
    /// A texture the GPU fills (render textures); it has no CPU pixels.
    static std::shared_ptr<Texture> RenderTarget(int width, int height, TextureFormat format);
    /// A stack of equal layers, zero-filled, that shaders sample as a sampler2DArray (even
    /// with one layer). format: R8 or RGBA8. Filled piece by piece with Write, so a backend
    /// copies only the rows written since its last upload.
    static std::shared_ptr<Texture> Array(int width, int height, int layers, TextureFormat format);

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    bool IsRenderTarget() const { return renderTarget; }
    /// Layers of an Array texture; 1 otherwise.
    int LayerCount() const { return layers; }
    bool IsArray() const { return array; }
    /// Bytes per pixel of Pixels(): 1 for R8, else 4.
    int BytesPerPixel() const { return format == TextureFormat::R8 ? 1 : 4; }
    /// Pixels, layer after layer, rows top first (RGBA8, or one byte for R8); empty for
    /// render targets.
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }

    /// Copies width x height pixels (pitch bytes per source row, BytesPerPixel() each) into
    /// the layer at column x, row y (from the top); clipped to the layer.
    void Write(int layer, int x, int y, int width, int height, const std::uint8_t* source,
               int pitch);
    /// The rows written since a backend's copy was last brought up to date, and the revision
    /// that copy had then: a copy older than DirtyBase() needs the whole texture.
    const DirtyRows& Dirty() const { return dirty; }
    std::uint64_t DirtyBase() const { return dirtyBase; }
    /// Called by the backend once its copy holds every write: the next band starts empty.
    void MarkUploaded() const;
    /// Frees the CPU copy of the pixels once a backend holds the texture (Renderer::Prepare),
    /// for textures that are never written again. Pixels() is empty from then on; the size and
    /// format stay.
    void ReleasePixels();

    TextureFilter filter = TextureFilter::TRILINEAR;
    TextureWrap wrap = TextureWrap::REPEAT;
    /// Up to this much anisotropic filtering where the driver has it (floors at grazing angles).
    float anisotropy = 8.0f;

  private:
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA8;
    bool renderTarget = false;
    bool array = false;
    int layers = 1;
    std::vector<std::uint8_t> pixels;
    // Bookkeeping of what the backend has copied, not part of the picture.
    mutable DirtyRows dirty;
    mutable std::uint64_t dirtyBase = 0;
};

}  // namespace engine::render
