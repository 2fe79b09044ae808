#include "engine/physics/internal/world_impl.h"

// [SECTION] size-derived settings: what each prevents
// [SECTION] material combination (Bullet's combine hooks)
// [SECTION] construction and destruction
// [SECTION] world operations and stepping
// [SECTION] bodies
// [SECTION] colliders
// [SECTION] contacts

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/contact_solver.h"
#include "engine/physics/internal/mass_properties.h"
#include "engine/physics/internal/plane_contact_algorithm.h"

namespace engine::physics::detail {

// [SECTION] size-derived settings
//
// Every length below is a multiple of a body's own thickness (or the world's feature size,
// the thinnest dynamic body's thickness), so the same code works for a 24 mm coin in metres
// and for a coin a few units across.
namespace {

// Bullet's default margin (0.04) is larger than a coin's half-thickness. A tenth of the
// half-thickness rounds the edges invisibly yet leaves GJK a margin to work in.
constexpr float kMarginPerHalfThickness = 0.1f;
// CCD starts once one step moves a body by more than half its half-thickness: a faster coin
// could otherwise pass from above a surface to below it within one step.
constexpr float kCcdMotionPerHalfThickness = 0.5f;
// The sphere CCD sweeps must fit inside the body, or CCD stops the coin short of the floor.
constexpr float kCcdSphereRadiusPerHalfThickness = 0.25f;
// Bullet ignores a CCD hit unless the step moves deeper than this into the surface; its
// absolute default (0.04) means CCD never acts on a thin coin.
constexpr float kAllowedCcdPenetrationPerThickness = 0.05f;
// Speculative contacts: contact points are kept, and acted on by the solver before the
// bodies meet, up to this distance (half the thickness, so a resting coin keeps its points).
// Bullet's relative threshold would scale it with the coin's width instead. Each step adds
// how far the bodies can move in it, so that an impact is seen the step before it happens
// whatever the speed and step: else a coin sinks up to one step's travel into the floor.
constexpr float kContactBreakingPerThickness = 0.5f;
// Penetration deeper than this is pushed out by split impulse (position only); pushing it
// out through the velocity would make a resting coin hop.
constexpr float kSplitImpulsePenetrationPerThickness = 0.01f;
// A contact point counts as touching (for contact events) within this distance, or when the
// solver pushed on it; further speculative points are not contacts yet.
constexpr float kTouchDistancePerThickness = 0.05f;
// No bounce below the speed of a fall from one thickness: a settling coin otherwise chatters
// in ever smaller bounces. Bullet's absolute default (0.2 m/s) is the same for a real coin
// but would be far too low for a coin in game units with its gravity scaled up.
constexpr float kRestitutionThresholdFallHeights = 1.0f;
// The solver stops iterating once no row changes a velocity by more than this share of that
// speed: a resting or rolling coin, warm started, is solved in a few iterations; an impact
// still gets all of them, as does a step in which a point lands or bounces.
constexpr float kSettledSpeedPerRestitutionSpeed = 1.0e-4f;
// Rolling and spinning resistance as lever arms per collider width. With none, a coin spun
// on its edge spins for half a minute and one rolling on its edge rolls on as long. At
// 4e-4 of the width a coin spun upright at 10 turns per second spins down, tips over, wobbles
// faster and faster (Euler's disk) and lies flat after about 5 s, as a real coin does.
constexpr float kRollingFrictionPerWidth = 4.0e-4f;
constexpr float kSpinningFrictionPerWidth = 4.0e-4f;
// Feature size of a world with no dynamic collider yet (Bullet's own default scale).
constexpr float kDefaultFeatureSize = 0.04f;

bool IsFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

}  // namespace

// [SECTION] material combination
namespace {

const ColliderSlot* SlotOf(const btCollisionObject* object) {
    return static_cast<const ColliderSlot*>(object->getUserPointer());
}

// Bullet calls these while it adds a contact point; they only read our own material data.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const ColliderSlot* ca = SlotOf(a);
    const ColliderSlot* cb = SlotOf(b);
    if (ca == nullptr || cb == nullptr) {
        return a->getFriction() * b->getFriction();
    }
    return CombineMaterialValue(ca->material.dynamicFriction, ca->material.frictionCombine,
                                cb->material.dynamicFriction, cb->material.frictionCombine);
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const ColliderSlot* ca = SlotOf(a);
    const ColliderSlot* cb = SlotOf(b);
    if (ca == nullptr || cb == nullptr) {
        return a->getRestitution() * b->getRestitution();
    }
    return CombineMaterialValue(ca->material.bounciness, ca->material.bounceCombine,
                                cb->material.bounciness, cb->material.bounceCombine);
}

// Each surface's resistance lever arm adds up (a coin's rim and a soft floor both deform).
btScalar CombinedSpinningFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const ColliderSlot* ca = SlotOf(a);
    const ColliderSlot* cb = SlotOf(b);
    return (ca ? ca->spinningFriction : 0.0f) + (cb ? cb->spinningFriction : 0.0f);
}

btScalar CombinedRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const ColliderSlot* ca = SlotOf(a);
    const ColliderSlot* cb = SlotOf(b);
    const btScalar rolling = (ca ? ca->rollingFriction : 0.0f) + (cb ? cb->rollingFriction : 0.0f);
    // The solver adds spinning friction only when rolling friction is non-zero: a vanishing
    // rolling friction keeps a spinning-only setting working.
    if (rolling <= 0.0f && CombinedSpinningFriction(a, b) > 0.0f) {
        return std::numeric_limits<float>::min();
    }
    return rolling;
}

void InstallCombineHooks() {
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    gCalculateCombinedRollingFrictionCallback = &CombinedRollingFriction;
    gCalculateCombinedSpinningFrictionCallback = &CombinedSpinningFriction;
}

}  // namespace

// [SECTION] construction and destruction

