#pragma once
// A contact as components see it, and the calls the physics module uses to deliver
// contacts after a fixed step (never from inside the physics library's own callbacks).

#include <glm/glm.hpp>

namespace engine::scene {

class Object;

/// One contact between the receiving object and another.
struct Collision {
    /// The other object of the contact.
    Object* other = nullptr;
    /// Velocity of the other body relative to this one, in m/s.
    glm::vec3 relativeVelocity{0.0f};
    /// A contact point in world space.
    glm::vec3 point{0.0f};
    /// Contact normal in world space, pointing from the other object towards this one.
    glm::vec3 normal{0.0f};
    /// Impulse the contact applied this step, in N·s.
    float impulse = 0.0f;
};

/// Calls OnCollisionEnter on every component of target (enabled or not) if target is
/// active and not destroyed. An exception from a handler is logged and the rest still run.
void DispatchCollisionEnter(Object& target, const Collision& collision);
/// As DispatchCollisionEnter, for a contact that lasts.
void DispatchCollisionStay(Object& target, const Collision& collision);
/// As DispatchCollisionEnter, for a contact that ended.
void DispatchCollisionExit(Object& target, const Collision& collision);

}  // namespace engine::scene
