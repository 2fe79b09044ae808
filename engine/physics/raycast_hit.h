#pragma once
// The nearest collider a ray met.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/collider_handle.h"

namespace engine::physics {

/// Result of World::Raycast.
struct RaycastHit {
    ColliderHandle collider;
    std::uint64_t userValue = 0;
    glm::vec3 point{0.0f};
    /// Unit surface normal at point, facing the ray's origin.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Distance from the ray's origin to point.
    float distance = 0.0f;
};

}  // namespace engine::physics