WorldImpl::WorldImpl(const WorldSettings& requested) : settings(requested) {
    if (!std::isfinite(settings.fixedStep) || settings.fixedStep <= 0.0f) {
        core::LogWarning("Physics world fixed step " + std::to_string(settings.fixedStep) +
                         " is not positive; using 0.002");
        settings.fixedStep = 0.002f;
    }
    if (!std::isfinite(settings.featureSize) || settings.featureSize < 0.0f) {
        core::LogWarning("Physics world feature size " + std::to_string(settings.featureSize) +
                         " is invalid; deriving it from the colliders");
        settings.featureSize = 0.0f;
    }
    if (settings.solverIterations < 1 || settings.solverIterations > 1000) {
        core::LogWarning("Physics world solver iterations " +
                         std::to_string(settings.solverIterations) + " out of range; using 10");
        settings.solverIterations = 10;
    }
    gravity = ToBt(settings.gravity);
    if (!IsFinite(gravity)) {
        core::LogWarning("Physics world gravity is not finite; using (0, -9.81, 0)");
        gravity = btVector3(0, -9.81f, 0);
    }
    fixedStep = settings.fixedStep;

    // Bullet's pool hands out collision algorithms of one size, its own largest: ours must fit.
    btDefaultCollisionConstructionInfo construction;
    construction.m_customCollisionAlgorithmMaxElementSize = sizeof(PlaneContactAlgorithm);
    configuration = std::make_unique<btDefaultCollisionConfiguration>(construction);
    // Convex shapes on each other (a coin on a mesh) collect several points per step, not one,
    // so one lands on its face instead of pivoting about a single point.
    configuration->setConvexConvexMultipointIterations(3, 3);
    dispatcher = std::make_unique<Dispatcher>(configuration.get());
    // The thresholds are ours (from the feature size), not relative to each shape's size.
    dispatcher->setDispatcherFlags(
        dispatcher->getDispatcherFlags() &
        ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
    // Coins (cylinders and hulls) on a plane get every contact point in the same step.
    shapePlaneFunc = std::make_unique<PlaneContactAlgorithm::CreateFunc>();
    planeShapeFunc = std::make_unique<PlaneContactAlgorithm::CreateFunc>();
    planeShapeFunc->m_swapped = true;
    for (const int shapeType : {CYLINDER_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}) {
        dispatcher->registerCollisionCreateFunc(shapeType, STATIC_PLANE_PROXYTYPE,
                                                shapePlaneFunc.get());
        dispatcher->registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, shapeType,
                                                planeShapeFunc.get());
    }
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<ContactSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                            configuration.get());
    world->setGravity(gravity);
    btContactSolverInfo& info = world->getSolverInfo();
    info.m_numIterations = settings.solverIterations;
    info.m_splitImpulse = 1;
    // A coin's contacts sit at its rim, so pushing it out of the floor is mostly a turn;
    // Bullet's default keeps only a tenth of the turn, and a rolling coin sinks steadily.
    info.m_splitImpulseTurnErp = 1.0f;
    // Contacts start from the whole of the last step's impulse, not Bullet's 0.85 of it: a
    // resting coin's contacts then carry its weight from the first iteration, and the solver
    // stops after one or two instead of five.
    info.m_warmstartingFactor = 1.0f;
    emptyShape = std::make_unique<btEmptyShape>();
    UpdateScale();
    ApplyProcessGlobals();
}

WorldImpl::~WorldImpl() {
    // Bullet's world touches every object still in it when it is destroyed: take them out
    // before their memory goes.
    for (auto& body : bodies) {
        if (body->alive && body->rigidBody) {
            RemoveFromWorld(*body->rigidBody);
        }
    }
    for (auto& collider : colliders) {
        if (collider->alive && collider->staticObject) {
            RemoveFromWorld(*collider->staticObject);
        }
    }
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
    shapePlaneFunc.reset();
    planeShapeFunc.reset();
}

namespace {

// What went wrong with a handle and how the caller fixes it.
std::string StaleHandleMessage(const char* what, std::uint32_t revision, const WorldImpl* world,
                               std::string_view caller) {
    std::string text = std::string("Physics ") + what + " handle used in " + std::string(caller);
    if (revision == 0) {
        return text + " was never given a " + what +
               ": use a handle returned by World::Create..., or check IsValid() first";
    }
    if (world == nullptr) {
        return text + " after its world was destroyed: drop handles (or check IsValid()) "
                      "before the World goes";
    }
    return text + " after its " + what + " was destroyed: check IsValid() where a handle can " +
           "outlive its " + what + ", or reset the handle when you destroy it";
}

}  // namespace

WorldImpl::Resolved<BodySlot> WorldImpl::Resolve(const BodyHandle& handle,
                                                 std::string_view caller) {
    Resolved<BodySlot> result;
    if (handle.impl != nullptr && !handle.world.expired()) {
        result.world = handle.impl;
    }
    if (result.world && handle.index < result.world->bodies.size()) {
        BodySlot& slot = *result.world->bodies[handle.index];
        if (slot.alive && slot.revision == handle.revision) {
            result.slot = &slot;
            return result;
        }
    }
    if (!caller.empty()) {
        TOSSMERE_ASSERT(false, StaleHandleMessage("body", handle.revision, result.world, caller));
    }
    result.world = nullptr;
    return result;
}

WorldImpl::Resolved<ColliderSlot> WorldImpl::Resolve(const ColliderHandle& handle,
                                                     std::string_view caller) {
    Resolved<ColliderSlot> result;
    if (handle.impl != nullptr && !handle.world.expired()) {
        result.world = handle.impl;
    }
    if (result.world && handle.index < result.world->colliders.size()) {
        ColliderSlot& slot = *result.world->colliders[handle.index];
        if (slot.alive && slot.revision == handle.revision) {
            result.slot = &slot;
            return result;
        }
    }
    if (!caller.empty()) {
        TOSSMERE_ASSERT(false,
                        StaleHandleMessage("collider", handle.revision, result.world, caller));
    }
    result.world = nullptr;
    return result;
}

