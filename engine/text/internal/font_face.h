#pragma once
// A loaded face: the FreeType face that rasterises, the HarfBuzz font that shapes (at a scale
// of one unit per font unit, so one shaping result serves every size), and its metrics.

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace engine::text {

/// Synthetic bold widens outlines by this fraction of the em on each side's total (close to a
/// real bold's stem), and each advance by the same, so emboldened letters do not touch.
inline constexpr float EMBOLDEN_EM = 1.0f / 24.0f;

struct FontFace {
    std::string family;
    std::string path;
    int index = 0;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    /// Font units per em.
    float unitsPerEm = 1000.0f;
    /// Ascender and descender (positive, below the baseline) in ems.
    float ascent = 0.8f;
    float descent = 0.2f;
    /// Bold was asked for but the file has no bold style: outlines are emboldened instead.
    bool syntheticBold = false;
    /// FT size in pixels the face is currently set to (setting it again costs a little).
    int pixelSize = 0;
};

}  // namespace engine::text
