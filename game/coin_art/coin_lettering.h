#pragma once
// Lettering for generated coin faces in any script the system's fonts cover: the text is
// shaped by the engine's text module (so Japanese, Devanagari or Hangul come out as they
// are written) and its glyphs are drawn into a float mask, bent along a circle or straight.

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render/image.h"

namespace game::coin_art {

class CoinLettering {
  public:
    /// Text centred on the top of a circle (top = true: reading clockwise, letters standing
    /// outward from the baseline radius) or on its bottom (reading anticlockwise, letters
    /// hanging inward from it), bent along it. Coordinates are the unit disc (x right, y up,
    /// radius 1 = half the image); capHeight is the capitals' height in those units and
    /// letterSpacing a share of it added between glyphs. Returns the arc's angle in radians
    /// (0 when nothing was drawn). Main thread only.
    static float StampArc(engine::render::FloatImage& mask, std::string_view utf8,
                          const std::string& language, float radius, float capHeight, bool top,
                          float letterSpacing = 0.12f);
    /// Text centred at centre, upright, capitals capHeight tall. Returns its width in
    /// unit-disc units.
    static float StampLine(engine::render::FloatImage& mask, std::string_view utf8,
                           const std::string& language, glm::vec2 centre, float capHeight);
};

}  // namespace game::coin_art
