#pragma once
// A reference to a collider in a World. It turns invalid when the collider or its world
// is destroyed. Using an invalid handle (other than asking IsValid) is a programmer error: it
// asserts in a debug build; a release build logs it and the call does nothing.

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics_material.h"

namespace engine::physics {

namespace detail {
class WorldImpl;
}
class BodyHandle;

/// The kinds of shape a collider can have.
enum class ColliderShape { CYLINDER = 0, CONVEX_MESH = 1, PLANE = 2 };

/// A shape that collides. Attached to a body it moves with it (centred on the body's
/// origin); without a body it is static. Main thread only.
class ColliderHandle {
  public:
    /// An invalid handle.
    ColliderHandle() = default;

    /// True while the collider and its world exist.
    bool IsValid() const;
    /// Removes the collider; its contacts end (END with the next step's events) and a body
    /// it was attached to keeps moving without a shape. The handle becomes invalid.
    void Destroy();

    ColliderShape Shape() const;
    /// While disabled the collider neither collides, nor is hit by rays, nor reports
    /// contacts; its body keeps its pose and velocity. Disabling ends its contacts.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

    std::uint64_t UserValue() const;
    void SetUserValue(std::uint64_t value);
    PhysicsMaterial Material() const;
    /// Applies to contacts found from the next step on.
    void SetMaterial(const PhysicsMaterial& material);
    float RollingFriction() const;
    /// Rolling resistance lever arm in world units (negative: derived from the size).
    void SetRollingFriction(float leverArm);
    float SpinningFriction() const;
    void SetSpinningFriction(float leverArm);

    /// The body this collider shapes, or an invalid handle when it is static.
    BodyHandle Body() const;
    /// Gives body this shape (its inertia follows); a collider already on the body is
    /// detached first. Contacts carry on.
    void AttachTo(const BodyHandle& body);
    /// Makes the collider static where its body is now; the body keeps moving without a shape.
    void Detach();

    /// World pose (a plane's is identity: its normal and offset are in world space).
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// Moves a static collider (an attached one follows its body: use the body instead).
    void SetPose(glm::vec3 position, glm::quat rotation);

    /// Collision margin Bullet uses for this shape, in world units.
    float Margin() const;

    friend bool operator==(const ColliderHandle& a, const ColliderHandle& b);

  private:
    friend class detail::WorldImpl;
    ColliderHandle(std::weak_ptr<detail::WorldImpl> world, detail::WorldImpl* impl,
                   std::uint32_t index, std::uint32_t revision)
        : world(std::move(world)), impl(impl), index(index), revision(revision) {}

    std::weak_ptr<detail::WorldImpl> world;
    // The world itself, used only while world has not expired: reading it costs no atomic
    // reference count (handles are main thread only, so it cannot go during a call).
    detail::WorldImpl* impl = nullptr;
    std::uint32_t index = 0;
    std::uint32_t revision = 0;
};

}  // namespace engine::physics
