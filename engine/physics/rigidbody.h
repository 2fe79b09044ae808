#pragma once
// The rigid body of an object: it moves the object's transform by the physics and gives the
// object's colliders their dynamics.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/body_handle.h"
#include "engine/physics/body_settings.h"
#include "engine/physics/force_mode.h"
#include "engine/scene/component.h"

namespace engine::physics {

/// A body in PhysicsScene::Current(), created when the component wakes at the transform's
/// pose; the object's Collider components give it its shape. Values set before it wakes are
/// kept. Main thread only.
class Rigidbody : public scene::Component {
  public:
    float mass() const { return settings.mass; }
    void SetMass(float mass);
    bool useGravity() const { return settings.useGravity; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return settings.kinematic; }
    void SetKinematic(bool kinematic);
    /// Linear damping per second (see BodySettings).
    float drag() const { return settings.linearDamping; }
    void SetDrag(float drag);
    float angularDrag() const { return settings.angularDamping; }
    void SetAngularDrag(float drag);

    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 velocity);
    /// Radians per second, world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 velocity);
    glm::vec3 position() const;
    glm::quat rotation() const;
    /// Teleports body and transform together.
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::FORCE);
    /// Force or impulse at a world point (ACCELERATION and VELOCITY_CHANGE act at the centre).
    void AddForceAtPosition(glm::vec3 force, glm::vec3 point, ForceMode mode = ForceMode::FORCE);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::FORCE);
    void WakeUp();
    bool IsSleeping() const;

    /// The physics body (invalid before Awake or without a physics scene).
    BodyHandle body() const { return handle; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsScene;
    // Pose last exchanged with the transform: a different transform pose was set by game code.
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    BodySettings settings;
    BodyHandle handle;
    // Frozen (kinematic) while the object is inactive.
    bool frozen = false;
};

}  // namespace engine::physics
