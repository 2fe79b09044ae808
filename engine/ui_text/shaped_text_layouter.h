#pragma once
// engine/ui's TextLayouter over engine/text: labels are shaped, reordered and broken into
// lines by the text engine, in the language set here, and drawn from its glyph atlas.
//
// Wrapped text breaks at the box's width; a label that does not wrap shrinks to fit its box,
// down to half its size, and past that ends in an ellipsis.
// The atlas reaches the UI as one layered coverage texture (R8, a layer per atlas page), so
// glyphs on every page draw in the same batch. New glyphs are copied in as the rows they
// touched, which is all the renderer sends; the texture object is made again only when the
// pages change (a page added, grown or emptied for newer glyphs), and quads laid out before
// keep the one they were laid out on; the generation moves then, so the next frame batches
// every label on the new one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/text_engine.h"
#include "engine/ui/text_layouter.h"

namespace engine::ui_text {

class ShapedTextLayouter : public ui::TextLayouter {
  public:
    /// atlas: the glyph atlas's sizes (small ones let tests reach a second page quickly).
    explicit ShapedTextLayouter(const text::AtlasSettings& atlas = {});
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
    /// How many times the glyph texture was made again from scratch (tests, benchmarks).
    std::uint64_t AtlasRebuilds() const { return rebuilds; }

  private:
    text::TextStyle StyleFor(const ui::TextStyle& style, float pixelSize, float boxWidth,
                             float boxHeight) const;

    /// Brings the glyph texture up to the atlas after the text engine may have rasterised.
    void SyncAtlas();

    text::TextEngine engine;
    std::string language = "en";
    std::uint64_t languageChanges = 0;
    std::shared_ptr<render::Texture> atlas;
    std::uint64_t syncedRevision = ~std::uint64_t(0);
    std::uint64_t syncedEvictions = ~std::uint64_t(0);
    std::uint64_t rebuilds = 0;
};

}  // namespace engine::ui_text
