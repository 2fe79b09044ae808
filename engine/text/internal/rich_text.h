#pragma once
// The rich-text subset labels use: <color=#RRGGBB[AA]>...</color>, <size=N>...</size> and
// <b>...</b>. Anything else that looks like a tag, and an unmatched closing tag, stays text.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::text {

/// The attributes of one code point.
struct CharAttr {
    std::uint32_t color = 0;  ///< 0xRRGGBBAA when hasColor
    float size = 0.0f;        ///< units; 0 = the style's size
    bool hasColor = false;
    bool bold = false;
};

/// Decodes utf8 (bad bytes become U+FFFD) into cps, reading tags when rich; attrs gets one
/// entry per code point. bold is the style's base weight.
void ParseRichText(std::string_view utf8, bool rich, bool bold, std::vector<char32_t>& cps,
                   std::vector<CharAttr>& attrs);

}  // namespace engine::text
