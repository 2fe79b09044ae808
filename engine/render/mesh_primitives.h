#pragma once
// Simple meshes every scene needs: a ground plane, a unit quad, a box and a sphere.

#include <memory>

#include "engine/render/mesh.h"

namespace engine::render {

class MeshPrimitives {
  public:
    /// A square of side size in the xz plane facing +y, its texture repeated uvRepeat times.
    static std::shared_ptr<Mesh> Plane(float size, float uvRepeat = 1.0f);
    /// A 1x1 square in the xz plane facing +y, centred, uv 0..1 (decals, blob shadows).
    static std::shared_ptr<Mesh> Quad();
    /// An axis-aligned box of the given full size, centred.
    static std::shared_ptr<Mesh> Box(glm::vec3 size);
    /// A sphere of radius with rings x segments quads.
    static std::shared_ptr<Mesh> Sphere(float radius, int rings = 24, int segments = 48);
};

}  // namespace engine::render
