/*
 * Builds a convex hull collider from stored points, scaled by the transform when the shape is
 * created, and makes it again whenever the points change.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/physics/world.h"
#include "engine/scene/transform.h"

namespace engine::physics {

void MeshCollider::SetPoints(std::vector<glm::vec3> points) {
    meshPoints = std::move(points);
    Rebuild();
}

ColliderHandle MeshCollider::Create(World& world, const ColliderSettings& settings,
                                    const BodyHandle& body) {
    const glm::vec3 scale = transform().lossyScale();
    std::vector<glm::vec3> scaled;
    if (meshPoints.empty()) {
        // The low three bits of i choose the signs of x, y and z: i = 5 (binary 101) gives (0.5,
        // -0.5, 0.5).
        for (int i = 0; i < 8; ++i) {
            scaled.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                (i & 4) ? 0.5f : -0.5f);
        }
    } else {
        scaled = meshPoints;
    }
    for (glm::vec3& p : scaled) {
        p *= scale;
    }
    return world.CreateConvexMeshCollider(scaled, settings, body);
}

}  // namespace engine::physics
