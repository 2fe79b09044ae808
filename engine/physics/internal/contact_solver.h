#pragma once
// Bullet's sequential impulse solver with bounces that survive speculative contacts
// (private to the physics module).
//
// For a contact point still a distance d away, Bullet lets the bodies close in by d during
// the step and asks for the bounce speed on top (target e*v - d/dt). When the point is
// reached within the step, d/dt eats most of the bounce, or at a coarse step bounces the coin
// off thin air: the coin is slowed or floats, and the next step's approach is too slow to
// bounce. Here a point reached within the step lands exactly (no bounce yet) and remembers
// its landing speed; the next step, touching, it bounces at the restitution of that speed.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::physics::detail {

class ContactSolver : public btSequentialImpulseConstraintSolver {
  protected:
    void convertContacts(btPersistentManifold** manifolds, int manifoldCount,
                         const btContactSolverInfo& info) override;
};

}  // namespace engine::physics::detail
