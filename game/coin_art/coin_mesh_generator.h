#pragma once
// Builds a coin body: a disc of given radius and thickness along local +z (the heads face
// looks along +z), with a raised rim, relief on both faces from height maps, a rounded edge
// and optional reeding. The outline may be any CoinShape (the rim and edge follow it), the
// coin may have a centre hole, and the edge may be reeded in sections or carry lettering. The mesh
// is closed and its normals point outward. Both faces share one texture atlas: heads in its left
// half, tails in its right, each half covering the whole coin so the normal and occlusion maps line
// up with the relief.

#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "game/coin_art/coin_shape.h"

namespace game::coin_art {

struct CoinMeshSettings {
    /// The circumradius: the outline's outermost points lie this far from the axis.
    float radius = 0.6065f;
    float thickness = 0.0875f;
    /// Width of the rim as a fraction of the radius.
    float rimWidth = 0.075f;
    /// Height of the rim above the field, as a fraction of the thickness.
    float rimHeight = 0.12f;
    /// Height of the tallest relief above the field, as a fraction of the thickness.
    float reliefDepth = 0.10f;
    /// Radius of the rounding where face meets edge, as a fraction of the thickness.
    float edgeRounding = 0.18f;
    /// Rings of the relief grid on each face and vertices around.
    int rings = 24;
    int segments = 192;
    /// Grooves around the edge (0: plain edge) and their depth as a fraction of the radius.
    int reeds = 0;
    float reedDepth = 0.004f;
    /// The outline (round by default).
    CoinShape shape;
    /// Radius of a centre hole in the same units as radius; 0: none.
    float holeRadius = 0.0f;
    /// Reeds in this many milled sections with smooth ones between (0: all round).
    int reedSections = 0;
    /// Edge lettering: one incuse mark per character (a space leaves a gap) spread once
    /// round the edge; the marks stand for the letters, too small to read on screen.
    std::string edgeLettering;
};

class CoinMeshGenerator {
  public:
    /// The coin mesh; heads and tails are height maps in [0, 1] (0: the field) covering the
    /// coin's diameter, rows top first, seen from outside each face; either may be null or
    /// empty for a flat face. Out-of-range settings are clamped with a log line.
    static std::shared_ptr<engine::render::Mesh> Generate(const CoinMeshSettings& settings,
                                                          const engine::render::FloatImage* heads,
                                                          const engine::render::FloatImage* tails);
    /// The uv within one face's image of face point (x, y) in the coin's local frame, front
    /// (+z) or back (-z), such that each image reads upright and unmirrored from outside.
    static glm::vec2 FaceUv(float x, float y, float radius, bool front);
    /// Where a face uv lands in the atlas: front in u 0..0.5, back in u 0.5..1.
    static glm::vec2 AtlasUv(glm::vec2 faceUv, bool front) {
        return {faceUv.x * 0.5f + (front ? 0.0f : 0.5f), faceUv.y};
    }
};

}  // namespace game::coin_art
