#pragma once
// Builds a coin body: a disc of given radius and thickness along local +z (the heads face
// looks along +z), with a raised rim, relief on both faces from height maps, a rounded edge
// and optional reeding. The mesh is closed and its normals point outward. Both faces share
// one texture atlas: heads in its left half, tails in its right, each half covering the
// whole coin so the normal and occlusion maps line up with the relief.

#include <memory>

#include "engine/render/image.h"
#include "engine/render/mesh.h"

namespace game::coin_art {

struct CoinMeshSettings {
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
