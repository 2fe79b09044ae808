/*
 * Ties an object's stored body settings to a live body in the current physics scene. Setters write
 * the setting first and then forward it if the body exists, so values given before Awake reach
 * CreateBody. Awake creates and registers the body, disabling freezes it, and OnDestroy
 * unregisters and destroys it. PhysicsScene::Step compares the synced pose with the transform, so
 * code here that places the body must update that pose too.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/transform.h"

namespace engine::physics {

void Rigidbody::Awake() {
    PhysicsScene* physics = PhysicsScene::Current();
    if (physics == nullptr) {
        core::LogError("Rigidbody on " + gameObject().name() +
                       " has no physics scene to live in; it will not move");
        return;
    }
    settings.position = transform().position();
    settings.rotation = transform().rotation();
    // Starting the synced pose at the creation pose keeps the first Step from treating the body as
    // moved.
    syncedPosition = settings.position;
    syncedRotation = settings.rotation;
    handle = physics->world().CreateBody(settings);
    physics->Add(this);
    // Colliders that woke first were static: they become this body's shape.
    for (Collider* collider : gameObject().GetComponents<Collider>()) {
        // Colliders that have no shape yet are passed over, as there is nothing to attach.
        if (collider->shape.IsValid()) {
            collider->shape.AttachTo(handle);
        }
    }
}

void Rigidbody::OnEnable() {
    // Only an earlier freeze is undone, so enabling a body that was never disabled changes
    // nothing.
    if (frozen && handle.IsValid()) {
        frozen = false;
        // The stored setting is restored rather than plain false, so a kinematic body stays
        // kinematic and a SetKinematic call made during the freeze takes effect now.
        handle.SetKinematic(settings.kinematic);
    }
}

void Rigidbody::OnDisable() {
    // An inactive object neither moves nor falls; it carries on where it was when it wakes.
    if (handle.IsValid() && !isDestroyed()) {
        frozen = true;
        handle.SetKinematic(true);
    }
}

void Rigidbody::OnDestroy() {
    if (PhysicsScene* physics = PhysicsScene::Current()) {
        physics->Remove(this);
    }
    // This is tested apart from the scene lookup because the component can outlive its scene,
    // which leaves the handle invalid.
    if (handle.IsValid()) {
        handle.Destroy();
    }
}

void Rigidbody::SetMass(float mass) {
    settings.mass = mass;
    if (handle.IsValid()) {
        handle.SetMass(mass);
        // Reading the value back makes mass() report what the body really uses, should it differ
        // from the request. The two drag setters do the same.
        settings.mass = handle.Mass();
    }
}

void Rigidbody::SetUseGravity(bool useGravity) {
    settings.useGravity = useGravity;
    if (handle.IsValid()) {
        handle.SetUseGravity(useGravity);
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    settings.kinematic = kinematic;
    // While frozen, only the setting changes. Passing false on to the body here would let an
    // inactive object start to move.
    if (handle.IsValid() && !frozen) {
        handle.SetKinematic(kinematic);
    }
}

void Rigidbody::SetDrag(float drag) {
    settings.linearDamping = drag;
    if (handle.IsValid()) {
        handle.SetLinearDamping(drag);
        settings.linearDamping = handle.LinearDamping();
    }
}

void Rigidbody::SetAngularDrag(float drag) {
    settings.angularDamping = drag;
    if (handle.IsValid()) {
        handle.SetAngularDamping(drag);
        settings.angularDamping = handle.AngularDamping();
    }
}

glm::vec3 Rigidbody::velocity() const {
    // Once the body is live, the stored velocity is just the last one set, and the simulation has
    // since changed the real one, so the handle is asked.
    return handle.IsValid() ? handle.LinearVelocity() : settings.linearVelocity;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    settings.linearVelocity = velocity;
    if (handle.IsValid()) {
        handle.SetLinearVelocity(velocity);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return handle.IsValid() ? handle.AngularVelocity() : settings.angularVelocity;
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
    settings.angularVelocity = velocity;
    if (handle.IsValid()) {
        handle.SetAngularVelocity(velocity);
    }
}

glm::vec3 Rigidbody::position() const {
    return handle.IsValid() ? handle.Position() : transform().position();
}

glm::quat Rigidbody::rotation() const {
    return handle.IsValid() ? handle.Rotation() : transform().rotation();
}

void Rigidbody::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    transform().SetPositionAndRotation(position, rotation);
    if (handle.IsValid()) {
        // The pose is read back from the transform instead of using the arguments, so body,
        // transform and synced pose hold the same values and the next Step sees no move.
        handle.SetPose(transform().position(), transform().rotation());
    }
    syncedPosition = transform().position();
    syncedRotation = transform().rotation();
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    // Without a body the push is dropped, not stored for later, unlike velocities, which are kept
    // in settings.
    if (!handle.IsValid()) {
        return;
    }
    switch (mode) {
        case ForceMode::FORCE:
            handle.AddForce(force);
            break;
        case ForceMode::IMPULSE:
            handle.AddImpulse(force);
            break;
        case ForceMode::VELOCITY_CHANGE:
            handle.AddVelocityChange(force);
            break;
        case ForceMode::ACCELERATION:
            handle.AddAcceleration(force);
            break;
    }
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 point, ForceMode mode) {
    if (!handle.IsValid()) {
        return;
    }
    switch (mode) {
        case ForceMode::FORCE:
            handle.AddForceAtPosition(force, point);
            break;
        case ForceMode::IMPULSE:
            handle.AddImpulseAtPosition(force, point);
            break;
        default:
            // The remaining modes ignore the point, so they add no spin however far it lies from
            // the centre.
            AddForce(force, mode);
            break;
    }
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (!handle.IsValid()) {
        return;
    }
    switch (mode) {
        case ForceMode::FORCE:
            handle.AddTorque(torque);
            break;
        case ForceMode::IMPULSE:
            handle.AddTorqueImpulse(torque);
            break;
        case ForceMode::VELOCITY_CHANGE:
            handle.AddAngularVelocityChange(torque);
            break;
        case ForceMode::ACCELERATION:
            handle.AddAngularAcceleration(torque);
            break;
    }
}

void Rigidbody::WakeUp() {
    if (handle.IsValid()) {
        handle.WakeUp();
    }
}

bool Rigidbody::IsSleeping() const {
    // Without a body the answer is false, so false does not prove that a body is being simulated.
    return handle.IsValid() && handle.IsSleeping();
}

}  // namespace engine::physics
