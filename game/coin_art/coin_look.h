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

struct CoinLook {
    std::shared_ptr<engine::render::Mesh> mesh;
    std::shared_ptr<engine::render::Material> material;
    engine::render::FloatImage heads;
    engine::render::FloatImage tails;

    /// Builds the coin; faceSize is the side of each face's maps (the atlas is 2x1 faces).
    static CoinLook Make(const CoinMeshSettings& settings, glm::vec3 baseColor,
                         const CoinFaceDesign& design, int faceSize = 512);
    /// A metal material with the given maps (any may be null).
    static std::shared_ptr<engine::render::Material> MetalMaterial(
        glm::vec3 baseColor, float roughness, std::shared_ptr<engine::render::Texture> normal,
        std::shared_ptr<engine::render::Texture> occlusion,
        std::shared_ptr<engine::render::Texture> roughnessMap);
};

}  // namespace game::coin_art
