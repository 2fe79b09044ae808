#pragma once
// The Bullet side of World, shared by World, BodyHandle and ColliderHandle (private to the
// physics module: nothing outside engine/physics includes this).
//
// [SECTION] slots: what we keep per body and collider next to Bullet's objects
// [SECTION] WorldImpl: the Bullet world, scale-derived settings, contact bookkeeping

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/physics/body_handle.h"
#include "engine/physics/body_settings.h"
#include "engine/physics/collider_handle.h"
#include "engine/physics/collider_settings.h"
#include "engine/physics/contact_event.h"
#include "engine/physics/internal/contact_solver.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/world_settings.h"

namespace engine::physics::detail {

// [SECTION] slots

struct BodySlot {
    std::uint32_t revision = 0;
    bool alive = false;
    int index = 0;
    std::unique_ptr<btRigidBody> rigidBody;
    float mass = 1.0f;
    bool useGravity = true;
    bool kinematic = false;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    int collider = -1;
    // Accelerations asked for the next step only, applied to the velocity before it.
    btVector3 pendingLinearAcceleration{0, 0, 0};
    btVector3 pendingAngularAcceleration{0, 0, 0};
    // State the solver starts from in the step just taken (after gravity and forces), from
    // which contact velocities are read: after the step the velocities are already resolved.
    btVector3 solverStartPosition{0, 0, 0};
    btVector3 solverStartLinear{0, 0, 0};
    btVector3 solverStartAngular{0, 0, 0};
    // How far any point of the body can move in the step being taken.
    float sweep = 0.0f;
};

struct ColliderSlot {
    std::uint32_t revision = 0;
    bool alive = false;
    int index = 0;
    ColliderShape shape = ColliderShape::CYLINDER;
    std::unique_ptr<btCollisionShape> collisionShape;
    // The collision object of a collider without a body (mass 0).
    std::unique_ptr<btRigidBody> staticObject;
    int body = -1;
    PhysicsMaterial material;
    std::uint64_t userValue = 0;
    bool enabled = true;
    float rollingFrictionSetting = -1.0f;
    float spinningFrictionSetting = -1.0f;
    float rollingFriction = 0.0f;
    float spinningFriction = 0.0f;
    // True-shape inertia per unit mass in local axes.
    btVector3 inertiaPerMass{1, 1, 1};
    // Thinnest and widest extents of the shape (0 for planes).
    float thickness = 0.0f;
    float width = 0.0f;
};

// [SECTION] WorldImpl

// DynamicsWorld and Dispatcher reach into Bullet: the protected list of CCD manifolds, and
// copies of how it grows bounding boxes and makes manifolds, so that each world keeps its own
// contact distance instead of Bullet's process-wide one.
static_assert(BT_BULLET_VERSION == 324,
              "engine/physics is written against Bullet 3.24's internals. Before moving to "
              "another version re-check: btDiscreteDynamicsWorld::m_predictiveManifolds (still "
              "the list of this step's CCD manifolds), btCollisionWorld::updateSingleAabb and "
              "updateAabbs (DynamicsWorld::UpdateAabb copies them), "
              "btCollisionDispatcher::getNewManifold (the only place, with updateSingleAabb, "
              "that reads gContactBreakingThreshold for us), then the notes in "
              "contact_solver.cpp and plane_contact_algorithm.cpp, and run the physics and "
              "replay tests.");

// Bullet's world, opened up to tell its own CCD contacts apart and to grow bounding boxes by
// this world's contact distance.
class DynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // True for the manifolds Bullet's CCD made for this step: a single point at the body's
    // centre, which is no contact of the shapes themselves.
    bool IsPredictive(const btPersistentManifold* manifold) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
            if (m_predictiveManifolds[i] == manifold) {
                return true;
            }
        }
        return false;
    }
    // Bullet's updateAabbs, through UpdateAabb.
    void updateAabbs() override;
    // Bullet's updateSingleAabb with the box grown by aabbGrowth, not gContactBreakingThreshold.
    void UpdateAabb(btCollisionObject* object);

    // How far beyond its shape a body's box reaches: pairs must exist for contacts that far.
    btScalar aabbGrowth = 0.02f;
};

// Bullet's dispatcher, giving each new manifold this world's contact distance instead of the
// process-wide gContactBreakingThreshold.
class Dispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btPersistentManifold* getNewManifold(const btCollisionObject* body0,
                                         const btCollisionObject* body1) override {
        btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
        manifold->setContactBreakingThreshold(newManifoldThreshold);
        return manifold;
    }

    btScalar newManifoldThreshold = 0.02f;
};

class WorldImpl : public std::enable_shared_from_this<WorldImpl> {
  public:
    explicit WorldImpl(const WorldSettings& settings);
    ~WorldImpl();

