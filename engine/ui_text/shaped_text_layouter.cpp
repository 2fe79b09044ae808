#include "engine/ui_text/shaped_text_layouter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine::ui_text {

namespace {

std::uint32_t PackColor(glm::vec4 color) {
    auto channel = [](float value) {
        return std::uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return (channel(color.r) << 24) | (channel(color.g) << 16) | (channel(color.b) << 8) |
           channel(color.a);
}

glm::vec4 UnpackColor(std::uint32_t color) {
    return glm::vec4(float((color >> 24) & 0xFF), float((color >> 16) & 0xFF),
                     float((color >> 8) & 0xFF), float(color & 0xFF)) /
           255.0f;
}

text::HorizontalAlign ToText(ui::HorizontalAlign align) {
    switch (align) {
        case ui::HorizontalAlign::LEFT:
            return text::HorizontalAlign::LEFT;
        case ui::HorizontalAlign::RIGHT:
            return text::HorizontalAlign::RIGHT;
        case ui::HorizontalAlign::CENTER:
            break;
    }
    return text::HorizontalAlign::CENTER;
}

text::VerticalAlign ToText(ui::VerticalAlign align) {
    switch (align) {
        case ui::VerticalAlign::TOP:
            return text::VerticalAlign::TOP;
        case ui::VerticalAlign::BOTTOM:
            return text::VerticalAlign::BOTTOM;
        case ui::VerticalAlign::MIDDLE:
            break;
    }
    return text::VerticalAlign::MIDDLE;
}

}  // namespace

ShapedTextLayouter::ShapedTextLayouter(const text::AtlasSettings& atlasSettings)
    : engine(2048, atlasSettings), atlas(render::Texture::Array(1, 1, 1, render::TextureFormat::R8)) {}
ShapedTextLayouter::~ShapedTextLayouter() = default;

void ShapedTextLayouter::SetLanguage(const std::string& newLanguage,
                                     std::vector<std::string> families) {
    const bool newFamilies = !families.empty();
    if (newFamilies)
        engine.Fonts().SetLanguageFamilies(newLanguage, std::move(families));
    if (newLanguage == language && !newFamilies)
        return;
    language = newLanguage.empty() ? std::string("en") : newLanguage;
    engine.ClearCaches();
    ++languageChanges;
}

text::TextStyle ShapedTextLayouter::StyleFor(const ui::TextStyle& style, float pixelSize,
                                             float boxWidth, float boxHeight) const {
    text::TextStyle out;
    out.language = language;
    out.fontSize = std::max(pixelSize, 1.0f);
    out.pixelsPerUnit = 1.0f;
    out.boxWidth = boxWidth;
    out.boxHeight = boxHeight;
    out.wrap = style.wrap && boxWidth > 0.0f;
    // A single line that would run out of its box (a button's label in a long language)
    // shrinks to fit instead, down to half its size (and past that is cut with an ellipsis).
    if (!style.wrap && boxWidth > 0.0f) {
        out.overflow = text::TextOverflow::SHRINK;
        out.minFontSize = out.fontSize * 0.5f;
    }
    out.align = ToText(style.horizontal);
    out.verticalAlign = ToText(style.vertical);
    out.richText = style.richText;
    out.color = PackColor(style.color);
    return out;
}

glm::vec2 ShapedTextLayouter::Measure(std::string_view text, const ui::TextStyle& style,
                                      float pixelSize, float maxWidth) {
    const auto layout = engine.Layout(text, StyleFor(style, pixelSize, maxWidth, 0.0f));
    SyncAtlas();
    return {layout->width, layout->height};
}

void ShapedTextLayouter::Layout(std::string_view text, const ui::TextStyle& style, float pixelSize,
                                const ui::Rect& box, std::vector<ui::GlyphQuad>& out) {
    out.clear();
    text::TextStyle wanted = StyleFor(style, pixelSize, box.Width(), box.Height());
    auto layout = engine.Layout(text, wanted);
    // Still too long at half size: the line is cut at that size and ends with an ellipsis,
    // so a label never draws past its box.
    if (layout->overflows && wanted.overflow == text::TextOverflow::SHRINK) {
        wanted.overflow = text::TextOverflow::ELLIPSIS;
        wanted.fontSize = wanted.minFontSize;
        layout = engine.Layout(text, wanted);
    }
    SyncAtlas();
    // The text engine measures from the box's top-left corner downwards; the UI from the
    // screen's bottom left upwards.
    const float left = box.min.x;
    const float top = box.max.y;
    const auto& pages = engine.Atlas().Pages();
    // The layers are as large as the largest page; a smaller page fills the top left.
    const glm::vec2 layerSize(std::max(1, atlas->Width()), std::max(1, atlas->Height()));
    for (const text::GlyphQuad& quad : layout->quads) {
        if (quad.page >= pages.size() || int(quad.page) >= atlas->LayerCount())
            continue;  // a page the texture lacks: cannot happen right after SyncAtlas
        const glm::vec2 fit =
            glm::vec2(pages[quad.page].width, pages[quad.page].height) / layerSize;
        ui::GlyphQuad glyph;
        glyph.rect.min = {left + quad.x0, top - quad.y1};
        glyph.rect.max = {left + quad.x1, top - quad.y0};
        glyph.uv = {quad.u0 * fit.x, quad.v1 * fit.y, quad.u1 * fit.x, quad.v0 * fit.y};
        glyph.color = UnpackColor(quad.color);
        glyph.layer = int(quad.page);
        out.push_back(glyph);
    }
}

void ShapedTextLayouter::LayoutCarets(std::string_view text, const ui::TextStyle& style,
                                      float pixelSize, const ui::Rect& box,
                                      ui::TextCarets& out) {
    const auto layout =
        engine.Layout(text, StyleFor(style, pixelSize, box.Width(), box.Height()));
    // From the box's top-left corner downwards to the screen's bottom left upwards.
    const float left = box.min.x;
    const float top = box.max.y;
    out.chars.resize(layout->chars.size());
    for (std::size_t i = 0; i < layout->chars.size(); ++i) {
        const text::CharBox& c = layout->chars[i];
        out.chars[i] = {left + c.left, left + c.right, c.line, c.rtl};
    }
    out.lines.resize(layout->lines.size());
    for (std::size_t i = 0; i < layout->lines.size(); ++i) {
        const text::TextLine& line = layout->lines[i];
        out.lines[i] = {line.start,         line.end, left + line.left, line.width,
                        top - line.top - line.height, top - line.top,   line.rtl};
    }
}

void ShapedTextLayouter::SyncAtlas() {
    text::GlyphAtlas& source = engine.Atlas();
    if (source.Revision() == syncedRevision)
        return;
    const auto& pages = source.Pages();
    int width = 1, height = 1;
    for (const text::AtlasPage& page : pages) {
        width = std::max(width, page.width);
        height = std::max(height, page.height);
    }
    const int layers = std::max<int>(1, int(pages.size()));
    if (source.EvictionCount() != syncedEvictions || atlas->Width() != width ||
        atlas->Height() != height || atlas->LayerCount() != layers) {
        // A new object, so quads already batched this frame keep sampling the old one.
        atlas = render::Texture::Array(width, height, layers, render::TextureFormat::R8);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            atlas->Write(int(p), 0, 0, pages[p].width, pages[p].height, pages[p].pixels.data(),
                         pages[p].width);
        }
        syncedEvictions = source.EvictionCount();
        ++rebuilds;
    } else {
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const text::AtlasPage& page = pages[p];
            if (page.dirtyTop >= page.dirtyBottom)
                continue;
            atlas->Write(int(p), 0, page.dirtyTop, page.width, page.dirtyBottom - page.dirtyTop,
                         &page.pixels[std::size_t(page.dirtyTop) * std::size_t(page.width)],
                         page.width);
        }
    }
    source.MarkCopied();
    syncedRevision = source.Revision();
}

const std::shared_ptr<render::Texture>& ShapedTextLayouter::Atlas() const {
    return atlas;
}

std::uint64_t ShapedTextLayouter::Generation() const {
    // A new texture object too: the batches that still hold the old one are built again.
    return engine.Atlas().Generation() + languageChanges + rebuilds;
}

}  // namespace engine::ui_text
