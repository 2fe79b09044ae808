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
};

enum class TextureFilter { NEAREST, BILINEAR, TRILINEAR };
enum class TextureWrap { REPEAT, CLAMP };

class Texture : public GpuResource {
  public:
    /// From an 8-bit image of 1 to 4 channels (expanded to RGBA).
    static std::shared_ptr<Texture> FromImage(const Image& image, TextureFormat format);
    /// From a PNG file; a 1x1 magenta texture and a log line when it cannot be read.
    static std::shared_ptr<Texture> FromPng(const std::string& path, TextureFormat format);
    /// A 1x1 texture of one linear colour.
    static std::shared_ptr<Texture> Solid(glm::vec4 color);
    /// A texture the GPU fills (render textures); it has no CPU pixels.
    static std::shared_ptr<Texture> RenderTarget(int width, int height, TextureFormat format);

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    bool IsRenderTarget() const { return renderTarget; }
    /// RGBA8 pixels, rows top first; empty for render targets.
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }

    TextureFilter filter = TextureFilter::TRILINEAR;
    TextureWrap wrap = TextureWrap::REPEAT;
    /// Up to this much anisotropic filtering where the driver has it (floors at grazing angles).
    float anisotropy = 8.0f;

  private:
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA8;
    bool renderTarget = false;
    std::vector<std::uint8_t> pixels;
};

}  // namespace engine::render