BodyHandle WorldImpl::MakeHandle(const BodySlot& slot) {
    return BodyHandle(weak_from_this(), this, static_cast<std::uint32_t>(slot.index),
                      slot.revision);
}

ColliderHandle WorldImpl::MakeHandle(const ColliderSlot& slot) {
    return ColliderHandle(weak_from_this(), this, static_cast<std::uint32_t>(slot.index),
                          slot.revision);
}

// [SECTION] world operations and stepping

void WorldImpl::SetGravity(const btVector3& value) {
    if (!IsFinite(value)) {
        core::LogWarning("Physics world gravity is not finite; ignored");
        return;
    }
    gravity = value;
    world->setGravity(gravity);
    // Bullet's setGravity skips sleeping bodies; a sleeping coin must feel the change too.
    for (auto& body : bodies) {
        if (body->alive) {
            ApplyMassProperties(*body);
            Wake(*body);
        }
    }
    UpdateScale();
}

void WorldImpl::SetFixedStep(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        core::LogWarning("Physics fixed step " + std::to_string(seconds) +
                         " is not positive; keeping " + std::to_string(fixedStep));
        return;
    }
    fixedStep = seconds;
}

void WorldImpl::ApplyProcessGlobals() const {
    // What Bullet keeps process-wide, set once when a world is made: the combine hooks (the
    // same functions for every world), the landing speeds' bookkeeping, and the time a body
    // must be still before it sleeps (with several worlds, the one made last decides; the game
    // has one). A world that never sleeps says so on each body (DISABLE_DEACTIVATION), so
    // gDisableDeactivation stays Bullet's. Contact distances are each world's own (see
    // DynamicsWorld and Dispatcher), but for gContactBreakingThreshold, which Bullet's
    // convex-convex algorithm still reads to tilt shapes for more points; UpdateScale sets it.
    gDeactivationTime = settings.sleepTime;
    InstallCombineHooks();
    ContactSolver::InstallPointHooks();
}

void WorldImpl::Step(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) {
        core::LogWarning("Physics step of " + std::to_string(dt) + " s is not positive; skipped");
        return;
    }
    solver->BeginStep();
    events.clear();
    events.swap(pendingEnds);

    for (auto& slot : bodies) {
        if (!slot->alive) {
            continue;
        }
        BodySlot& body = *slot;
        btRigidBody& rb = *body.rigidBody;
        if (body.kinematic) {
            body.sweep = (rb.getLinearVelocity().length() +
                          rb.getAngularVelocity().length() *
                              rb.getCollisionShape()->getAngularMotionDisc()) *
                         dt;
            continue;
        }
        if (!body.pendingLinearAcceleration.isZero() || !body.pendingAngularAcceleration.isZero()) {
            rb.activate(true);
        }
        if (rb.isActive()) {
            btVector3 linear = rb.getLinearVelocity() + body.pendingLinearAcceleration * dt;
            btVector3 angular = rb.getAngularVelocity() + body.pendingAngularAcceleration * dt;
            linear *= std::max(0.0f, 1.0f - body.linearDamping * dt);
            angular *= std::max(0.0f, 1.0f - body.angularDamping * dt);
            rb.setLinearVelocity(linear);
            rb.setAngularVelocity(angular);
            // What the solver starts from: this step's gravity and forces already applied.
            const btVector3 weight = body.useGravity ? gravity : btVector3(0, 0, 0);
            body.solverStartLinear = linear + (weight + rb.getTotalForce() * rb.getInvMass()) * dt;
            body.solverStartAngular =
                angular + rb.getInvInertiaTensorWorld() * rb.getTotalTorque() * dt;
        } else {
            body.solverStartLinear.setZero();
            body.solverStartAngular.setZero();
        }
        body.solverStartPosition = rb.getWorldTransform().getOrigin();
        body.pendingLinearAcceleration.setZero();
        body.pendingAngularAcceleration.setZero();
        body.sweep =
            (body.solverStartLinear.length() +
             body.solverStartAngular.length() * rb.getCollisionShape()->getAngularMotionDisc()) *
            dt;
    }
    WidenContactThresholds(dt);

    // One step of exactly dt: maxSubSteps 0 makes Bullet skip its own accumulator.
    world->stepSimulation(dt, 0, dt);
    simulatedTime += dt;
    GatherContacts();
}

void WorldImpl::WidenContactThresholds(float dt) {
    (void)dt;
    float widest = 0.0f;
    auto sweepOf = [this](const btCollisionObject* object) {
        const ColliderSlot* collider = SlotOf(object);
        const BodySlot* body = collider ? BodyOf(*collider) : nullptr;
        return body ? body->sweep : 0.0f;
    };
    for (const auto& body : bodies) {
        if (body->alive && !body->kinematic) {
            widest = std::max(widest, body->sweep);
        }
    }
    // New manifolds, and the bounding boxes that decide which pairs get one, reach wide
    // enough for the two fastest bodies.
    const float reach = contactBreakingThreshold + 2.0f * widest;
    dispatcher->newManifoldThreshold = reach;
    world->aabbGrowth = reach;
    const int manifoldCount = dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        manifold->setContactBreakingThreshold(contactBreakingThreshold +
                                              sweepOf(manifold->getBody0()) +
                                              sweepOf(manifold->getBody1()));
    }
}

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (m_forceUpdateAllAabbs || object->isActive()) {
            UpdateAabb(object);
        }
    }
}

void DynamicsWorld::UpdateAabb(btCollisionObject* object) {
    btVector3 low;
    btVector3 high;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), low, high);
    const btVector3 growth(aabbGrowth, aabbGrowth, aabbGrowth);
    low -= growth;
    high += growth;
    // A moving body's box also holds where it is predicted to be at the end of the step.
    if (getDispatchInfo().m_useContinuous &&
        object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !object->isStaticOrKinematicObject()) {
        btVector3 predictedLow;
        btVector3 predictedHigh;
        object->getCollisionShape()->getAabb(object->getInterpolationWorldTransform(),
                                             predictedLow, predictedHigh);
        low.setMin(predictedLow - growth);
        high.setMax(predictedHigh + growth);
    }
    // As Bullet does: a moving box this large means the body has flown off; stop simulating it.
    if (object->isStaticObject() || (high - low).length2() < btScalar(1e12)) {
        m_broadphasePairCache->setAabb(object->getBroadphaseHandle(), low, high, m_dispatcher1);
    } else {
        object->setActivationState(DISABLE_SIMULATION);
    }
}

