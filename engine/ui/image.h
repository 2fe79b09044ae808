#pragma once
// A rectangle of solid colour or of a texture's region, optionally nine-sliced, with
// rounded corners, a soft edge and a soft drop shadow, all drawn by the UI shader.

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/texture.h"
#include "engine/ui/element.h"

namespace engine::ui {

/// A blurred copy of an image's rounded box drawn under it.
struct Shadow {
    bool enabled = false;
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.5f};
    /// Canvas units; negative y drops the shadow below the image.
    glm::vec2 offset{0.0f, -8.0f};
    /// Width of the blurred edge in canvas units.
    float blur = 24.0f;
    /// How much larger than the image the shadow's box is on each side, in canvas units.
    float spread = 0.0f;
};

class Image : public Element {
  public:
    explicit Image(std::string name = {});

    /// The tint, or the whole colour when there is no texture. Stored values (the UI draws
    /// over the finished, display-ready picture).
    void SetColor(glm::vec4 color);
    glm::vec4 Color() const { return color; }
    /// The texture drawn (use TextureFormat::RGBA8: the values are shown as stored); null
    /// draws the solid colour. Resets the region to the whole texture.
    void SetTexture(std::shared_ptr<render::Texture> texture);
    const std::shared_ptr<render::Texture>& Texture() const { return texture; }
    /// The part of the texture drawn, in its pixels: min is the top-left corner (column,
    /// row counted from the top, as images store them), max the bottom-right one.
    void SetRegion(const Rect& texels);
    const Rect& Region() const { return region; }
    /// Nine-slice borders in texels (left, bottom, right, top): the corners keep their size,
    /// the edges stretch along one axis and the centre along both. Zero: the region
    /// stretches whole. Borders wider than the element shrink together to fit.
    void SetBorder(glm::vec4 leftBottomRightTop);
    glm::vec4 Border() const { return border; }
    /// Canvas units one border texel covers (1 by default).
    void SetBorderScale(float unitsPerTexel);
    /// Corner radius in canvas units (0: square corners).
    void SetCornerRadius(float radius);
    float CornerRadius() const { return cornerRadius; }
    /// Blur of the edge in canvas units; 0 gives a crisp edge (antialiased when rounded).
    void SetSoftness(float softness);
    void SetShadow(const Shadow& shadow);
    const Shadow& GetShadow() const { return shadow; }

  protected:
    void Emit(DrawList& list) override;

  private:
    glm::vec4 color{1.0f};
    std::shared_ptr<render::Texture> texture;
    Rect region;
    glm::vec4 border{0.0f};
    float borderScale = 1.0f;
    float cornerRadius = 0.0f;
    float softness = 0.0f;
    Shadow shadow;
};

}  // namespace engine::ui
