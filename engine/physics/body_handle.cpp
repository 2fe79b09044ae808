/*
 * Implements the handle's operations by looking up the body's slot anew on each call, so a handle
 * owns nothing and notices when its body is gone. Getters read the slot or Bullet's rigid body and
 * fall back to a neutral value. Setters check their input first, then either change the slot or
 * rigid body directly or pass the work to the world, as for mass, gravity, the kinematic flag and
 * teleports. Calls that push or accelerate skip kinematic bodies and wake the body afterwards.
 */
#include "engine/physics/body_handle.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider_handle.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/world_impl.h"

namespace engine::physics {

using detail::ToBt;
using detail::ToGlm;
using detail::WorldImpl;

namespace {

// One NaN or infinite component is enough to fail.
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Input vectors that are not finite would poison the whole simulation: refuse them.
bool CheckFinite(const glm::vec3& v, const char* caller) {
    if (Finite(v)) {
        return true;
    }
    core::LogWarning(std::string("Physics ") + caller + " given a non-finite vector; ignored");
    return false;
}

// Works on the squared length, so one test catches NaN, infinity and components whose squares
// overflow a float. The bound 1e-12 corresponds to a length of 1e-6; anything shorter has no
// usable direction. Unit length is not required: (0, 0, 0, 2) gives 4 and passes, and callers
// normalize before use.
bool CheckRotation(const glm::quat& q, const char* caller) {
    const float length2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (std::isfinite(length2) && length2 > 1e-12f) {
        return true;
    }
    core::LogWarning(std::string("Physics ") + caller + " given a non-rotation; ignored");
    return false;
}

}  // namespace

bool BodyHandle::IsValid() const {
    // Passes no caller name, unlike the other lookups here, since asking about a dead handle is
    // allowed.
    return static_cast<bool>(WorldImpl::Resolve(*this, {}));
}

void BodyHandle::Destroy() {
    if (auto r = WorldImpl::Resolve(*this, "BodyHandle::Destroy")) {
        r.world->DestroyBody(*r.slot);
    }
}

ColliderHandle BodyHandle::Collider() const {
    if (auto r = WorldImpl::Resolve(*this, "BodyHandle::Collider")) {
        // A negative index means the body has no collider; the result is then an invalid handle.
        if (r.slot->collider >= 0) {
            return r.world->MakeHandle(r.world->ColliderAt(r.slot->collider));
        }
    }
    return {};
}

float BodyHandle::Mass() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::Mass");
    return r ? r.slot->mass : 0.0f;
}

void BodyHandle::SetMass(float mass) {
    if (auto r = WorldImpl::Resolve(*this, "BodyHandle::SetMass")) {
        r.world->SetMass(*r.slot, mass);
    }
}

glm::vec3 BodyHandle::LocalInertia() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::LocalInertia");
    // Kinematic bodies report zero, the same value an invalid handle gives, so zero alone does not
    // tell the two apart.
    if (!r || r.slot->kinematic) {
        return glm::vec3(0.0f);
    }
    return ToGlm(r.slot->rigidBody->getLocalInertia());
}

bool BodyHandle::UseGravity() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::UseGravity");
    return r && r.slot->useGravity;
}

void BodyHandle::SetUseGravity(bool useGravity) {
    if (auto r = WorldImpl::Resolve(*this, "BodyHandle::SetUseGravity")) {
        r.world->SetUseGravity(*r.slot, useGravity);
    }
}

bool BodyHandle::IsKinematic() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::IsKinematic");
    return r && r.slot->kinematic;
}

void BodyHandle::SetKinematic(bool kinematic) {
    if (auto r = WorldImpl::Resolve(*this, "BodyHandle::SetKinematic")) {
        r.world->SetKinematic(*r.slot, kinematic);
    }
}

float BodyHandle::LinearDamping() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::LinearDamping");
    return r ? r.slot->linearDamping : 0.0f;
}

void BodyHandle::SetLinearDamping(float damping) {
    if (auto r = WorldImpl::Resolve(*this, "BodyHandle::SetLinearDamping")) {
        // The finite test is needed besides the sign test, because NaN < 0 is false. Zero is
        // accepted and there is no upper limit here. The value goes into the slot only; Bullet's
        // own damping is not set and the body is not woken.
        if (!std::isfinite(damping) || damping < 0.0f) {
            core::LogWarning("Physics linear damping " + std::to_string(damping) +
                             " is invalid; ignored");
            return;
        }
        r.slot->linearDamping = damping;
    }
}

float BodyHandle::AngularDamping() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AngularDamping");
    return r ? r.slot->angularDamping : 0.0f;
}

