#pragma once
// engine/ui's TextLayouter over engine/text: labels are shaped, reordered and broken into
// lines by the text engine, in the language set here, and drawn from its glyph atlas.
//
// Wrapped text breaks at the box's width; a label that does not wrap shrinks to fit its box,
// down to half its size, and past that ends in an ellipsis.
// The atlas reaches the UI as one coverage texture, made again from the atlas's first page
// whenever that page changes. Not done yet: glyphs the text engine places on a second page
// (only after the first has grown to its largest size) are left out of the draw.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/text_engine.h"
#include "engine/ui/text_layouter.h"

namespace engine::ui_text {

class ShapedTextLayouter : public ui::TextLayouter {
  public:
    ShapedTextLayouter();
    ~ShapedTextLayouter() override;

    /// The language text is laid out in (BCP-47, "en", "ja", "ar"); families, when given, are
    /// tried first for it. Labels lay out again on their next draw (the generation moves).
    void SetLanguage(const std::string& language, std::vector<std::string> families = {});
    const std::string& Language() const { return language; }

    glm::vec2 Measure(std::string_view text, const ui::TextStyle& style, float pixelSize,
                      float maxWidth) override;
    void Layout(std::string_view text, const ui::TextStyle& style, float pixelSize,
                const ui::Rect& box, std::vector<ui::GlyphQuad>& out) override;
    void LayoutCarets(std::string_view text, const ui::TextStyle& style, float pixelSize,
                      const ui::Rect& box, ui::TextCarets& out) override;
    const std::shared_ptr<render::Texture>& Atlas() const override;
    ui::Fill AtlasFill() const override { return ui::Fill::COVERAGE; }
    std::uint64_t Generation() const override;

    text::TextEngine& Engine() { return engine; }

  private:
    text::TextStyle StyleFor(const ui::TextStyle& style, float pixelSize, float boxWidth,
                             float boxHeight) const;

    text::TextEngine engine;
    std::string language = "en";
    std::uint64_t languageChanges = 0;
    mutable std::shared_ptr<render::Texture> atlas;
    mutable std::uint64_t uploadedRevision = ~std::uint64_t(0);
    mutable int uploadedWidth = 0;
};

}  // namespace engine::ui_text
