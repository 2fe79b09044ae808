#pragma once
// What a label asks for (TextStyle) and what it gets back (TextLayout): positioned glyph quads
// that a batched renderer draws from the atlas pages without knowing about fonts, and the
// bounds that layouts read.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::text {

/// Paragraph direction: from the first strong character of each paragraph, or forced.
enum class TextDirection { AUTO, LTR, RTL };
/// START and END follow each paragraph's direction (START is the right edge in Arabic).
enum class HorizontalAlign { START, LEFT, CENTER, RIGHT, END };
enum class VerticalAlign { TOP, MIDDLE, BOTTOM };
/// What happens when the text does not fit its box: VISIBLE lets it run past the box (the
/// element's mask clips it), SHRINK lowers the size until it fits (down to minFontSize), ELLIPSIS
/// cuts the last line that fits and ends it with "…".
enum class TextOverflow { VISIBLE, SHRINK, ELLIPSIS };

/// How one string is laid out. Sizes and the box are in the label's units; pixelsPerUnit turns
/// them into the pixels actually drawn, so glyphs are rasterised at their real size.
struct TextStyle {
    /// BCP-47 language ("en", "ja", "zh-TW", "ar"): picks the font chain and line-break rules.
    std::string language = "en";
    float fontSize = 32.0f;
    float pixelsPerUnit = 1.0f;
    /// Box width; 0 or less means unbounded (one line per paragraph).
    float boxWidth = 0.0f;
    /// Box height; 0 or less means unbounded (only ELLIPSIS/SHRINK read it).
    float boxHeight = 0.0f;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::VISIBLE;
    /// Smallest size SHRINK goes to, in units.
    float minFontSize = 8.0f;
    /// Line advance as a multiple of the fonts' natural line height.
    float lineSpacing = 1.0f;
    HorizontalAlign align = HorizontalAlign::START;
    VerticalAlign verticalAlign = VerticalAlign::TOP;
    TextDirection direction = TextDirection::AUTO;
    /// Reads <color=#RRGGBB[AA]>, <size=N> (units) and <b> tags; otherwise tags are plain text.
    bool richText = false;
    bool bold = false;
    /// Base colour as 0xRRGGBBAA.
    std::uint32_t color = 0xFFFFFFFFu;

    bool operator==(const TextStyle&) const = default;
};

/// One glyph to draw: a screen rectangle in pixels relative to the box's top-left corner (y
/// grows downwards), its UVs in its atlas page, and its colour.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    std::uint32_t color;  ///< 0xRRGGBBAA
    std::uint16_t page;   ///< index into GlyphAtlas::Pages()
    std::uint16_t face;   ///< font face that drew it (for tests and tools)
    std::uint32_t glyph;  ///< glyph id in that face
    std::uint32_t cluster;  ///< index of the first code point it came from (after tags are removed)
};

/// One laid-out line: its code points (logical order) and where it sits, in pixels.
struct TextLine {
    int start = 0;  ///< first code point
    int end = 0;    ///< one past the last code point, trailing spaces and the newline included
    float left = 0.0f;
    float width = 0.0f;
    float top = 0.0f;
    float baseline = 0.0f;
    float height = 0.0f;
    bool rtl = false;  ///< paragraph direction of the line
};

/// Where one code point sits on its line, in pixels: its visual span (the parts of a ligature
/// share it equally; trailing spaces sit past the line's end; cut or hidden text has no width).
struct CharBox {
    float left = 0.0f;
    float right = 0.0f;
    int line = 0;
    bool rtl = false;  ///< written right to left (its caret-before edge is its right)
};

/// The result of laying out one string with one style; owned by the TextEngine's cache.
struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    /// Code points after tags are removed and bad UTF-8 replaced.
    std::vector<char32_t> text;
    /// One per code point of text.
    std::vector<CharBox> chars;
    float width = 0.0f;   ///< widest line, pixels
    float height = 0.0f;  ///< sum of line heights, pixels
    int lineCount = 0;
    /// Font size actually used, in units (smaller than asked for after SHRINK).
    float fontSize = 0.0f;
    bool truncated = false;  ///< ELLIPSIS cut something
    bool overflows = false;  ///< still larger than the box (VISIBLE, or SHRINK at its minimum)
    /// GlyphAtlas::Generation() the UVs were taken from.
    std::uint64_t atlasGeneration = 0;
};

/// The x (pixels) of a caret standing before code point index; text.size() is the end.
float CaretX(const TextLayout& layout, int index);
/// The line a caret before code point index stands on.
int CaretLine(const TextLayout& layout, int index);
/// The caret index nearest to the point (x, y) in pixels, as a tap or click there places it.
int HitTest(const TextLayout& layout, float x, float y);

}  // namespace engine::text
