#pragma once
// Everything that makes a generated coin look struck from metal: its mesh with relief, the
// atlas of normal, occlusion and roughness maps from the two faces' height maps, and a
// metal material (metallic 1, roughness about 0.3) of the alloy's colour.

#include <memory>

#include <glm/vec3.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/coin_art/coin_face_generator.h"
#include "game/coin_art/coin_mesh_generator.h"

namespace game::coin_art {

/// The metal of a coin: one alloy, or a core of one inside a ring of another.
struct CoinMetal {
    glm::vec3 core{0.72f, 0.69f, 0.64f};
    glm::vec3 ring{0.72f, 0.69f, 0.64f};
    /// The core's radius as a fraction of the coin's (circum)radius; 0: one metal (core).
    float coreRadius = 0.0f;
    float roughness = 0.3f;
};

struct CoinLook {
    std::shared_ptr<engine::render::Mesh> mesh;
    std::shared_ptr<engine::render::Material> material;
    engine::render::FloatImage heads;
    engine::render::FloatImage tails;

    /// Builds the coin; faceSize is the side of each face's maps (the atlas is 2x1 faces).
    static CoinLook Make(const CoinMeshSettings& settings, glm::vec3 baseColor,
                         const CoinFaceDesign& design, int faceSize = 512);
    /// Builds a coin with faces of their own and its metal (a bimetallic coin gets a colour
    /// map: core inside, ring outside and on the edge).
    static CoinLook Make(const CoinMeshSettings& settings, const CoinMetal& metal,
                         const CoinFaceDesign& headsDesign, const CoinFaceDesign& tailsDesign,
                         int faceSize = 512);
    /// A metal material with the given maps (any may be null).
    static std::shared_ptr<engine::render::Material> MetalMaterial(
        glm::vec3 baseColor, float roughness, std::shared_ptr<engine::render::Texture> normal,
        std::shared_ptr<engine::render::Texture> occlusion,
        std::shared_ptr<engine::render::Texture> roughnessMap);
};

}  // namespace game::coin_art
