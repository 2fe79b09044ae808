#pragma once
// A static infinite floor through the object's position, facing its local +y.

#include "engine/physics/collider.h"

namespace engine::physics {

/// An infinite plane, solid below: through the transform's position, normal along its up.
/// Always static (a Rigidbody on the object does not move it).
class PlaneCollider : public Collider {
  protected:
    ColliderHandle Create(World& world, const ColliderSettings& settings,
                          const BodyHandle& body) override;
};

}  // namespace engine::physics