std::optional<RaycastHit> WorldImpl::Raycast(const btVector3& origin, const btVector3& direction,
                                             float maxDistance) const {
    if (!IsFinite(origin) || !IsFinite(direction) || direction.length2() <= 0.0f ||
        !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) {
        core::LogWarning("Physics raycast with a bad origin, direction or distance; no hit");
        return std::nullopt;
    }
    const btVector3 to = origin + direction.normalized() * maxDistance;
    btCollisionWorld::ClosestRayResultCallback callback(origin, to);
    world->rayTest(origin, to, callback);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    const ColliderSlot* collider = SlotOf(callback.m_collisionObject);
    if (collider == nullptr) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = const_cast<WorldImpl*>(this)->MakeHandle(*collider);
    hit.userValue = collider->userValue;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = ToGlm(callback.m_hitNormalWorld.normalized());
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return hit;
}

void WorldImpl::UpdateScale() {
    float thinnest = std::numeric_limits<float>::infinity();
    for (const auto& collider : colliders) {
        if (collider->alive && collider->body >= 0 && collider->thickness > 0.0f) {
            thinnest = std::min(thinnest, collider->thickness);
        }
    }
    featureSize = settings.featureSize > 0.0f
                      ? settings.featureSize
                      : (std::isfinite(thinnest) ? thinnest : kDefaultFeatureSize);
    contactBreakingThreshold = kContactBreakingPerThickness * featureSize;
    // Read only by Bullet's convex-convex algorithm (a shape's tilt per step for extra
    // points: this over its radius); it changes with the world's scale, never per step.
    gContactBreakingThreshold = contactBreakingThreshold;
    touchDistance = kTouchDistancePerThickness * featureSize;
    world->getDispatchInfo().m_allowedCcdPenetration =
        kAllowedCcdPenetrationPerThickness * featureSize;
    btContactSolverInfo& info = world->getSolverInfo();
    info.m_splitImpulsePenetrationThreshold = -kSplitImpulsePenetrationPerThickness * featureSize;
    info.m_restitutionVelocityThreshold =
        std::sqrt(2.0f * gravity.length() * kRestitutionThresholdFallHeights * featureSize);
    const float settled = kSettledSpeedPerRestitutionSpeed * info.m_restitutionVelocityThreshold;
    info.m_leastSquaresResidualThreshold = settled * settled;
}

// [SECTION] bodies

BodyHandle WorldImpl::CreateBody(const BodySettings& requested) {
    std::uint32_t index;
    if (!freeBodies.empty()) {
        index = freeBodies.back();
        freeBodies.pop_back();
    } else {
        index = static_cast<std::uint32_t>(bodies.size());
        bodies.push_back(std::make_unique<BodySlot>());
    }
    BodySlot& body = *bodies[index];
    const std::uint32_t revision = body.revision + 1;
    body = BodySlot{};
    body.revision = revision;
    body.alive = true;
    body.index = static_cast<int>(index);

    body.mass = requested.mass;
    if (!std::isfinite(body.mass) || body.mass <= 0.0f) {
        core::LogWarning("Physics body mass " + std::to_string(requested.mass) +
                         " is not positive; using 1");
        body.mass = 1.0f;
    }
    body.useGravity = requested.useGravity;
    body.kinematic = requested.kinematic;
    auto damping = [](float value, const char* name) {
        if (std::isfinite(value) && value >= 0.0f) {
            return value;
        }
        core::LogWarning(std::string("Physics body ") + name + " " + std::to_string(value) +
                         " is invalid; using 0");
        return 0.0f;
    };
    body.linearDamping = damping(requested.linearDamping, "linear damping");
    body.angularDamping = damping(requested.angularDamping, "angular damping");

    btVector3 position = ToBt(requested.position);
    if (!IsFinite(position)) {
        core::LogWarning("Physics body position is not finite; using the origin");
        position.setZero();
    }
    btQuaternion rotation = ToBt(requested.rotation);
    if (!std::isfinite(rotation.length2()) || rotation.length2() < 1e-12f) {
        core::LogWarning("Physics body rotation is not a rotation; using identity");
        rotation = btQuaternion::getIdentity();
    }
    rotation.normalize();

    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, emptyShape.get(),
                                                  btVector3(1, 1, 1));
    info.m_startWorldTransform = btTransform(rotation, position);
    // Damping is ours (applied per step as common engines' drag is), not Bullet's.
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_linearSleepingThreshold = settings.sleepLinearSpeed;
    info.m_angularSleepingThreshold = settings.sleepAngularSpeed;
    body.rigidBody = std::make_unique<btRigidBody>(info);
    // No gyroscopic term: Bullet solves its implicit one only when a determinant of the
    // inertia (mass cubed times size to the sixth) exceeds a fixed epsilon, so it acts on a
    // coin in grams and game units but not on the same coin in kilograms and metres. Without
    // it a body turns alike in every unit, as all the coin's tuning was measured.
    body.rigidBody->setFlags(body.rigidBody->getFlags() &
                             ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    const btVector3 linear = ToBt(requested.linearVelocity);
    const btVector3 angular = ToBt(requested.angularVelocity);
    body.rigidBody->setLinearVelocity(IsFinite(linear) ? linear : btVector3(0, 0, 0));
    body.rigidBody->setAngularVelocity(IsFinite(angular) ? angular : btVector3(0, 0, 0));
    ++liveBodies;
    RebuildBody(body);
    UpdateScale();
    return MakeHandle(body);
}

