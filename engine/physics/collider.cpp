/*
 * Ties a component's life to a shape in the current physics scene. Awake registers the component
 * and builds the shape through the subclass's Create; enabling, disabling and destroying then act
 * on that shape. The settings member is the lasting copy: values set while no shape exists wait
 * there until Rebuild passes them to the next one.
 */
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"

namespace engine::physics {

void Collider::Awake() {
    PhysicsScene* physics = PhysicsScene::Current();
    if (physics == nullptr) {
        core::LogError(TypeName() + " on " + gameObject().name() +
                       " has no physics scene to live in; it will not collide");
        return;
    }
    // Must be set before Rebuild, which hands settings to the new shape.
    settings.userValue = PhysicsScene::ObjectValue(gameObject());
    physics->Add(this);
    Rebuild();
}

void Collider::Rebuild() {
    PhysicsScene* physics = PhysicsScene::Current();
    if (physics == nullptr || isDestroyed()) {
        return;
    }
    // Read before Destroy, which invalidates the handle: a replacement keeps the old shape's
    // on/off state, a first shape takes the component's.
    const bool wasEnabled = shape.IsValid() ? shape.IsEnabled() : isActiveAndEnabled();
    if (shape.IsValid()) {
        shape.Destroy();
    }
    settings.position = transform().position();
    settings.rotation = transform().rotation();
    settings.enabled = wasEnabled;
    syncedPosition = settings.position;
    syncedRotation = settings.rotation;
    const Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    shape = Create(physics->world(), settings, body ? body->body() : BodyHandle{});
}

void Collider::OnEnable() {
    if (shape.IsValid()) {
        shape.SetEnabled(true);
    }
}

void Collider::OnDisable() {
    if (shape.IsValid()) {
        shape.SetEnabled(false);
    }
}

void Collider::OnDestroy() {
    if (PhysicsScene* physics = PhysicsScene::Current()) {
        physics->Remove(this);
    }
    if (shape.IsValid()) {
        shape.Destroy();
    }
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    settings.material = material;
    if (shape.IsValid()) {
        shape.SetMaterial(material);
        // The handle may have adjusted the values, so the accepted ones are read back for later
        // rebuilds.
        settings.material = shape.Material();
    }
}

void Collider::SetRollingFriction(float leverArm) {
    settings.rollingFriction = leverArm;
    settings.spinningFriction = leverArm;
    if (shape.IsValid()) {
        shape.SetRollingFriction(leverArm);
        shape.SetSpinningFriction(leverArm);
    }
}

}  // namespace engine::physics
