#include "engine/render/render_texture.h"

namespace engine::render {

RenderTexture::RenderTexture(int width, int height, TextureFormat format)
    : color(Texture::RenderTarget(
          width, height, format == TextureFormat::SRGBA8 ? TextureFormat::RGBA8 : format)) {}

}  // namespace engine::render
