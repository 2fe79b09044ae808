#pragma once
// One change or continuation of contact between two colliders, read after a step.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/collider_handle.h"

namespace engine::physics {

/// Where a pair of colliders is in its contact: newly touching, still touching, or apart.
enum class ContactPhase { BEGIN = 0, STAY = 1, END = 2 };

/// A contact between collider A and collider B (the same order on every event of the pair).
/// Vectors are in world space and seen from A; for B's point of view negate normal,
/// relativeVelocity and impulse.
struct ContactEvent {
    ContactPhase phase = ContactPhase::BEGIN;
    ColliderHandle colliderA;
    ColliderHandle colliderB;
    /// The colliders' opaque user values, still valid after a collider is destroyed.
    std::uint64_t userValueA = 0;
    std::uint64_t userValueB = 0;
    /// Mean of the touching contact points, on the surface of one of the two (for END, the
    /// last one seen).
    glm::vec3 point{0.0f};
    /// Unit normal pointing from B toward A.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Velocity of B relative to A at the contact point just before the solver resolved the
    /// contact; its length is the impact speed.
    glm::vec3 relativeVelocity{0.0f};
    /// Total impulse (normal and friction) the step applied to A at this contact; zero for END.
    glm::vec3 impulse{0.0f};
    /// Number of touching contact points merged into this event (0 for END).
    int pointCount = 0;
};

}  // namespace engine::physics
