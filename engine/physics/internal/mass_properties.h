#pragma once
// Mass properties of the true shapes (private to the physics module). Bullet's own
// calculateLocalInertia inflates a shape by its margin or uses its bounding box, which
// makes a thin coin hardly turn on impact; these are the solid shapes' exact values.

#include <vector>

#include <glm/vec3.hpp>

namespace engine::physics::detail {

/// Inertia tensor diagonal per unit mass of a solid cylinder whose axis is z.
glm::vec3 CylinderInertiaPerMass(float radius, float height);

/// Volume, centroid and inertia about the origin (diagonal, local axes) per unit mass of a
/// solid closed polyhedron. faces are vertex index loops, all wound the same way.
struct PolyhedronMass {
    float volume = 0.0f;
    glm::vec3 centroid{0.0f};
    glm::vec3 inertiaPerMass{0.0f};
    /// Largest off-diagonal product of inertia relative to the diagonal: near 0 when the
    /// shape's symmetry axes are the local axes.
    float offDiagonalRatio = 0.0f;
};
PolyhedronMass PolyhedronMassProperties(const std::vector<glm::vec3>& vertices,
                                        const std::vector<std::vector<int>>& faces);

}  // namespace engine::physics::detail
