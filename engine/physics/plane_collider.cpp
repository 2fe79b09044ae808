/*
 * Turns the object's transform into a static infinite plane in the physics world.
 */
#include "engine/physics/plane_collider.h"

#include "engine/physics/world.h"
#include "engine/scene/transform.h"

namespace engine::physics {

ColliderHandle PlaneCollider::Create(World& world, const ColliderSettings& settings,
                                     const BodyHandle& body) {
    (void)body;  // planes are static
    const glm::vec3 normal = transform().up();
    // The offset is the position measured along the normal: up (0, 1, 0) at (5, 2, 1) gives 2.
    return world.CreatePlaneCollider(normal, glm::dot(normal, transform().position()), settings);
}

}  // namespace engine::physics
