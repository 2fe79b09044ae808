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
/// Where the lines sit in a box taller than they are.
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
    /// Em size in units (the size of <size=N> tags is in units too).
    float fontSize = 32.0f;
    /// Screen pixels per unit (canvas scale times display density): glyphs are rasterised at
    /// fontSize * pixelsPerUnit, and every output is in pixels.
    float pixelsPerUnit = 1.0f;
    /// Box width; 0 or less means unbounded (one line per paragraph).
    float boxWidth = 0.0f;
    /// Box height; 0 or less means unbounded (only ELLIPSIS/SHRINK read it).
    float boxHeight = 0.0f;
    /// Break lines to the box width (CJK between characters, elsewhere at spaces).
    bool wrap = true;
    /// What to do when the text is larger than the box.
    TextOverflow overflow = TextOverflow::VISIBLE;
    /// Smallest size SHRINK goes to, in units.
    float minFontSize = 8.0f;
    /// Line advance as a multiple of the fonts' natural line height.
    float lineSpacing = 1.0f;
    /// Each line's place across the box (or across the widest line when unbounded).
    HorizontalAlign align = HorizontalAlign::START;
    /// The lines' place down the box.
    VerticalAlign verticalAlign = VerticalAlign::TOP;
    /// Paragraph direction; AUTO reads it from each paragraph's first strong character.
    TextDirection direction = TextDirection::AUTO;
    /// Reads <color=#RRGGBB[AA]>, <size=N> (units) and <b> tags; otherwise tags are plain text.
    bool richText = false;
    /// The whole text in the bold face (or emboldened).
    bool bold = false;
    /// Base colour as 0xRRGGBBAA.
    std::uint32_t color = 0xFFFFFFFFu;

    /// Every field equal (the layout cache's key).
    bool operator==(const TextStyle&) const = default;
};

/// One glyph to draw: a screen rectangle in pixels relative to the box's top-left corner (y
/// grows downwards), its UVs in its atlas page, and its colour.
struct GlyphQuad {
    float x0, y0, x1, y1;  ///< screen rectangle, pixels, y down from the box's top
    float u0, v0, u1, v1;  ///< atlas page UVs in [0, 1], v down from the page's first row
    std::uint32_t color;  ///< 0xRRGGBBAA
    std::uint16_t page;   ///< index into GlyphAtlas::Pages()
    std::uint16_t face;   ///< font face that drew it (for tests and tools)
    std::uint32_t glyph;  ///< glyph id in that face
    std::uint32_t cluster;  ///< first code point it came from (tags removed); an ellipsis has
                            ///< the first code point it cut
};

/// One laid-out line: its code points (logical order) and where it sits, in pixels.
struct TextLine {
    int start = 0;  ///< first code point
    int end = 0;    ///< one past the last code point, trailing spaces and the newline included
    float left = 0.0f;      ///< x of its left edge
    float width = 0.0f;     ///< ink advance, trailing spaces excluded, ellipsis included
    float top = 0.0f;       ///< y of its top
    float baseline = 0.0f;  ///< y of its baseline
    float height = 0.0f;    ///< line advance (natural height times lineSpacing)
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
    /// Glyphs to draw, line by line in visual order; spaces have none.
    std::vector<GlyphQuad> quads;
    /// The lines shown (after ELLIPSIS, only those that fit).
    std::vector<TextLine> lines;
    /// Code points after tags are removed and bad UTF-8 replaced.
    std::vector<char32_t> text;
    /// One per code point of text.
    std::vector<CharBox> chars;
    float width = 0.0f;   ///< widest line, pixels
    float height = 0.0f;  ///< sum of line heights, pixels
    int lineCount = 0;  ///< lines.size()
    /// Font size actually used, in units (smaller than asked for after SHRINK).
    float fontSize = 0.0f;
    bool truncated = false;  ///< ELLIPSIS cut something
    bool overflows = false;  ///< still larger than the box (VISIBLE, or SHRINK at its minimum)
    /// GlyphAtlas::Generation() the UVs were taken from.
    std::uint64_t atlasGeneration = 0;
    /// Bit p set when a quad lies on atlas page p (pages past 63 share bit 63).
    std::uint64_t atlasPages = 0;
};

/// The x (pixels) of a caret standing before code point index; text.size() is the end.
float CaretX(const TextLayout& layout, int index);
/// The line a caret before code point index stands on.
int CaretLine(const TextLayout& layout, int index);
/// The caret index nearest to the point (x, y) in pixels, as a tap or click there places it.
int HitTest(const TextLayout& layout, float x, float y);

}  // namespace engine::text
