#pragma once
// Contact points between a coin-like convex shape (cylinder or convex hull) and a static
// plane, found exactly and all in the same step (private to the physics module).
//
// Bullet's own convex-plane algorithm finds one point per step for a cylinder (it perturbs
// only polyhedral shapes), so a coin landing flat is held by a single rim point: it pivots
// about it and its far side dips into the floor before the manifold has collected more
// points. Bullet also merges every new point that lies within the contact distance of an
// old one, and that distance grows with the speed (speculative contacts): a fast flat coin
// would be held by one point again. Here the candidates are the cylinder's rim points (eight
// points fixed on the lower rim and, once it tilts, the lowest point of each rim) or the
// hull's vertices, and points only merge with an old point of the same spot.
//
// Each point costs the solver its rows every step, so a coin lying flat, and not tipping
// within the step, keeps only one square of four fixed rim points: it rests as well on four
// as on eight.

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

#include <vector>

class btPersistentManifold;

namespace engine::physics::detail {

// A surface point of the shape (world space) that may become a contact point.
struct Candidate {
    btVector3 point;
    btScalar distance;
    // Already a contact point in the manifold.
    bool known;
};

class PlaneContactAlgorithm : public btCollisionAlgorithm {
  public:
    PlaneContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info, bool swapped);
    ~PlaneContactAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo,
                          btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifoldArray) override;

    /// Registered with the dispatcher for (shape, plane); swapped for (plane, shape).
    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
            const btCollisionObjectWrapper* body1) override;
    };

  private:
    // A manifold holds four points; a tilted or tumbling coin's rim needs more at once (the
    // fixed rim points near the floor and the lowest points of both rims), so it gets several
    // manifolds, each always fed the same kind of point so that points persist from step to
    // step. Lying flat it uses only the first.
    static constexpr int kManifolds = 3;
    btPersistentManifold* manifolds[kManifolds] = {};
    bool swapped = false;
    // The shape's thinnest and widest extents, measured on the first step.
    btScalar thickness = 0.0f;
    btScalar width = 0.0f;
    // Candidates per manifold and scratch space, kept so that a step allocates nothing.
    std::vector<Candidate> candidates[kManifolds];
    std::vector<Candidate> scratch;
};

}  // namespace engine::physics::detail