void BodyHandle::SetAngularDamping(float damping) {
    if (auto r = WorldImpl::Resolve(*this, "BodyHandle::SetAngularDamping")) {
        // Same rules as for linear damping.
        if (!std::isfinite(damping) || damping < 0.0f) {
            core::LogWarning("Physics angular damping " + std::to_string(damping) +
                             " is invalid; ignored");
            return;
        }
        r.slot->angularDamping = damping;
    }
}

glm::vec3 BodyHandle::Position() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::Position");
    return r ? ToGlm(r.slot->rigidBody->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat BodyHandle::Rotation() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::Rotation");
    // The fallback is the identity rotation, w first, so callers still get a valid quaternion from
    // a dead handle.
    return r ? ToGlm(r.slot->rigidBody->getWorldTransform().getRotation())
             : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void BodyHandle::SetPose(glm::vec3 position, glm::quat rotation) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::SetPose");
    // Both arguments must pass before anything changes, so a bad rotation also holds back a good
    // position. The handle is tested first, which avoids a second warning about the vectors.
    if (r && CheckFinite(position, "SetPose") && CheckRotation(rotation, "SetPose")) {
        r.world->Teleport(*r.slot, ToBt(position, glm::normalize(rotation)));
    }
}

void BodyHandle::SetPosition(glm::vec3 position) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::SetPosition");
    if (r && CheckFinite(position, "SetPosition")) {
        // Starts from a copy of the current transform, so the rotation is kept while the origin is
        // replaced.
        btTransform transform = r.slot->rigidBody->getWorldTransform();
        transform.setOrigin(ToBt(position));
        r.world->Teleport(*r.slot, transform);
    }
}

void BodyHandle::SetRotation(glm::quat rotation) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::SetRotation");
    if (r && CheckRotation(rotation, "SetRotation")) {
        // The reverse of SetPosition: the origin is kept and only the rotation changes.
        btTransform transform = r.slot->rigidBody->getWorldTransform();
        transform.setRotation(ToBt(glm::normalize(rotation)));
        r.world->Teleport(*r.slot, transform);
    }
}

void BodyHandle::MoveKinematic(glm::vec3 position, glm::quat rotation) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::MoveKinematic");
    // There is no kinematic test here; the world receives the target for either kind of body.
    if (r && CheckFinite(position, "MoveKinematic") && CheckRotation(rotation, "MoveKinematic")) {
        r.world->MoveKinematic(*r.slot, ToBt(position, glm::normalize(rotation)));
    }
}

glm::vec3 BodyHandle::LinearVelocity() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::LinearVelocity");
    return r ? ToGlm(r.slot->rigidBody->getLinearVelocity()) : glm::vec3(0.0f);
}

void BodyHandle::SetLinearVelocity(glm::vec3 velocity) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::SetLinearVelocity");
    // Kinematic bodies are not skipped, unlike in the Add calls.
    if (r && CheckFinite(velocity, "SetLinearVelocity")) {
        r.slot->rigidBody->setLinearVelocity(ToBt(velocity));
        // Bullet's velocity setter does not wake a sleeping body, so without this the new velocity
        // could sit unused.
        WorldImpl::Wake(*r.slot);
    }
}

glm::vec3 BodyHandle::AngularVelocity() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AngularVelocity");
    return r ? ToGlm(r.slot->rigidBody->getAngularVelocity()) : glm::vec3(0.0f);
}

void BodyHandle::SetAngularVelocity(glm::vec3 velocity) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::SetAngularVelocity");
    if (r && CheckFinite(velocity, "SetAngularVelocity")) {
        r.slot->rigidBody->setAngularVelocity(ToBt(velocity));
        WorldImpl::Wake(*r.slot);
    }
}

glm::vec3 BodyHandle::VelocityAtPoint(glm::vec3 point) const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::VelocityAtPoint");
    // A bad point gives zero without a warning, since a query cannot harm the simulation.
    if (!r || !Finite(point)) {
        return glm::vec3(0.0f);
    }
    const btRigidBody& rb = *r.slot->rigidBody;
    // Bullet expects an offset from the centre in world axes, despite the name, and returns linear
    // velocity plus angular velocity cross offset. With the body at (1, 0, 0), point (3, 0, 0),
    // velocity (0, 1, 0) and spin (0, 0, 2), the offset is (2, 0, 0) and the result (0, 5, 0).
    return ToGlm(rb.getVelocityInLocalPoint(ToBt(point) - rb.getWorldTransform().getOrigin()));
}

