#pragma once
// What a Label needs from a text engine: measure a string and lay it out as positioned
// glyph quads on an atlas texture. The real one (shaping, fonts, line breaking) lives
// outside engine/ui and implements this; the toolkit depends on nothing else of it.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/texture.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/rect.h"

namespace engine::ui {

enum class HorizontalAlign : std::uint8_t { LEFT, CENTER, RIGHT };
enum class VerticalAlign : std::uint8_t { TOP, MIDDLE, BOTTOM };

struct TextStyle {
    /// Font size in canvas units; the layouter is given it in pixels.
    float size = 40.0f;
    glm::vec4 color{1.0f};
    HorizontalAlign horizontal = HorizontalAlign::CENTER;
    VerticalAlign vertical = VerticalAlign::MIDDLE;
    /// Breaks lines at the box's width; otherwise one line per paragraph.
    bool wrap = true;
    /// Reads the layouter's markup tags (colour, size, bold); off, every character is shown
    /// as typed (an input field's text).
    bool richText = true;

    bool operator==(const TextStyle&) const = default;
};

/// One glyph to draw: where (pixels), which part of the atlas (u0, v0 at the quad's bottom
/// left, u1, v1 at its top right, v counted from the atlas's top row), in what colour, and
/// on which layer when the atlas is a layered texture (its pages).
struct GlyphQuad {
    Rect rect;
    glm::vec4 uv{0.0f};
    glm::vec4 color{1.0f};
    int layer = 0;
};

/// Where one code point sits once laid out (pixels): its visual span on its line.
struct CaretBox {
    float left = 0.0f;
    float right = 0.0f;
    int line = 0;
    bool rtl = false;  ///< written right to left: the caret before it stands at its right
};

/// One laid-out line of code points [start, end) (the newline and trailing spaces included).
struct CaretLine {
    int start = 0;
    int end = 0;
    float left = 0.0f;    ///< pixels
    float width = 0.0f;   ///< ink advance, trailing spaces excluded
    float bottom = 0.0f;  ///< pixels, origin bottom left
    float top = 0.0f;
    bool rtl = false;  ///< the paragraph's direction
};

/// A text's caret geometry: what an input field needs to draw its caret and selection and
/// to turn a tap into a position. Code points are those of the text as given.
struct TextCarets {
    std::vector<CaretBox> chars;
    std::vector<CaretLine> lines;

    /// The x (pixels) of a caret standing before code point index (chars.size(): the end).
    float CaretX(int index) const;
    /// The line a caret before code point index stands on (0 without lines).
    int CaretLineOf(int index) const;
    /// The caret index nearest to a point (pixels), as a tap there places it.
    int HitTest(glm::vec2 point) const;
};

class TextLayouter {
  public:
    virtual ~TextLayouter() = default;
    /// The size in pixels text takes at pixelSize, broken into lines no wider than maxWidth
    /// when style.wrap is on (maxWidth ≤ 0: no limit).
    virtual glm::vec2 Measure(std::string_view text, const TextStyle& style, float pixelSize,
                              float maxWidth) = 0;
    /// Replaces out's contents with the glyphs of text laid out and aligned in box (pixels),
    /// coloured by style.color (rich text may change it per glyph). Reuses out's capacity.
    /// The glyphs are placed relative to the box: the same box moved gives the same glyphs
    /// moved by as much (a label that only moves shifts its glyphs instead of asking again).
    virtual void Layout(std::string_view text, const TextStyle& style, float pixelSize,
                        const Rect& box, std::vector<GlyphQuad>& out) = 0;
    /// Replaces out with where each code point of text sits when Layout lays it out in box.
    /// The default places one line of plain left-to-right text across the box's middle,
    /// measuring prefixes; a real text engine overrides it with its own line breaks and
    /// visual order.
    virtual void LayoutCarets(std::string_view text, const TextStyle& style, float pixelSize,
                              const Rect& box, TextCarets& out);
    /// The atlas every quad of Layout refers to: a plain texture, or a layered one
    /// (render::Texture::Array) whose layer each quad names. Quads laid out before a call
    /// that returns a new texture object keep referring to the one they were laid out on.
    virtual const std::shared_ptr<render::Texture>& Atlas() const = 0;
    /// How the atlas fills a glyph: COVERAGE for a one-channel glyph atlas, TEXTURE for one
    /// in colour.
    virtual Fill AtlasFill() const = 0;
    /// Moves whenever quads laid out earlier no longer match the atlas (it was repacked);
    /// labels then lay out again. The owner must also call Canvas::MarkDirty then.
    virtual std::uint64_t Generation() const = 0;
};

}  // namespace engine::ui
