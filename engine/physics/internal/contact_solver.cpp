#include "engine/physics/internal/contact_solver.h"

#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include <algorithm>
#include <cmath>

namespace engine::physics::detail {

namespace {

// The landing speed is kept in the contact point's m_prevRHS: the manifold carries that field
// across steps for each point (also when the point is refreshed), and the sequential impulse
// solver never reads it.
btScalar& LandingSpeed(btManifoldPoint& point) {
    return point.m_prevRHS;
}

// Normal velocity of the row (negative when approaching). With the step's forces it is what
// the solver starts from; without them it is what the bodies arrived with, from which
// bounces are taken, as Bullet does: else at a coarse step a resting coin, which gains g*dt
// towards the floor every step, would bounce on every step.
btScalar NormalVelocity(const btSolverConstraint& row, const btSolverBody& a, const btSolverBody& b,
                        bool withForces) {
    const btScalar scale = withForces ? 1.0f : 0.0f;
    return row.m_contactNormal1.dot(a.m_linearVelocity + scale * a.m_externalForceImpulse) +
           row.m_relpos1CrossNormal.dot(a.m_angularVelocity + scale * a.m_externalTorqueImpulse) +
           row.m_contactNormal2.dot(b.m_linearVelocity + scale * b.m_externalForceImpulse) +
           row.m_relpos2CrossNormal.dot(b.m_angularVelocity + scale * b.m_externalTorqueImpulse);
}

// Bullet's own restitution term for this row.
btScalar BulletRestitution(btScalar arrival, const btManifoldPoint& point,
                           const btContactSolverInfo& info) {
    if (std::abs(arrival) < info.m_restitutionVelocityThreshold) {
        return 0.0f;
    }
    return std::max(btScalar(0), -arrival * point.m_combinedRestitution);
}

}  // namespace

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int manifoldCount,
                                    const btContactSolverInfo& info) {
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, manifoldCount, info);
    for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) {
        btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
        auto* point = static_cast<btManifoldPoint*>(row.m_originalContactPoint);
        const btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        const btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        const btScalar normalVelocity = NormalVelocity(row, a, b, true);
        const btScalar arrival = NormalVelocity(row, a, b, false);
        const btScalar approach = -normalVelocity;
        const btScalar distance = point->getDistance() + info.m_linearSlop;
        const btScalar bulletRestitution = BulletRestitution(arrival, *point, info);
        if (distance > 0.0f) {
            // Not touching yet: no bounce now. Reached within this step, the point lands
            // exactly and bounces from the next step; not reached, it only must not overshoot
            // (Bullet's bounce term would slow it down in mid-air).
            row.m_rhs -= bulletRestitution * row.m_jacDiagABInv;
            LandingSpeed(*point) = approach * info.m_timeStep > distance ? -arrival : 0.0f;
            continue;
        }
        const btScalar speed = std::max(-arrival, LandingSpeed(*point));
        LandingSpeed(*point) = 0.0f;
        const btScalar bounce = speed > info.m_restitutionVelocityThreshold
                                    ? speed * point->m_combinedRestitution
                                    : btScalar(0);
        row.m_rhs += (bounce - bulletRestitution) * row.m_jacDiagABInv;
    }
}

}  // namespace engine::physics::detail
