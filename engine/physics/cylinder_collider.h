#pragma once
// A cylinder collider along the object's local +z (a coin's heads normal).

#include "engine/physics/collider.h"

namespace engine::physics {

/// A solid cylinder centred on the object; radius across x and y, height along z (both
/// scaled by the transform's scale).
class CylinderCollider : public Collider {
  public:
    float radius() const { return cylinderRadius; }
    float height() const { return cylinderHeight; }
    /// Changes the size (the shape is made again; contacts carry on).
    void SetSize(float radius, float height);

  protected:
    ColliderHandle Create(World& world, const ColliderSettings& settings,
                          const BodyHandle& body) override;

  private:
    float cylinderRadius = 0.5f;
    float cylinderHeight = 1.0f;
};

}  // namespace engine::physics
