#pragma once
// A large floor plane with a generated wooden texture tiled over it.

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/procedural/wood_texture_generator.h"

namespace engine::render {

struct FloorLook {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;

    /// A square plane of side planeSize at y = 0 facing up, the wood tile repeating every
    /// tileSize units.
    static FloorLook MakeWood(float planeSize, float tileSize, const WoodSettings& wood = {});
};

}  // namespace engine::render