void WorldImpl::DestroyBody(BodySlot& body) {
    if (body.collider >= 0) {
        Detach(*colliders[body.collider]);
    }
    RemoveFromWorld(*body.rigidBody);
    body.rigidBody.reset();
    body.alive = false;
    freeBodies.push_back(static_cast<std::uint32_t>(body.index));
    --liveBodies;
    UpdateScale();
}

void WorldImpl::AddToWorld(btRigidBody& object, bool collides, bool isStatic) {
    int group = 0;
    int mask = 0;
    if (collides) {
        group = isStatic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
        mask = isStatic ? (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter)
                        : btBroadphaseProxy::AllFilter;
    }
    world->addRigidBody(&object, group, mask);
}

void WorldImpl::RemoveFromWorld(btRigidBody& object) {
    if (object.getBroadphaseHandle() != nullptr) {
        world->removeRigidBody(&object);
    }
}

void WorldImpl::RebuildBody(BodySlot& body) {
    btRigidBody& rb = *body.rigidBody;
    RemoveFromWorld(rb);
    ColliderSlot* collider = body.collider >= 0 ? colliders[body.collider].get() : nullptr;
    rb.setCollisionShape(collider ? collider->collisionShape.get()
                                  : static_cast<btCollisionShape*>(emptyShape.get()));
    rb.setUserPointer(collider);
    rb.setUserIndex(collider ? collider->index : -1);
    ApplyMassProperties(body);
    if (collider != nullptr && collider->thickness > 0.0f) {
        const float half = 0.5f * collider->thickness;
        rb.setCcdMotionThreshold(kCcdMotionPerHalfThickness * half);
        rb.setCcdSweptSphereRadius(kCcdSphereRadiusPerHalfThickness * half);
    } else {
        rb.setCcdMotionThreshold(0.0f);
        rb.setCcdSweptSphereRadius(0.0f);
    }
    AddToWorld(rb, collider != nullptr && collider->enabled, body.kinematic);
}

void WorldImpl::ApplyMassProperties(BodySlot& body) {
    btRigidBody& rb = *body.rigidBody;
    const ColliderSlot* collider = body.collider >= 0 ? colliders[body.collider].get() : nullptr;
    // A body without a shape gets the inertia of a unit cube: it never touches anything, so
    // only AddTorque callers see it.
    const btVector3 inertiaPerMass =
        collider ? collider->inertiaPerMass : btVector3(1, 1, 1) / 6.0f;
    const int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body.kinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setMassProps(body.mass, inertiaPerMass * body.mass);
        rb.setCollisionFlags(flags);
        if (!settings.allowSleeping) {
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
            rb.forceActivationState(ACTIVE_TAG);
        }
    }
    rb.updateInertiaTensor();
    if (body.useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(gravity);
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void WorldImpl::SetMass(BodySlot& body, float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        core::LogWarning("Physics body mass " + std::to_string(mass) + " is not positive; ignored");
        return;
    }
    body.mass = mass;
    ApplyMassProperties(body);
    Wake(body);
    UpdateScale();
}

void WorldImpl::SetUseGravity(BodySlot& body, bool useGravity) {
    body.useGravity = useGravity;
    ApplyMassProperties(body);
    Wake(body);
}

