#pragma once
// A renderer that draws nothing: for tests and headless runs with no GL. It counts what it
// was given and reads back a picture of the clear colour, so code that captures still works.

#include "engine/render/renderer.h"

namespace engine::render {

class NullRenderer : public Renderer {
  public:
    void Render(const RenderFrame& frame) override;
    std::optional<Image> ReadPixels() override;
    const RenderStats& Stats() const override { return stats; }
    std::string Name() const override { return "null"; }

    /// The camera of the last frame, for tests of what the scene asked to draw.
    const Camera& LastCamera() const { return lastCamera; }
    /// Whether the blur was on in the last frame.
    bool LastBlurEnabled() const { return lastBlur; }

  private:
    RenderStats stats;
    Camera lastCamera;
    glm::ivec2 lastSize{0, 0};
    glm::vec4 lastClear{0.0f};
    bool lastBlur = false;
};

}  // namespace engine::render
