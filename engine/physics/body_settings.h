#pragma once
// How a rigid body starts out.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

/// Settings of a new rigid body. Its centre of mass is its origin.
struct BodySettings {
    /// Mass in the game's mass unit; must be positive (a bad value is logged and becomes 1).
    float mass = 1.0f;
    bool useGravity = true;
    /// Moved only by MoveKinematic/SetPose, pushes dynamic bodies, is never pushed.
    bool kinematic = false;
    /// Fraction of velocity lost per second, applied each step as v *= max(0, 1 - damping dt),
    /// as common engines' drag is.
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 linearVelocity{0.0f};
    /// Radians per second about a world axis.
    glm::vec3 angularVelocity{0.0f};
};

}  // namespace engine::physics
