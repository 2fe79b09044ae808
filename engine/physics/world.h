#pragma once
// The physics world: Bullet underneath, our own types on top. Bodies and colliders are
// made and destroyed through it; contacts are read as an array after each step.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/body_handle.h"
#include "engine/physics/body_settings.h"
#include "engine/physics/collider_handle.h"
#include "engine/physics/collider_settings.h"
#include "engine/physics/contact_event.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/world_settings.h"

namespace engine::physics {

/// Owns every body and collider made through it; handles to them turn invalid when it is
/// destroyed. Main thread only; several worlds may exist at once.
class World {
  public:
    explicit World(const WorldSettings& settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    glm::vec3 Gravity() const;
    /// Sets gravity for every body that uses it and wakes them.
    void SetGravity(glm::vec3 gravity);
    float FixedStep() const;
    /// Sets the step Step() uses; non-positive or non-finite is logged and ignored.
    void SetFixedStep(float seconds);

    /// Advances exactly one step of FixedStep().
    void Step();
    /// Advances exactly one step of dt seconds (no sub-steps, no interpolation), then gathers
    /// the contact events. A bad dt is logged and nothing happens.
    void Step(float dt);
    /// Sum of all steps taken.
    double SimulatedTime() const;

    /// Creates a body with no shape yet (attach a collider to give it one).
    BodyHandle CreateBody(const BodySettings& settings = {});
    /// A cylinder whose axis is local +z (a coin's heads normal), centred on its origin.
    /// Non-positive sizes are logged and replaced by 1.
    ColliderHandle CreateCylinderCollider(float radius, float height,
                                          const ColliderSettings& settings = {},
                                          const BodyHandle& body = {});
    /// The convex hull of points (local to the body; the origin should be the centre of mass).
    /// Fewer than four non-coplanar points are logged and give a small box.
    ColliderHandle CreateConvexMeshCollider(std::span<const glm::vec3> points,
                                            const ColliderSettings& settings = {},
                                            const BodyHandle& body = {});
    /// A static infinite plane: points p with dot(normal, p) == offset; solid below.
    ColliderHandle CreatePlaneCollider(glm::vec3 normal, float offset,
                                       const ColliderSettings& settings = {});

    /// Events of the last step: BEGIN/STAY/END per touching pair, plus END for pairs whose
    /// collider was disabled or destroyed since the step before.
    const std::vector<ContactEvent>& ContactEvents() const;

    /// Nearest enabled collider along the ray within maxDistance.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance) const;

    int BodyCount() const;
    int ColliderCount() const;
    /// Thickness every size-derived setting currently follows (featureSize or derived).
    float FeatureSize() const;

  private:
    std::shared_ptr<detail::WorldImpl> impl;
};

}  // namespace engine::physics
