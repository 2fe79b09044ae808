#pragma once
// Bullet's sequential impulse solver with bounces that survive speculative contacts and one
// set of rolling resistance rows per touching pair (private to the physics module).
//
// For a contact point still a distance d away, Bullet lets the bodies close in by d during
// the step and asks for the bounce speed on top (target e*v - d/dt). When the point is
// reached within the step, d/dt eats most of the bounce, or at a coarse step bounces the coin
// off thin air: the coin is slowed or floats, and the next step's approach is too slow to
// bounce. Here a point reached within the step lands exactly (no bounce yet) and remembers
// its landing speed; the next step, touching, it bounces at the restitution of that speed.
//
// Bullet gives every contact point its own three rolling and spinning resistance rows. Rows
// about the same axis between the same two bodies are one and the same constraint, each
// bounded by its own point's load: solved one after the other they act as one row bounded by
// the sum. A coin lying on eight rim points spent most of its step on those 24 rows; here a
// pair gets one row per axis, bounded by the sum of its points' bounds.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <cstdint>
#include <vector>

namespace engine::physics::detail {

class ContactSolver : public btSequentialImpulseConstraintSolver {
  public:
    /// Starts a world step: the landing speeds written in the last step become readable.
    /// Call once before each stepSimulation.
    void BeginStep();
    /// Installs Bullet's process-wide contact point hook the landing speeds rely on (a point's
    /// user data is cleared when Bullet drops the point). Idempotent.
    static void InstallPointHooks();

  protected:
    void convertContacts(btPersistentManifold** manifolds, int manifoldCount,
                         const btContactSolverInfo& info) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int bodyCount,
                                  btPersistentManifold** manifolds, int manifoldCount,
                                  btTypedConstraint** constraints, int constraintCount,
                                  const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer) override;

  private:
    void KeepBounces(const btContactSolverInfo& info);
    void SetUpResistance();

    // One contact point's share of its pair's resistance: its contact row and lever arms.
    struct Load {
        int contactRow;
        btScalar rolling;
        btScalar spinning;
    };
    // The resistance rows of the points of one pair that share a normal.
    struct Resistance {
        int bodyA;
        int bodyB;
        btVector3 normal;
        int firstLoad = 0;
        int loadCount = 0;
        // Rows in resistanceRows; -1 when the pair has no resistance about that axis.
        int spinRow = -1;
        int rollRows[2] = {-1, -1};
    };
    // Set for a step in which a point lands or bounces: it gets every iteration, not only
    // those until the impulses settle. Points that land together (a coin or box landing
    // flat) must end the step equally close to the surface, or some of them bounce on the
    // next step and some not, and the body lands turning.
    bool solveFully = false;
    // Landing speeds, kept here and found through each contact point's user data, which
    // Bullet carries with the point from step to step (and a point new on a spot next to a
    // landed one copies, see PlaneContactAlgorithm): a serial number in the step that wrote
    // it. Only the last step's are read; the rest, of points gone or not solved, are stale.
    btScalar LandingSpeed(const btManifoldPoint& point) const;
    void SetLandingSpeed(btManifoldPoint& point, btScalar speed);
    std::vector<btScalar> landingSpeeds;
    std::vector<btScalar> lastLandingSpeeds;
    std::uintptr_t firstSerial = 1;
    std::uintptr_t lastFirstSerial = 0;
    std::vector<btScalar> savedRolling;
    std::vector<Load> loads;
    std::vector<int> resistanceOfRow;
    std::vector<Resistance> resistances;
    btConstraintArray resistanceRows;
};

}  // namespace engine::physics::detail
