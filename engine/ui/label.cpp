#include "engine/ui/label.h"

#include "engine/core/assert.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

namespace engine::ui {

Label::Label(std::shared_ptr<TextLayouter> newLayouter, std::string name)
    : Element(std::move(name)), layouter(std::move(newLayouter)) {
    TOSSMERE_ASSERT(layouter != nullptr, "Label: pass the text layouter the game set up");
}

void Label::SetText(std::string_view newText) {
    if (text == newText)
        return;
    text.assign(newText);
    stale = true;
    MarkDirty();
}

void Label::SetStyle(const TextStyle& newStyle) {
    if (style == newStyle)
        return;
    style = newStyle;
    stale = true;
    MarkDirty();
}

glm::vec2 Label::PreferredSize(float maxWidth) const {
    TOSSMERE_ASSERT(GetCanvas() != nullptr,
                    "Label::PreferredSize: add the label to a canvas's tree first (the size "
                    "depends on its scale)");
    if (!GetCanvas() || !layouter)
        return glm::vec2(0.0f);
    const float scale = GetCanvas()->ScaleFactor();
    return layouter->Measure(text, style, style.size * scale, maxWidth * scale) / scale;
}

void Label::Emit(DrawList& list) {
    if (!layouter || text.empty())
        return;
    const float scale = GetCanvas()->ScaleFactor();
    const Rect& rect = ScreenRect();
    const bool sameLayout = !stale && laidOutScale == scale &&
                            laidOutGeneration == layouter->Generation() &&
                            laidOutRect.Size() == rect.Size();
    if (sameLayout && laidOutRect != rect) {
        // Only moved (a scrolling list): the layout is the same, shifted, since the layouter
        // places glyphs relative to the box.
        const glm::vec2 shift = rect.min - laidOutRect.min;
        for (GlyphQuad& glyph : glyphs) {
            glyph.rect.min += shift;
            glyph.rect.max += shift;
        }
        laidOutRect = rect;
    } else if (!sameLayout) {
        layouter->Layout(text, style, style.size * scale, rect, glyphs);
        stale = false;
        laidOutRect = rect;
        laidOutScale = scale;
        laidOutGeneration = layouter->Generation();
    }
    const std::shared_ptr<render::Texture>& atlas = layouter->Atlas();
    const Fill fill = layouter->AtlasFill();
    for (const GlyphQuad& glyph : glyphs) {
        list.AddQuad(glyph.rect, glyph.uv, glyph.color, fill, atlas, Shape{glyph.rect, 0.0f, 0.0f},
                     glyph.layer);
    }
}

}  // namespace engine::ui
