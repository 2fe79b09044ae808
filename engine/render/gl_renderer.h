#pragma once
// The OpenGL 3.3 core renderer (shaders kept GLES 3.0-compatible). It draws the scene into
// a multisampled HDR target, adds the sky, tonemaps, runs the blur when it is on, and shows
// the result in the window or leaves it in a render texture.

#include <memory>

#include "engine/render/renderer.h"

namespace engine::render {

struct GlRendererSettings {
    /// Samples per pixel of the scene target; 0 or 1 turns multisampling off.
    int msaaSamples = 4;
};

class GlRenderer : public Renderer {
  public:
    /// Needs a current GL 3.3 core (or GLES 3.0) context, e.g. a platform Window's; nullptr
    /// with a log line when a shader does not build.
    static std::unique_ptr<GlRenderer> Create(const GlRendererSettings& settings = {});
    ~GlRenderer() override;

    void Render(const RenderFrame& frame) override;
    std::optional<Image> ReadPixels() override;
    const RenderStats& Stats() const override;
    std::string Name() const override { return "GL"; }
    void Prepare(const Mesh& mesh) override;
    void Prepare(const Texture& texture) override;
    bool Prepare(const Cubemap& cube) override;

    /// Hands the submitted commands to the driver without waiting for them (glFlush).
    void Flush();
    /// Waits until the GPU has finished every submitted command (glFinish).
    void Finish();

  private:
    GlRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine::render
