#pragma once
// Base colours of coin alloys for metal shading: the reflectance at normal incidence in
// linear RGB, from measured optical data of the pure metals and their usual alloys.

#include <string_view>

#include <glm/vec3.hpp>

namespace game::coin_art {

class MetalPalette {
  public:
    /// The base colour of an alloy named case-insensitively ("cupronickel", "copper",
    /// "brass", "nickel brass", "nordic gold", "bronze", "silver", "gold", "nickel",
    /// "steel", "zinc", "aluminium", "manganese brass", "aluminium bronze", "nickel silver"); an
    /// unknown name logs once and gives cupronickel.
    static glm::vec3 BaseColor(std::string_view alloy);
    /// The alloy's surface roughness as circulated coins show it: soft or oxidising metals
    /// (aluminium, zinc, bronze) duller, hard bright ones (silver, steel, nickel) sharper; an
    /// unknown name gives cupronickel's.
    static float Roughness(std::string_view alloy);
    /// Whether the palette knows the alloy (case-insensitively).
    static bool Knows(std::string_view alloy);
};

}  // namespace game::coin_art
