#pragma once
// How a collider starts out (its shape is given to the World method that creates it).

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics_material.h"

namespace engine::physics {

/// Settings shared by every collider shape.
struct ColliderSettings {
    PhysicsMaterial material;
    /// Opaque value handed back in contacts and ray hits (the scene stores its object id).
    std::uint64_t userValue = 0;
    bool enabled = true;
    /// Rolling resistance as a lever arm in world units (the resisting torque is this times
    /// the normal force). Negative derives it from the collider's size: for a coin that
    /// makes an edge spin die within a few seconds, as a real coin's does. Planes default to 0.
    float rollingFriction = -1.0f;
    /// Resistance to spinning about the contact normal, also a lever arm; negative derives
    /// it from the size like rollingFriction.
    float spinningFriction = -1.0f;
    /// Pose of a collider that has no body (static); ignored for planes and attached ones.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine::physics
