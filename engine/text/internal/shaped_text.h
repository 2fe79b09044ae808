#pragma once
// A string shaped once, independent of size and box: code points with their attributes, bidi
// levels, line-break opportunities and runs of glyphs in font-em units. Laying it out at any
// size or width only scales and splits these.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/text/font_library.h"
#include "engine/text/internal/rich_text.h"
#include "engine/text/text_layout.h"

namespace engine::text {

struct ShapedGlyph {
    std::uint32_t glyph = 0;
    int cluster = 0;  ///< code point index
    float advance = 0.0f, xOffset = 0.0f, yOffset = 0.0f;  ///< ems
};

/// Code points [start, end) of one level, script, face, size and weight; glyphs in visual order.
struct ShapedRun {
    int start = 0, end = 0;
    std::uint8_t level = 0;
    FaceId face = 0;
    std::vector<ShapedGlyph> glyphs;
};

struct ShapedParagraph {
    int start = 0, end = 0;  ///< excluding the newline that ends it
    std::uint8_t baseLevel = 0;
};

struct ShapedText {
    std::vector<char32_t> cps;
    std::vector<CharAttr> attrs;
    std::vector<std::uint8_t> levels;
    /// breakAfter[i]: a line may end after code point i (1), must end there (2), or not (0).
    std::vector<std::uint8_t> breakAfter;
    std::vector<float> advance;  ///< ems per code point (sum of its glyphs)
    std::vector<int> runOf;      ///< run index per code point
    std::vector<ShapedRun> runs;
    std::vector<ShapedParagraph> paragraphs;
    std::vector<FaceId> chain;       ///< regular chain of the language
    std::vector<FaceId> boldChain;
};

/// Parses, reorders and shapes utf8 for language and direction into out (replacing it).
void ShapeText(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, ShapedText& out);

/// True for the spaces a line may hang past its end.
bool IsCollapsibleSpace(char32_t cp);
/// True for combining marks, which never start a line.
bool IsMark(char32_t cp);

}  // namespace engine::text
