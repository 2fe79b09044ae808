#pragma once
// A run of text laid out in the element's rect by a TextLayouter. The glyphs are laid out
// again only when the text, the style, the rect's size, the scale or the layouter's
// generation changed (a label that only moves shifts its glyphs), so an unchanged label
// costs no text work (and no allocation) per frame.
//
// Not done yet: overflow rules (shrink to fit, ellipsis) belong to the layouter and are not
// in TextStyle yet; the label does not clip glyphs that spill out of its rect (put it under
// a mask).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/element.h"
#include "engine/ui/text_layouter.h"

namespace engine::ui {

class Label : public Element {
  public:
    /// layouter must not be null.
    explicit Label(std::shared_ptr<TextLayouter> layouter, std::string name = {});

    void SetText(std::string_view text);
    const std::string& Text() const { return text; }
    void SetStyle(const TextStyle& style);
    const TextStyle& Style() const { return style; }
    /// The size the text wants at the canvas's scale, in canvas units, wrapped at
    /// maxWidth canvas units (≤ 0: no limit). Needs the label to be on a canvas.
    glm::vec2 PreferredSize(float maxWidth = 0.0f) const;
    /// The glyphs of the last draw list build.
    const std::vector<GlyphQuad>& Glyphs() const { return glyphs; }

  protected:
    void Emit(DrawList& list) override;

  private:
    std::shared_ptr<TextLayouter> layouter;
    std::string text;
    TextStyle style;
    std::vector<GlyphQuad> glyphs;
    bool stale = true;
    Rect laidOutRect;
    float laidOutScale = 0.0f;
    std::uint64_t laidOutGeneration = 0;
};

}  // namespace engine::ui