void WorldImpl::SetKinematic(BodySlot& body, bool kinematic) {
    if (body.kinematic == kinematic) {
        return;
    }
    body.kinematic = kinematic;
    if (!kinematic) {
        body.rigidBody->setLinearVelocity(btVector3(0, 0, 0));
        body.rigidBody->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Static, kinematic and dynamic bodies sit in different broadphase groups and lists.
    RebuildBody(body);
    Wake(body);
    UpdateScale();
}

void WorldImpl::Teleport(BodySlot& body, const btTransform& transform) {
    btRigidBody& rb = *body.rigidBody;
    rb.setWorldTransform(transform);
    // Also the interpolation transform: otherwise a kinematic body derives a velocity from
    // the jump, and CCD sweeps along it.
    rb.setInterpolationWorldTransform(transform);
    if (body.kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
    if (rb.getBroadphaseHandle() != nullptr) {
        world->UpdateAabb(&rb);
    }
    Wake(body);
}

void WorldImpl::MoveKinematic(BodySlot& body, const btTransform& transform) {
    if (!body.kinematic) {
        Teleport(body, transform);
        return;
    }
    body.rigidBody->setWorldTransform(transform);
    if (body.rigidBody->getBroadphaseHandle() != nullptr) {
        world->UpdateAabb(body.rigidBody.get());
    }
}

void WorldImpl::Wake(BodySlot& body) {
    if (!body.kinematic) {
        body.rigidBody->activate(true);
    }
}

BodySlot* WorldImpl::BodyOf(const ColliderSlot& collider) const {
    return collider.body >= 0 ? bodies[collider.body].get() : nullptr;
}

// [SECTION] colliders

ColliderSlot& WorldImpl::NewCollider(ColliderShape shape, const ColliderSettings& requested) {
    std::uint32_t index;
    if (!freeColliders.empty()) {
        index = freeColliders.back();
        freeColliders.pop_back();
    } else {
        index = static_cast<std::uint32_t>(colliders.size());
        colliders.push_back(std::make_unique<ColliderSlot>());
    }
    ColliderSlot& collider = *colliders[index];
    const std::uint32_t revision = collider.revision + 1;
    collider = ColliderSlot{};
    collider.revision = revision;
    collider.alive = true;
    collider.index = static_cast<int>(index);
    collider.shape = shape;
    collider.material = SanitizedMaterial(requested.material);
    collider.userValue = requested.userValue;
    collider.enabled = requested.enabled;
    collider.rollingFrictionSetting =
        std::isfinite(requested.rollingFriction) ? requested.rollingFriction : -1.0f;
    collider.spinningFrictionSetting =
        std::isfinite(requested.spinningFriction) ? requested.spinningFriction : -1.0f;
    return collider;
}

ColliderHandle WorldImpl::FinishCollider(ColliderSlot& collider, const ColliderSettings& requested,
                                         const BodyHandle& body) {
    ++liveColliders;
    UpdateFrictionLevers(collider);
    BodySlot* target = nullptr;
    if (body.revision != 0) {
        Resolved<BodySlot> resolved = Resolve(body, "CreateCollider");
        if (resolved && resolved.world == this) {
            target = resolved.slot;
        } else if (resolved) {
            TOSSMERE_ASSERT(false,
                            "Physics collider asked for a body of another world (made static): "
                            "create the collider through the World that made the body");
        }
    }
    if (target != nullptr) {
        Attach(collider, *target);
    } else {
        btVector3 position = ToBt(requested.position);
        btQuaternion rotation = ToBt(requested.rotation);
        if (!IsFinite(position)) {
            core::LogWarning("Physics collider position is not finite; using the origin");
            position.setZero();
        }
        if (!std::isfinite(rotation.length2()) || rotation.length2() < 1e-12f) {
            core::LogWarning("Physics collider rotation is not a rotation; using identity");
            rotation = btQuaternion::getIdentity();
        }
        rotation.normalize();
        MakeStaticObject(collider, collider.shape == ColliderShape::PLANE
                                       ? btTransform::getIdentity()
                                       : btTransform(rotation, position));
    }
    UpdateScale();
    return MakeHandle(collider);
}

ColliderHandle WorldImpl::CreateCylinder(float radius, float height,
                                         const ColliderSettings& settingsIn,
                                         const BodyHandle& body) {
    if (!std::isfinite(radius) || radius <= 0.0f) {
        core::LogWarning("Physics cylinder radius " + std::to_string(radius) +
                         " is not positive; using 1");
        radius = 1.0f;
    }
    if (!std::isfinite(height) || height <= 0.0f) {
        core::LogWarning("Physics cylinder height " + std::to_string(height) +
                         " is not positive; using 1");
        height = 1.0f;
    }
    ColliderSlot& collider = NewCollider(ColliderShape::CYLINDER, settingsIn);
    auto shape = std::make_unique<btCylinderShapeZ>(btVector3(radius, radius, 0.5f * height));
    // The cylinder keeps its margin inside its extents, so this shrinks nothing visible.
    shape->setMargin(kMarginPerHalfThickness * std::min(radius, 0.5f * height));
    collider.collisionShape = std::move(shape);
    const glm::vec3 inertia = CylinderInertiaPerMass(radius, height);
    collider.inertiaPerMass = ToBt(inertia);
    collider.thickness = std::min(height, 2.0f * radius);
    collider.width = std::max(height, 2.0f * radius);
    return FinishCollider(collider, settingsIn, body);
}

namespace {

struct Hull {
    std::vector<glm::vec3> vertices;
    std::vector<std::vector<int>> faces;
};

Hull ComputeHull(const std::vector<float>& coordinates, int count, float shrink, float* applied) {
    btConvexHullComputer computer;
    const btScalar result =
        computer.compute(coordinates.data(), 3 * sizeof(float), count, shrink, 0.25f);
    if (applied != nullptr) {
        *applied = std::max(0.0f, result);
    }
    Hull hull;
    for (int i = 0; i < computer.vertices.size(); ++i) {
        hull.vertices.push_back(ToGlm(computer.vertices[i]));
    }
    for (int i = 0; i < computer.faces.size(); ++i) {
        std::vector<int> face;
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[i]];
        const btConvexHullComputer::Edge* edge = first;
        do {
            face.push_back(edge->getTargetVertex());
            edge = edge->getNextEdgeOfFace();
        } while (edge != first && face.size() <= static_cast<size_t>(computer.vertices.size()));
        hull.faces.push_back(std::move(face));
    }
    return hull;
}

}  // namespace

ColliderHandle WorldImpl::CreateConvexMesh(std::span<const glm::vec3> points,
                                           const ColliderSettings& settingsIn,
                                           const BodyHandle& body) {
    std::vector<float> coordinates;
    glm::vec3 low(std::numeric_limits<float>::infinity());
    glm::vec3 high(-std::numeric_limits<float>::infinity());
    int dropped = 0;
    for (const glm::vec3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            ++dropped;
            continue;
        }
        coordinates.insert(coordinates.end(), {p.x, p.y, p.z});
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    if (dropped > 0) {
        core::LogWarning("Physics convex mesh: " + std::to_string(dropped) +
                         " non-finite points dropped");
    }
    int count = static_cast<int>(coordinates.size() / 3);
    Hull hull;
    PolyhedronMass mass;
    if (count >= 4) {
        hull = ComputeHull(coordinates, count, 0.0f, nullptr);
        mass = PolyhedronMassProperties(hull.vertices, hull.faces);
    }
    if (mass.volume <= 0.0f) {
        // Fewer than four points, or all in one plane: a box around them stands in.
        glm::vec3 center = count > 0 ? 0.5f * (low + high) : glm::vec3(0.0f);
        glm::vec3 half = count > 0 ? 0.5f * (high - low) : glm::vec3(0.0f);
        const float largest = std::max({half.x, half.y, half.z, 0.005f});
        half = glm::max(half, glm::vec3(0.01f * largest));
        core::LogWarning("Physics convex mesh of " + std::to_string(points.size()) +
                         " points has no volume; using a box of half size " +
                         std::to_string(half.x) + " x " + std::to_string(half.y) + " x " +
                         std::to_string(half.z));
        coordinates.clear();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner =
                center + half * glm::vec3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
            coordinates.insert(coordinates.end(), {corner.x, corner.y, corner.z});
        }
        count = 8;
        low = center - half;
        high = center + half;
        hull = ComputeHull(coordinates, count, 0.0f, nullptr);
        mass = PolyhedronMassProperties(hull.vertices, hull.faces);
    }
    const glm::vec3 extent = high - low;
    const float thickness = std::min({extent.x, extent.y, extent.z});
    const float width = std::max({extent.x, extent.y, extent.z});
    if (glm::length(mass.centroid) > 0.01f * width) {
        core::LogWarning("Physics convex mesh's centre of mass is off its origin by " +
                         std::to_string(glm::length(mass.centroid)) +
                         "; the body turns about the origin");
    }
    if (mass.offDiagonalRatio > 0.05f) {
        core::LogWarning(
            "Physics convex mesh is not symmetric about its local axes; using the "
            "diagonal of its inertia");
    }

    ColliderSlot& collider = NewCollider(ColliderShape::CONVEX_MESH, settingsIn);
    // A hull's margin lies outside its points: shrink the hull by the margin first, so the
    // rounded shape Bullet collides with is the mesh itself, not one margin larger.
    const float margin = kMarginPerHalfThickness * 0.5f * thickness;
    float applied = 0.0f;
    const Hull shrunk = ComputeHull(coordinates, count, margin, &applied);
    auto shape = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& v : shrunk.vertices) {
        shape->addPoint(ToBt(v), false);
    }
    // Margin first: the cached bounding box includes it (else it keeps Bullet's 4 cm).
    shape->setMargin(applied);
    shape->recalcLocalAabb();
    collider.collisionShape = std::move(shape);
    collider.inertiaPerMass = ToBt(mass.inertiaPerMass);
    collider.thickness = thickness;
    collider.width = width;
    return FinishCollider(collider, settingsIn, body);
}

