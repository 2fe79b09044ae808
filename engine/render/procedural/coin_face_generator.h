#pragma once
// Generated height maps for the two faces of a coin, told apart at a glance: heads carries
// a profile portrait, tails a large numeral in a wreath; both have lettering and a ring of
// beads. Also the normal and occlusion maps that shade the relief.

#include <string>

#include "engine/render/image.h"
#include "engine/render/procedural/coin_mesh_generator.h"

namespace engine::render {

/// What to write on a generated face.
struct CoinFaceDesign {
    /// Along the top edge.
    std::string topLegend = "TOSSMERE";
    /// Along the bottom edge.
    std::string bottomLegend = "2024";
    /// Large in the middle of the tails face (ignored on heads).
    std::string numeral = "1";
    /// Inner edge of the rim as a fraction of the radius; relief stays inside it.
    float fieldRadius = 0.925f;
};

class CoinFaceGenerator {
  public:
    /// A size x size height map in [0, 1] of the heads face (0 is the field).
    static FloatImage Heads(int size, const CoinFaceDesign& design = {});
    /// A size x size height map in [0, 1] of the tails face.
    static FloatImage Tails(int size, const CoinFaceDesign& design = {});
    /// A tangent-space normal map (RGBA8, linear) of a height map; strength is the world
    /// height of 1.0 divided by the world width of one texel.
    static Image NormalMap(const FloatImage& height, float strength);
    /// The strength for NormalMap that matches a coin mesh made with settings.
    static float NormalStrength(const CoinMeshSettings& settings, int size);
    /// Cavity occlusion in R (1: open, lower in the hollows around the relief and at the
    /// foot of the rim), RGBA8.
    static Image OcclusionMap(const FloatImage& height, float fieldRadius, float strength = 2.5f);
};

}  // namespace engine::render
