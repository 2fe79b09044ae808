/*
 * Supplies the cylinder for the base collider's Rebuild, sized from the stored radius and height
 * times the object's scale at that moment.
 */
#include "engine/physics/cylinder_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/world.h"
#include "engine/scene/transform.h"

namespace engine::physics {

void CylinderCollider::SetSize(float radius, float height) {
    cylinderRadius = radius;
    cylinderHeight = height;
    Rebuild();
}

ColliderHandle CylinderCollider::Create(World& world, const ColliderSettings& settings,
                                        const BodyHandle& body) {
    // Mirrored scales count as positive, and the wider of x and y keeps the section round: scale
    // (-2, 1, 3) turns radius 0.5 and height 1 into 1 and 3.
    const glm::vec3 scale = glm::abs(transform().lossyScale());
    return world.CreateCylinderCollider(cylinderRadius * std::max(scale.x, scale.y),
                                        cylinderHeight * scale.z, settings, body);
}

}  // namespace engine::physics