    // Resolve a handle to its world and slot; a stale handle resolves to nullptrs, and
    // unless caller is empty that is logged with the caller's name.
    template <typename Slot>
    struct Resolved {
        WorldImpl* world = nullptr;
        Slot* slot = nullptr;
        explicit operator bool() const { return slot != nullptr; }
    };
    static Resolved<BodySlot> Resolve(const BodyHandle& handle, std::string_view caller);
    static Resolved<ColliderSlot> Resolve(const ColliderHandle& handle, std::string_view caller);
    BodyHandle MakeHandle(const BodySlot& slot);
    BodySlot& BodyAt(int index) { return *bodies[index]; }
    ColliderSlot& ColliderAt(int index) { return *colliders[index]; }
    ColliderHandle MakeHandle(const ColliderSlot& slot);

    // World operations.
    void SetGravity(const btVector3& gravity);
    btVector3 Gravity() const { return gravity; }
    void SetFixedStep(float seconds);
    float FixedStep() const { return fixedStep; }
    void Step(float dt);
    double SimulatedTime() const { return simulatedTime; }
    BodyHandle CreateBody(const BodySettings& settings);
    ColliderHandle CreateCylinder(float radius, float height, const ColliderSettings& settings,
                                  const BodyHandle& body);
    ColliderHandle CreateConvexMesh(std::span<const glm::vec3> points,
                                    const ColliderSettings& settings, const BodyHandle& body);
    ColliderHandle CreatePlane(const btVector3& normal, float offset,
                               const ColliderSettings& settings);
    const std::vector<ContactEvent>& Events() const { return events; }
    std::optional<RaycastHit> Raycast(const btVector3& origin, const btVector3& direction,
                                      float maxDistance) const;
    int BodyCount() const { return liveBodies; }
    int ColliderCount() const { return liveColliders; }
    float FeatureSize() const { return featureSize; }

    // Body operations used by BodyHandle.
    void DestroyBody(BodySlot& body);
    void SetMass(BodySlot& body, float mass);
    void SetUseGravity(BodySlot& body, bool useGravity);
    void SetKinematic(BodySlot& body, bool kinematic);
    void Teleport(BodySlot& body, const btTransform& transform);
    void MoveKinematic(BodySlot& body, const btTransform& transform);
    static void Wake(BodySlot& body);
    // Wakes the bodies touching collider (after its support changed).
    void WakeTouching(const ColliderSlot& collider);
    BodySlot* BodyOf(const ColliderSlot& collider) const;

    // Collider operations used by ColliderHandle.
    void DestroyCollider(ColliderSlot& collider);
    void SetEnabled(ColliderSlot& collider, bool enabled);
    void Attach(ColliderSlot& collider, BodySlot& body);
    void Detach(ColliderSlot& collider);
    void SetStaticPose(ColliderSlot& collider, const btTransform& transform);
    void UpdateFrictionLevers(ColliderSlot& collider);
    btCollisionObject* CollisionObject(const ColliderSlot& collider) const;

  private:
    // A touching pair (its key: the two collider indices, lower first) and its last event.
    struct PairState {
        std::uint64_t key = 0;
        ContactEvent last;
    };

    ColliderSlot& NewCollider(ColliderShape shape, const ColliderSettings& settings);
    ColliderHandle FinishCollider(ColliderSlot& collider, const ColliderSettings& settings,
                                  const BodyHandle& body);
    void AddToWorld(btRigidBody& object, bool collides, bool isStatic);
    void RemoveFromWorld(btRigidBody& object);
    // Puts the body back in the world with its collider's shape, mass properties, CCD and
    // filter (a Bullet body's shape and filter can only change while it is out of the world).
    void RebuildBody(BodySlot& body);
    void ApplyMassProperties(BodySlot& body);
    void MakeStaticObject(ColliderSlot& collider, const btTransform& transform);
    // Re-derives every size-dependent setting after a collider or mass change.
    void UpdateScale();
    // Sets Bullet's process-wide settings from this world: once, when it is made.
    void ApplyProcessGlobals() const;
    // Widens every manifold's contact distance by how far its bodies can move this step.
    void WidenContactThresholds(float dt);
    void EndPairsOf(const ColliderSlot& collider);
    void GatherContacts();
    btVector3 SolverStartVelocityAt(const ColliderSlot& collider, const btVector3& point) const;

    WorldSettings settings;
    btVector3 gravity;
    float fixedStep;
    double simulatedTime = 0.0;

    std::unique_ptr<btCollisionAlgorithmCreateFunc> shapePlaneFunc;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> planeShapeFunc;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<ContactSolver> solver;
    std::unique_ptr<DynamicsWorld> world;
    std::unique_ptr<btEmptyShape> emptyShape;

    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::uint32_t> freeBodies;
    std::vector<std::uint32_t> freeColliders;
    int liveBodies = 0;
    int liveColliders = 0;

    float featureSize = 0.0f;
    float contactBreakingThreshold = 0.02f;
    float touchDistance = 0.0f;

    // Sorted by key; current is the step's scratch, swapped in after each step so that
    // neither allocates once it has grown.
    std::vector<PairState> pairs;
    std::vector<PairState> current;
    std::vector<ContactEvent> events;
    std::vector<ContactEvent> pendingEnds;
};

}  // namespace engine::physics::detail
