#pragma once
// A target to render a frame into instead of the window; its colour is a texture that
// materials can sample afterwards.

#include <memory>

#include "engine/render/texture.h"

namespace engine::render {

class RenderTexture : public GpuResource {
  public:
    /// A target of width x height pixels (at least 1x1) with a depth buffer.
    RenderTexture(int width, int height, TextureFormat format = TextureFormat::RGBA8);

    int Width() const { return color->Width(); }
    int Height() const { return color->Height(); }
    /// The colour the frame ends in (tonemapped and display-ready for RGBA8).
    const std::shared_ptr<Texture>& Color() const { return color; }

  private:
    std::shared_ptr<Texture> color;
};

}  // namespace engine::render
