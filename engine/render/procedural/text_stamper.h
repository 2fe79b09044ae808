#pragma once
// Draws text into a float mask with FreeType: along a circular arc (a legend around a round
// emblem) or in a straight line (a large numeral), for generated relief and textures.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/image.h"

namespace engine::render {

class TextStamper {
  public:
    /// Opens the first font of candidates that exists; IsReady() is false (with a log line)
    /// when none does, and then every stamp draws nothing.
    explicit TextStamper(const std::vector<std::string>& candidates);
    ~TextStamper();
    TextStamper(const TextStamper&) = delete;
    TextStamper& operator=(const TextStamper&) = delete;

    bool IsReady() const { return face != nullptr; }
    /// The bold serif fonts the system is expected to have, best first.
    static std::vector<std::string> DefaultFonts();

    /// Text centred on the top (top = true, reading clockwise, letters standing outward from
    /// baseline radius) or the bottom of a circle (reading anticlockwise, letters hanging
    /// inward from it). Coordinates are the unit disc: x right, y up, radius 1 = image half
    /// size. capHeight is the capital letters' height in the same units.
    void StampArc(FloatImage& mask, const std::string& text, float radius, float capHeight,
                  bool top, float letterSpacing = 0.05f) const;
    /// Text centred at centre (unit disc coordinates), upright, capitals capHeight tall.
    void StampLine(FloatImage& mask, const std::string& text, glm::vec2 centre,
                   float capHeight) const;

  private:
    struct Glyph;
    const Glyph* Load(char c) const;
    float Advance(const std::string& text, float scale, float letterSpacing) const;
    void Stamp(FloatImage& mask, const Glyph& glyph, glm::vec2 origin, glm::vec2 right,
               glm::vec2 up, float scale) const;
    void* library = nullptr;
    void* face = nullptr;
    float capPixels = 1.0f;
    mutable std::vector<std::unique_ptr<Glyph>> cache;
};

}  // namespace engine::render
