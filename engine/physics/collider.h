#pragma once
// The base of the collider components: a shape on an object, attached to the object's
// Rigidbody when it has one and static otherwise.

#include "engine/physics/collider_handle.h"
#include "engine/physics/collider_settings.h"
#include "engine/physics/physics_material.h"
#include "engine/scene/component.h"

namespace engine::physics {

class World;

/// A collider in PhysicsScene::Current(). Enabling and disabling the component switches the
/// collider on and off; its contacts go to the object's components. Main thread only.
class Collider : public scene::Component {
  public:
    PhysicsMaterial material() const { return settings.material; }
    void SetMaterial(const PhysicsMaterial& material);
    /// Rolling resistance lever arm (negative: derived from the size).
    void SetRollingFriction(float leverArm);
    /// The physics collider (invalid before Awake or without a physics scene).
    ColliderHandle handle() const { return shape; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Creates the shape in world (attached to body when valid, else static at the pose in
    /// settings), scaled by the transform's scale.
    virtual ColliderHandle Create(World& world, const ColliderSettings& settings,
                                  const BodyHandle& body) = 0;
    /// Makes the shape again after a size change.
    void Rebuild();

  private:
    friend class PhysicsScene;
    friend class Rigidbody;
    // The pose of a static collider last taken from the transform.
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    ColliderSettings settings;
    ColliderHandle shape;
};

}  // namespace engine::physics
