/*
 * Runs one physics step for the registered bodies and colliders and reports the contacts to the
 * objects involved. Each step pushes transform changes into the world, simulates, copies the
 * results back and then dispatches contacts, so handlers run after the transforms are updated. The
 * synced pose kept on each component separates moves by game code from moves by the simulation.
 * Contacts carry objects as packed 64-bit values, which are resolved only at dispatch.
 */
#include "engine/physics/physics_scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/collision.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine::physics {

namespace {
PhysicsScene* current = nullptr;
}

PhysicsScene::PhysicsScene(const WorldSettings& settings)
    : previous(current), physicsWorld(settings) {
    // The scene displaced here stays in previous, so the destructor can make it current again.
    current = this;
}

PhysicsScene::~PhysicsScene() {
    // Components that outlive the scene find their handles invalid and leave them be.
    if (current == this) {
        current = previous;
    }
}

PhysicsScene* PhysicsScene::Current() {
    return current;
}

std::uint64_t PhysicsScene::ObjectValue(const scene::Object& object) {
    const scene::Ref<scene::Object> ref(const_cast<scene::Object*>(&object));
    // The id fills the high 32 bits and the revision the low 32: id 3 with revision 2 packs to
    // 0x0000000300000002. ObjectOf must split the value the same way.
    return (static_cast<std::uint64_t>(ref.id) << 32) | ref.revision;
}

scene::Object* PhysicsScene::ObjectOf(std::uint64_t value) {
    scene::Ref<scene::Object> ref;
    ref.id = static_cast<std::uint32_t>(value >> 32);
    ref.revision = static_cast<std::uint32_t>(value & 0xffffffffu);
    return ref.Get();
}

void PhysicsScene::Add(Rigidbody* body) {
    bodies.push_back(body);
}
void PhysicsScene::Remove(Rigidbody* body) {
    // Erasing a pointer that was never added does nothing, which covers a Rigidbody that woke
    // without a scene and is destroyed while one exists.
    std::erase(bodies, body);
}
void PhysicsScene::Add(Collider* collider) {
    colliders.push_back(collider);
}
void PhysicsScene::Remove(Collider* collider) {
    std::erase(colliders, collider);
}

void PhysicsScene::Step(float dt) {
    // Game code moved these transforms since the last step: their bodies jump there.
    for (Rigidbody* body : bodies) {
        if (!body->handle.IsValid()) {
            continue;
        }
        const scene::Transform& transform = body->transform();
        const glm::vec3 position = transform.position();
        const glm::quat rotation = transform.rotation();
        // The comparison is exact, with no tolerance, so even a tiny change by game code reaches
        // the body.
        if (position != body->syncedPosition || rotation != body->syncedRotation) {
            // The choice follows the stored setting, not the frozen flag, so a dynamic body frozen
            // by OnDisable is still placed with SetPose.
            if (body->settings.kinematic) {
                body->handle.MoveKinematic(position, rotation);
            } else {
                body->handle.SetPose(position, rotation);
            }
            body->syncedPosition = position;
            body->syncedRotation = rotation;
        }
    }
    for (Collider* collider : colliders) {
        // A shape attached to a body is skipped because the loop above already handles that body's
        // pose. Only shapes without a body are made again when their object moves.
        if (!collider->shape.IsValid() || collider->shape.Body().IsValid()) {
            continue;
        }
        const scene::Transform& transform = collider->transform();
        if (transform.position() != collider->syncedPosition ||
            transform.rotation() != collider->syncedRotation) {
            collider->Rebuild();
        }
    }

    physicsWorld.Step(dt);

    for (Rigidbody* body : bodies) {
        if (!body->handle.IsValid() || body->settings.kinematic || body->frozen ||
            body->handle.IsSleeping()) {
            continue;
        }
        // Without recording the pose here, the next Step would take the simulation's own movement
        // for a move by game code.
        body->syncedPosition = body->handle.Position();
        body->syncedRotation = body->handle.Rotation();
        body->transform().SetPositionAndRotation(body->syncedPosition, body->syncedRotation);
    }
    Dispatch();
}

void PhysicsScene::Dispatch() {
    dispatching = physicsWorld.ContactEvents();
    for (const ContactEvent& event : dispatching) {
        // Objects are looked up for each event, not once up front, because a handler of an earlier
        // event may have destroyed one.
        scene::Object* a = ObjectOf(event.userValueA);
        scene::Object* b = ObjectOf(event.userValueB);
        if (a == nullptr || b == nullptr) {
            continue;  // one side is gone: nobody left to tell about the other
        }
        scene::Collision forA;
        forA.other = b;
        forA.relativeVelocity = event.relativeVelocity;
        forA.point = event.point;
        forA.normal = event.normal;
        forA.impulse = glm::length(event.impulse);
        // b sees the contact mirrored: a normal of (0, 1, 0) for a becomes (0, -1, 0) for b. The
        // point and the impulse, a plain magnitude, are the same for both.
        scene::Collision forB = forA;
        forB.other = a;
        forB.relativeVelocity = -event.relativeVelocity;
        forB.normal = -event.normal;
        switch (event.phase) {
            case ContactPhase::BEGIN:
                scene::DispatchCollisionEnter(*a, forA);
                scene::DispatchCollisionEnter(*b, forB);
                break;
            case ContactPhase::STAY:
                scene::DispatchCollisionStay(*a, forA);
                scene::DispatchCollisionStay(*b, forB);
                break;
            case ContactPhase::END:
                scene::DispatchCollisionExit(*a, forA);
                scene::DispatchCollisionExit(*b, forB);
                break;
        }
    }
}

}  // namespace engine::physics