void BodyHandle::AddForce(glm::vec3 force) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddForce");
    // The vector is checked before the kinematic flag, so bad input is logged even for a kinematic
    // body, while a good force on one is dropped silently.
    if (r && CheckFinite(force, "AddForce") && !r.slot->kinematic) {
        // Bullet sums forces until they are cleared, so several calls before a step add up.
        r.slot->rigidBody->applyCentralForce(ToBt(force));
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::AddForceAtPosition(glm::vec3 force, glm::vec3 point) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddForceAtPosition");
    if (r && CheckFinite(force, "AddForceAtPosition") && CheckFinite(point, "AddForceAtPosition") &&
        !r.slot->kinematic) {
        btRigidBody& rb = *r.slot->rigidBody;
        // The offset from the centre gives the torque, offset cross force: an offset of (0, 2, 0)
        // with force (3, 0, 0) adds torque (0, 0, -6). Passing the world point itself would make
        // the torque depend on where the body stands.
        rb.applyForce(ToBt(force),
                      ToBt(point) - rb.getWorldTransform().getOrigin());
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::AddTorque(glm::vec3 torque) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddTorque");
    if (r && CheckFinite(torque, "AddTorque") && !r.slot->kinematic) {
        r.slot->rigidBody->applyTorque(ToBt(torque));
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::AddImpulse(glm::vec3 impulse) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddImpulse");
    if (r && CheckFinite(impulse, "AddImpulse") && !r.slot->kinematic) {
        // Velocity changes by impulse times inverse mass: an impulse of 6 on a mass of 2 adds 3.
        r.slot->rigidBody->applyCentralImpulse(ToBt(impulse));
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::AddImpulseAtPosition(glm::vec3 impulse, glm::vec3 point) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddImpulseAtPosition");
    if (r && CheckFinite(impulse, "AddImpulseAtPosition") &&
        CheckFinite(point, "AddImpulseAtPosition") && !r.slot->kinematic) {
        btRigidBody& rb = *r.slot->rigidBody;
        // Takes an offset from the centre, as in AddForceAtPosition, but changes both velocities
        // immediately.
        rb.applyImpulse(ToBt(impulse),
                        ToBt(point) - rb.getWorldTransform().getOrigin());
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::AddTorqueImpulse(glm::vec3 torqueImpulse) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddTorqueImpulse");
    if (r && CheckFinite(torqueImpulse, "AddTorqueImpulse") && !r.slot->kinematic) {
        // Bullet scales this by the inverse inertia in world axes, so the same value spins a body
        // differently about different axes.
        r.slot->rigidBody->applyTorqueImpulse(ToBt(torqueImpulse));
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::AddVelocityChange(glm::vec3 deltaVelocity) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddVelocityChange");
    if (r && CheckFinite(deltaVelocity, "AddVelocityChange") && !r.slot->kinematic) {
        btRigidBody& rb = *r.slot->rigidBody;
        // Adds to the current velocity directly, so mass does not enter: 1 plus a change of 2
        // gives 3 for a light or a heavy body.
        rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(deltaVelocity));
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::AddAngularVelocityChange(glm::vec3 deltaAngularVelocity) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddAngularVelocityChange");
    if (r && CheckFinite(deltaAngularVelocity, "AddAngularVelocityChange") && !r.slot->kinematic) {
        btRigidBody& rb = *r.slot->rigidBody;
        rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(deltaAngularVelocity));
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::AddAcceleration(glm::vec3 acceleration) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddAcceleration");
    if (r && CheckFinite(acceleration, "AddAcceleration") && !r.slot->kinematic) {
        // Collected in the slot instead of being turned into a force, so no mass is read here.
        // Repeated calls add up, and the velocity does not change during this call.
        r.slot->pendingLinearAcceleration += ToBt(acceleration);
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::AddAngularAcceleration(glm::vec3 angularAcceleration) {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::AddAngularAcceleration");
    if (r && CheckFinite(angularAcceleration, "AddAngularAcceleration") && !r.slot->kinematic) {
        // Collected like the linear one, without reading the inertia.
        r.slot->pendingAngularAcceleration += ToBt(angularAcceleration);
        WorldImpl::Wake(*r.slot);
    }
}

void BodyHandle::WakeUp() {
    if (auto r = WorldImpl::Resolve(*this, "BodyHandle::WakeUp")) {
        WorldImpl::Wake(*r.slot);
    }
}

bool BodyHandle::IsSleeping() const {
    auto r = WorldImpl::Resolve(*this, "BodyHandle::IsSleeping");
    // Only the full sleeping state counts; a body that merely wants to deactivate is still
    // reported awake.
    return r && r.slot->rigidBody->getActivationState() == ISLAND_SLEEPING;
}

// Compares the identity of the world's control block, which still works after the world is gone;
// locking both pointers would give null twice and make handles from different dead worlds look
// alike. The revision must match too, so an equal index is not enough. Equality says nothing about
// validity: two default handles are equal.
bool operator==(const BodyHandle& a, const BodyHandle& b) {
    return a.index == b.index && a.revision == b.revision && !a.world.owner_before(b.world) &&
           !b.world.owner_before(a.world);
}

}  // namespace engine::physics