ColliderHandle WorldImpl::CreatePlane(const btVector3& normalIn, float offset,
                                      const ColliderSettings& settingsIn) {
    btVector3 normal = normalIn;
    if (!IsFinite(normal) || normal.length2() < 1e-12f) {
        core::LogWarning("Physics plane normal is not a direction; using +y");
        normal = btVector3(0, 1, 0);
    }
    normal.normalize();
    if (!std::isfinite(offset)) {
        core::LogWarning("Physics plane offset is not finite; using 0");
        offset = 0.0f;
    }
    ColliderSlot& collider = NewCollider(ColliderShape::PLANE, settingsIn);
    auto shape = std::make_unique<btStaticPlaneShape>(normal, offset);
    shape->setMargin(0.0f);
    collider.collisionShape = std::move(shape);
    return FinishCollider(collider, settingsIn, BodyHandle{});
}

void WorldImpl::UpdateFrictionLevers(ColliderSlot& collider) {
    collider.rollingFriction = collider.rollingFrictionSetting >= 0.0f
                                   ? collider.rollingFrictionSetting
                                   : kRollingFrictionPerWidth * collider.width;
    collider.spinningFriction = collider.spinningFrictionSetting >= 0.0f
                                    ? collider.spinningFrictionSetting
                                    : kSpinningFrictionPerWidth * collider.width;
}

void WorldImpl::MakeStaticObject(ColliderSlot& collider, const btTransform& transform) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, collider.collisionShape.get());
    info.m_startWorldTransform = transform;
    collider.staticObject = std::make_unique<btRigidBody>(info);
    collider.staticObject->setUserPointer(&collider);
    collider.staticObject->setUserIndex(collider.index);
    AddToWorld(*collider.staticObject, collider.enabled, true);
}

btCollisionObject* WorldImpl::CollisionObject(const ColliderSlot& collider) const {
    if (collider.body >= 0) {
        return bodies[collider.body]->rigidBody.get();
    }
    return collider.staticObject.get();
}

void WorldImpl::DestroyCollider(ColliderSlot& collider) {
    EndPairsOf(collider);
    if (BodySlot* body = BodyOf(collider)) {
        body->collider = -1;
        collider.body = -1;
        RebuildBody(*body);
        Wake(*body);
    } else if (collider.staticObject) {
        RemoveFromWorld(*collider.staticObject);
    }
    collider.staticObject.reset();
    collider.collisionShape.reset();
    collider.alive = false;
    freeColliders.push_back(static_cast<std::uint32_t>(collider.index));
    --liveColliders;
    UpdateScale();
}

void WorldImpl::SetEnabled(ColliderSlot& collider, bool enabled) {
    if (collider.enabled == enabled) {
        return;
    }
    collider.enabled = enabled;
    if (!enabled) {
        EndPairsOf(collider);
    }
    // The broadphase filter only changes on the way into the world; the body keeps its
    // pose and velocity through it.
    if (BodySlot* body = BodyOf(collider)) {
        RebuildBody(*body);
        Wake(*body);
    } else if (collider.staticObject) {
        RemoveFromWorld(*collider.staticObject);
        AddToWorld(*collider.staticObject, enabled, true);
    }
}

void WorldImpl::Attach(ColliderSlot& collider, BodySlot& body) {
    if (collider.body == body.index) {
        return;
    }
    if (collider.body >= 0) {
        Detach(collider);
    }
    if (body.collider >= 0) {
        Detach(*colliders[body.collider]);
    }
    if (collider.staticObject) {
        RemoveFromWorld(*collider.staticObject);
        collider.staticObject.reset();
    }
    if (collider.shape == ColliderShape::PLANE) {
        core::LogWarning("Physics plane colliders are static; not attached to a body");
        MakeStaticObject(collider, btTransform::getIdentity());
        return;
    }
    collider.body = body.index;
    body.collider = collider.index;
    RebuildBody(body);
    Wake(body);
    UpdateScale();
}

void WorldImpl::Detach(ColliderSlot& collider) {
    BodySlot* body = BodyOf(collider);
    if (body == nullptr) {
        return;
    }
    const btTransform transform = body->rigidBody->getWorldTransform();
    body->collider = -1;
    collider.body = -1;
    RebuildBody(*body);
    Wake(*body);
    MakeStaticObject(collider, transform);
    UpdateScale();
}

void WorldImpl::SetStaticPose(ColliderSlot& collider, const btTransform& transform) {
    if (collider.body >= 0) {
        core::LogWarning(
            "Physics collider on a body moves with it; SetPose ignored (move the "
            "body)");
        return;
    }
    if (!collider.staticObject) {
        return;
    }
    collider.staticObject->setWorldTransform(transform);
    collider.staticObject->setInterpolationWorldTransform(transform);
    if (collider.staticObject->getBroadphaseHandle() != nullptr) {
        world->UpdateAabb(collider.staticObject.get());
    }
    WakeTouching(collider);
}

