#pragma once
// Generated height maps for the two faces of a coin, told apart at a glance: heads carries
// a profile portrait, tails a large numeral in a wreath; both have lettering and a ring of
// beads. Also the normal and occlusion maps that shade the relief.

#include <string>

#include "engine/render/image.h"
#include "game/coin_art/coin_mesh_generator.h"
#include "game/coin_art/coin_facts.h"

namespace game::coin_art {

/// What to write on a generated face. The text is the caller's (the game's coin, a tool's
/// sample): the generator writes none of its own, and empty text is left out.
struct CoinFaceDesign {
    /// Along the top edge.
    std::string topLegend;
    /// Along the bottom edge.
    std::string bottomLegend;
    /// Large in the middle of the tails face (ignored on heads).
    std::string numeral;
    /// Inner edge of the rim as a fraction of the radius; relief stays inside it.
    float fieldRadius = 0.925f;
    /// The heads face's centrepiece.
    CoinMotif motif = CoinMotif::PORTRAIT;
    /// Language of the top legend: set, the lettering is shaped in that language's script
    /// (any the fonts cover); empty, it is drawn in Latin capitals only.
    std::string language;
    /// The face is drawn half a turn round: a coin whose faces are turned against each other
    /// has its heads face so, as the flip turns such a coin's heads toward the camera half a
    /// turn further than a medal-aligned coin's.
    bool turned = false;
    /// A centre hole's radius as a fraction of the radius: the relief keeps clear of it.
    float holeRadius = 0.0f;
};

class CoinFaceGenerator {
  public:
    /// A size x size height map in [0, 1] of the heads face (0 is the field).
    static engine::render::FloatImage Heads(int size, const CoinFaceDesign& design);
    /// A size x size height map in [0, 1] of the tails face.
    static engine::render::FloatImage Tails(int size, const CoinFaceDesign& design);
    /// A tangent-space normal map (RGBA8, linear) of a height map; strength is the world
    /// height of 1.0 divided by the world width of one texel.
    static engine::render::Image NormalMap(const engine::render::FloatImage& height,
                                           float strength);
    /// The strength for NormalMap that matches a coin mesh made with settings.
    static float NormalStrength(const CoinMeshSettings& settings, int size);
    /// Cavity occlusion in R (1: open, lower in the hollows around the relief and at the
    /// foot of the rim), RGBA8.
    static engine::render::Image OcclusionMap(const engine::render::FloatImage& height,
                                              float fieldRadius, float strength = 2.5f);
};

}  // namespace game::coin_art
