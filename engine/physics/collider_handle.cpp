/*
 * Turns a handle into calls on the world that owns the collider. Each member resolves the handle
 * first and gets the world and the collider's slot, or nothing when either is gone; setters then
 * do nothing and getters return a neutral default. Simple values are read and written in the slot
 * directly, while changes that affect the simulation, such as enabling, attaching or moving, go
 * through the world. Resolve is given the method's name for every call except IsValid.
 */
#include "engine/physics/collider_handle.h"

#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/physics/body_handle.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/world_impl.h"

namespace engine::physics {

using detail::ToBt;
using detail::ToGlm;
using detail::WorldImpl;

bool ColliderHandle::IsValid() const {
    // Asking is legitimate on a dead handle, so no method name is passed here.
    return static_cast<bool>(WorldImpl::Resolve(*this, {}));
}

void ColliderHandle::Destroy() {
    if (auto r = WorldImpl::Resolve(*this, "ColliderHandle::Destroy")) {
        r.world->DestroyCollider(*r.slot);
    }
}

ColliderShape ColliderHandle::Shape() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::Shape");
    // A dead handle also yields CYLINDER, so the result alone does not prove that the collider
    // exists.
    return r ? r.slot->shape : ColliderShape::CYLINDER;
}

void ColliderHandle::SetEnabled(bool enabled) {
    if (auto r = WorldImpl::Resolve(*this, "ColliderHandle::SetEnabled")) {
        r.world->SetEnabled(*r.slot, enabled);
    }
}

bool ColliderHandle::IsEnabled() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::IsEnabled");
    return r && r.slot->enabled;
}

std::uint64_t ColliderHandle::UserValue() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::UserValue");
    return r ? r.slot->userValue : 0;
}

void ColliderHandle::SetUserValue(std::uint64_t value) {
    if (auto r = WorldImpl::Resolve(*this, "ColliderHandle::SetUserValue")) {
        r.slot->userValue = value;
    }
}

PhysicsMaterial ColliderHandle::Material() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::Material");
    return r ? r.slot->material : PhysicsMaterial{};
}

void ColliderHandle::SetMaterial(const PhysicsMaterial& material) {
    if (auto r = WorldImpl::Resolve(*this, "ColliderHandle::SetMaterial")) {
        // The sanitized copy is stored, so Material() can return other values than were passed in.
        r.slot->material = SanitizedMaterial(material);
    }
}

float ColliderHandle::RollingFriction() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::RollingFriction");
    return r ? r.slot->rollingFriction : 0.0f;
}

void ColliderHandle::SetRollingFriction(float leverArm) {
    if (auto r = WorldImpl::Resolve(*this, "ColliderHandle::SetRollingFriction")) {
        // NaN or infinity becomes -1, which as a negative value asks for the size-derived lever.
        // The request is kept apart from the lever in effect, which is what RollingFriction()
        // returns, so the levers are updated right after.
        r.slot->rollingFrictionSetting = std::isfinite(leverArm) ? leverArm : -1.0f;
        r.world->UpdateFrictionLevers(*r.slot);
    }
}

float ColliderHandle::SpinningFriction() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::SpinningFriction");
    return r ? r.slot->spinningFriction : 0.0f;
}

void ColliderHandle::SetSpinningFriction(float leverArm) {
    if (auto r = WorldImpl::Resolve(*this, "ColliderHandle::SetSpinningFriction")) {
        r.slot->spinningFrictionSetting = std::isfinite(leverArm) ? leverArm : -1.0f;
        r.world->UpdateFrictionLevers(*r.slot);
    }
}

BodyHandle ColliderHandle::Body() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::Body");
    // A negative body index marks a static collider.
    if (r && r.slot->body >= 0) {
        return r.world->MakeHandle(r.world->BodyAt(r.slot->body));
    }
    return {};
}

void ColliderHandle::AttachTo(const BodyHandle& body) {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::AttachTo");
    if (!r) {
        return;
    }
    auto target = WorldImpl::Resolve(body, "ColliderHandle::AttachTo");
    if (!target) {
        return;
    }
    // The target slot belongs to its own world, so it must not be passed to another world's
    // Attach; the return keeps that from happening even where the assert does not stop the
    // program.
    if (target.world != r.world) {
        TOSSMERE_ASSERT(false,
                        "Physics collider attached to a body of another world (ignored): attach "
                        "colliders only to bodies of the World that made them");
        return;
    }
    r.world->Attach(*r.slot, *target.slot);
}

void ColliderHandle::Detach() {
    if (auto r = WorldImpl::Resolve(*this, "ColliderHandle::Detach")) {
        r.world->Detach(*r.slot);
    }
}

glm::vec3 ColliderHandle::Position() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::Position");
    if (!r) {
        return glm::vec3(0.0f);
    }
    return ToGlm(r.world->CollisionObject(*r.slot)->getWorldTransform().getOrigin());
}

glm::quat ColliderHandle::Rotation() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::Rotation");
    if (!r) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return ToGlm(r.world->CollisionObject(*r.slot)->getWorldTransform().getRotation());
}

void ColliderHandle::SetPose(glm::vec3 position, glm::quat rotation) {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::SetPose");
    if (!r) {
        return;
    }
    // One squared length checks all four components, since a NaN or infinity in any of them
    // carries through. Below 1e-12 (a length under 1e-6) there is no usable direction to
    // normalize. A rotation of (2, 0, 0, 0) gives 4, passes and is normalized to identity.
    const float length2 = glm::dot(rotation, rotation);
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !std::isfinite(length2) || length2 < 1e-12f) {
        core::LogWarning("Physics collider SetPose given a non-finite pose; ignored");
        return;
    }
    r.world->SetStaticPose(*r.slot, ToBt(position, glm::normalize(rotation)));
}

float ColliderHandle::Margin() const {
    auto r = WorldImpl::Resolve(*this, "ColliderHandle::Margin");
    return r ? r.slot->collisionShape->getMargin() : 0.0f;
}

bool operator==(const ColliderHandle& a, const ColliderHandle& b) {
    // Neither owner ordering before the other means both share one world, a test that still works
    // after that world has expired. Index 3 with revision 1 and index 3 with revision 2 are
    // different colliders.
    return a.index == b.index && a.revision == b.revision && !a.world.owner_before(b.world) &&
           !b.world.owner_before(a.world);
}

}  // namespace engine::physics