void WorldImpl::WakeTouching(const ColliderSlot& collider) {
    const std::uint64_t me = static_cast<std::uint64_t>(collider.index);
    for (const PairState& pair : pairs) {
        const std::uint64_t low = pair.key >> 32;
        const std::uint64_t high = pair.key & 0xffffffffu;
        if (low != me && high != me) {
            continue;
        }
        const std::uint64_t other = low == me ? high : low;
        if (BodySlot* body = BodyOf(*colliders[other])) {
            Wake(*body);
        }
    }
}

// [SECTION] contacts

void WorldImpl::EndPairsOf(const ColliderSlot& collider) {
    WakeTouching(collider);
    if (BodySlot* body = BodyOf(collider)) {
        Wake(*body);
    }
    const std::uint64_t me = static_cast<std::uint64_t>(collider.index);
    std::erase_if(pairs, [&](const PairState& pair) {
        const std::uint64_t low = pair.key >> 32;
        const std::uint64_t high = pair.key & 0xffffffffu;
        if (low != me && high != me) {
            return false;
        }
        ContactEvent end = pair.last;
        end.phase = ContactPhase::END;
        end.impulse = glm::vec3(0.0f);
        end.pointCount = 0;
        pendingEnds.push_back(end);
        return true;
    });
}

btVector3 WorldImpl::SolverStartVelocityAt(const ColliderSlot& collider,
                                           const btVector3& point) const {
    const BodySlot* body = BodyOf(collider);
    if (body == nullptr) {
        return btVector3(0, 0, 0);
    }
    if (body->kinematic) {
        const btRigidBody& rb = *body->rigidBody;
        return rb.getVelocityInLocalPoint(point - rb.getWorldTransform().getOrigin());
    }
    return body->solverStartLinear +
           body->solverStartAngular.cross(point - body->solverStartPosition);
}

void WorldImpl::GatherContacts() {
    current.clear();
    const int manifoldCount = dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (world->IsPredictive(manifold)) {
            continue;
        }
        const ColliderSlot* first = SlotOf(manifold->getBody0());
        const ColliderSlot* second = SlotOf(manifold->getBody1());
        if (first == nullptr || second == nullptr || !first->enabled || !second->enabled) {
            continue;
        }
        btVector3 pointSum(0, 0, 0);
        btVector3 normalSum(0, 0, 0);
        btVector3 impulse(0, 0, 0);
        int count = 0;
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            // Speculative points further than touching, which the solver did not need, are
            // not contacts yet.
            if (point.getDistance() > touchDistance && point.getAppliedImpulse() <= 0.0f) {
                continue;
            }
            // On the second body's surface: for a point not reached yet that is where it will be.
            pointSum += point.getPositionWorldOnB();
            normalSum += point.m_normalWorldOnB;
            impulse += point.m_normalWorldOnB * point.getAppliedImpulse() +
                       point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                       point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2;
            ++count;
        }
        if (count == 0) {
            continue;
        }
        // Bullet's normal points from body1 to body0 and the impulse acts on body0; events
        // are seen from the collider made first.
        const bool swap = first->index > second->index;
        const ColliderSlot& a = swap ? *second : *first;
        const ColliderSlot& b = swap ? *first : *second;
        const float sign = swap ? -1.0f : 1.0f;
        const std::uint64_t key =
            (static_cast<std::uint64_t>(a.index) << 32) | static_cast<std::uint64_t>(b.index);
        // A pair's manifolds usually follow each other.
        auto found = !current.empty() && current.back().key == key
                         ? current.end() - 1
                         : std::find_if(current.begin(), current.end(),
                                        [key](const PairState& pair) { return pair.key == key; });
        if (found == current.end()) {
            current.push_back(PairState{key, ContactEvent{}});
            found = current.end() - 1;
        }
        ContactEvent& event = found->last;
        const btVector3 point = pointSum / static_cast<float>(count);
        const btVector3 normal =
            normalSum.length2() > 0.0f ? normalSum.normalized() * sign : btVector3(0, 1, 0);
        if (event.pointCount > 0) {
            // A second manifold for the same pair: merge into one event.
            const float total = static_cast<float>(event.pointCount + count);
            event.point =
                (event.point * static_cast<float>(event.pointCount) + ToGlm(pointSum)) / total;
            event.normal = glm::normalize(event.normal + ToGlm(normal));
            event.impulse += ToGlm(impulse * sign);
            event.pointCount += count;
        } else {
            event.colliderA = MakeHandle(a);
            event.colliderB = MakeHandle(b);
            event.userValueA = a.userValue;
            event.userValueB = b.userValue;
            event.point = ToGlm(point);
            event.normal = ToGlm(normal);
            event.impulse = ToGlm(impulse * sign);
            event.pointCount = count;
        }
        const btVector3 at = ToBt(event.point);
        event.relativeVelocity = ToGlm(SolverStartVelocityAt(b, at) - SolverStartVelocityAt(a, at));
    }

    auto byKey = [](const PairState& a, const PairState& b) { return a.key < b.key; };
    std::sort(current.begin(), current.end(), byKey);
    auto contains = [&](const std::vector<PairState>& list, const PairState& pair) {
        return std::binary_search(list.begin(), list.end(), pair, byKey);
    };
    for (PairState& state : current) {
        state.last.phase = contains(pairs, state) ? ContactPhase::STAY : ContactPhase::BEGIN;
        events.push_back(state.last);
    }
    for (const PairState& state : pairs) {
        if (!contains(current, state)) {
            ContactEvent end = state.last;
            end.phase = ContactPhase::END;
            end.impulse = glm::vec3(0.0f);
            end.pointCount = 0;
            events.push_back(end);
        }
    }
    pairs.swap(current);
}

}  // namespace engine::physics::detail
