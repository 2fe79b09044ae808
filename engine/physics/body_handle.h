#pragma once
// A reference to a rigid body in a World. It turns invalid when the body or its world is
// destroyed. Using an invalid handle (other than asking IsValid) is a programmer error: it
// asserts in a debug build; a release build logs it and the call does nothing (getters
// return zero values).

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

namespace detail {
class WorldImpl;
}
class ColliderHandle;

/// A dynamic or kinematic body. Vectors are in world space; angular values in radians.
/// Every change of velocity, impulse or force wakes the body. Main thread only.
class BodyHandle {
  public:
    /// An invalid handle.
    BodyHandle() = default;

    /// True while the body and its world exist.
    bool IsValid() const;
    /// Removes the body from its world; an attached collider stays where it was, as a static
    /// collider. The handle becomes invalid.
    void Destroy();

    /// The collider that gives this body its shape, or an invalid handle.
    ColliderHandle Collider() const;

    float Mass() const;
    /// Sets the mass (positive; a bad value is logged and ignored); inertia follows the collider.
    void SetMass(float mass);
    /// Inertia tensor's diagonal in the body's local axes (true shape, not the margin's).
    glm::vec3 LocalInertia() const;
    bool UseGravity() const;
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const;
    void SetKinematic(bool kinematic);
    float LinearDamping() const;
    void SetLinearDamping(float damping);
    float AngularDamping() const;
    void SetAngularDamping(float damping);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// Teleports the body (no velocity is derived from the jump) and wakes it.
    void SetPose(glm::vec3 position, glm::quat rotation);
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    /// Moves a kinematic body so that the next step derives its velocity from the motion;
    /// on a dynamic body it is the same as SetPose.
    void MoveKinematic(glm::vec3 position, glm::quat rotation);

    glm::vec3 LinearVelocity() const;
    void SetLinearVelocity(glm::vec3 velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(glm::vec3 velocity);
    /// Velocity of the body's material at a world point.
    glm::vec3 VelocityAtPoint(glm::vec3 point) const;

    /// Adds a force for the next step only (cleared after it), at the centre of mass.
    void AddForce(glm::vec3 force);
    /// Adds a force at a world point for the next step only; it also turns the body.
    void AddForceAtPosition(glm::vec3 force, glm::vec3 point);
    /// Adds a torque for the next step only.
    void AddTorque(glm::vec3 torque);
    /// Changes momentum at once, at the centre of mass.
    void AddImpulse(glm::vec3 impulse);
    /// Changes momentum and angular momentum at once, as if struck at a world point.
    void AddImpulseAtPosition(glm::vec3 impulse, glm::vec3 point);
    /// Changes angular momentum at once.
    void AddTorqueImpulse(glm::vec3 torqueImpulse);
    /// Changes the linear velocity at once, whatever the mass.
    void AddVelocityChange(glm::vec3 deltaVelocity);
    /// Changes the angular velocity at once, whatever the inertia.
    void AddAngularVelocityChange(glm::vec3 deltaAngularVelocity);
    /// Accelerates during the next step only (velocity changes by acceleration times the step).
    void AddAcceleration(glm::vec3 acceleration);
    /// Accelerates the rotation during the next step only, whatever the inertia.
    void AddAngularAcceleration(glm::vec3 angularAcceleration);

    /// Wakes a sleeping body.
    void WakeUp();
    bool IsSleeping() const;

    friend bool operator==(const BodyHandle& a, const BodyHandle& b);

  private:
    friend class detail::WorldImpl;
    BodyHandle(std::weak_ptr<detail::WorldImpl> world, detail::WorldImpl* impl, std::uint32_t index,
               std::uint32_t revision)
        : world(std::move(world)), impl(impl), index(index), revision(revision) {}

    std::weak_ptr<detail::WorldImpl> world;
    // The world itself, used only while world has not expired: reading it costs no atomic
    // reference count (handles are main thread only, so it cannot go during a call).
    detail::WorldImpl* impl = nullptr;
    std::uint32_t index = 0;
    std::uint32_t revision = 0;
};

}  // namespace engine::physics
