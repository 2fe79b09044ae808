#pragma once
// A large floor plane with a generated surface (wood, stone, felt, glass, steel, ice...) tiled
// over it.

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/procedural/surface_texture_generator.h"
#include "engine/render/procedural/wood_texture_generator.h"

namespace engine::render {

struct FloorLook {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;

    /// A square plane of side planeSize at y = 0 facing up, the wood tile repeating every
    /// tileSize units.
    static FloorLook MakeWood(float planeSize, float tileSize, const WoodSettings& wood = {});
    /// The same plane with the surface of that kind, its tile textureSize texels across.
    /// The high-quality material has the surface's roughness and normal maps; the
    /// low-quality one only its colour, a flat normal and the mean roughness.
    static FloorLook Make(SurfaceKind kind, float planeSize, float tileSize, int textureSize,
                          bool highQuality);
    /// The plane alone: every floor can share one.
    static std::shared_ptr<Mesh> Plane(float planeSize, float tileSize);
    /// The material alone (what Make puts on its plane). Touches nothing shared, so it may be
    /// made on a worker thread.
    static std::shared_ptr<Material> MakeMaterial(SurfaceKind kind, int textureSize,
                                                  bool highQuality);
};

}  // namespace engine::render
