#include "engine/physics/internal/contact_solver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics::detail {

// The solver reaches into Bullet's sequential impulse solver: it overrides convertContacts and
// solveSingleIteration, reads and patches its row pools, and undoes its restitution term.
static_assert(BT_BULLET_VERSION == 324,
              "ContactSolver is written against Bullet 3.24's btSequentialImpulseConstraintSolver. "
              "Before moving to another version re-check: the restitution term setupContactConstraint "
              "puts into m_rhs (BulletRestitution copies it), that convertContacts adds rolling and "
              "spinning rows only for a positive m_combinedRollingFriction, the row pools "
              "(m_tmpSolverContactConstraintPool, m_tmpSolverBodyPool) and m_originalContactPoint, "
              "setupTorsionalFrictionConstraint's arguments, that solveSingleIteration's return "
              "value ends the iterations, and that btPersistentManifold keeps a point's "
              "m_userPersistentData through replaceContactPoint and clears it through "
              "gContactDestroyedCallback; then run the physics and replay tests.");

namespace {

// A point's user data is ours alone: it is what Bullet's gContactDestroyedCallback is given
// when a point goes, and nothing of ours needs to be freed then.
bool ForgetPoint(void*) {
    return true;
}

// Normal velocity of the row (negative when approaching), as the bodies arrived (from which
// bounces are taken, as Bullet does: else at a coarse step a resting coin, which gains g*dt
// towards the floor every step, would bounce on every step) and with the step's forces (what
// the solver starts from).
struct RowVelocity {
    btScalar arrival;
    btScalar withForces;
};
RowVelocity NormalVelocity(const btSolverConstraint& row, const btSolverBody& a,
                           const btSolverBody& b) {
    const btScalar arrival = row.m_contactNormal1.dot(a.m_linearVelocity) +
                             row.m_relpos1CrossNormal.dot(a.m_angularVelocity) +
                             row.m_contactNormal2.dot(b.m_linearVelocity) +
                             row.m_relpos2CrossNormal.dot(b.m_angularVelocity);
    const btScalar forces = row.m_contactNormal1.dot(a.m_externalForceImpulse) +
                            row.m_relpos1CrossNormal.dot(a.m_externalTorqueImpulse) +
                            row.m_contactNormal2.dot(b.m_externalForceImpulse) +
                            row.m_relpos2CrossNormal.dot(b.m_externalTorqueImpulse);
    return {arrival, arrival + forces};
}

// Bullet's own restitution term for this row.
btScalar BulletRestitution(btScalar arrival, const btManifoldPoint& point,
                           const btContactSolverInfo& info) {
    if (std::abs(arrival) < info.m_restitutionVelocityThreshold) {
        return 0.0f;
    }
    return std::max(btScalar(0), -arrival * point.m_combinedRestitution);
}

// Points whose normals agree this closely share resistance rows (a plane's points have the
// very same normal; a coin on a mesh face nearly so).
constexpr btScalar kSameNormalCosine = 1.0f - 1.0e-5f;

// The bound of one point's resistance row: its lever arm times its load. Bullet's own rows
// also cap it at the bare lever arm, an impulse in whatever mass unit the game uses: with
// that cap a coin spun on its edge would spin longer the heavier its mass unit.
btScalar PointBound(btScalar leverArm, btScalar load) {
    return leverArm * load;
}

}  // namespace

void ContactSolver::InstallPointHooks() {
    gContactDestroyedCallback = &ForgetPoint;
}

void ContactSolver::BeginStep() {
    lastLandingSpeeds.swap(landingSpeeds);
    landingSpeeds.clear();
    lastFirstSerial = firstSerial;
    firstSerial += lastLandingSpeeds.size();
    // Serial numbers start over long before they could wrap (or meet the last step's).
    if (firstSerial > std::numeric_limits<std::uintptr_t>::max() / 2) {
        firstSerial = 1;
    }
}

btScalar ContactSolver::LandingSpeed(const btManifoldPoint& point) const {
    const auto serial = reinterpret_cast<std::uintptr_t>(point.m_userPersistentData);
    if (serial >= lastFirstSerial && serial - lastFirstSerial < lastLandingSpeeds.size()) {
        return lastLandingSpeeds[serial - lastFirstSerial];
    }
    return 0.0f;
}

void ContactSolver::SetLandingSpeed(btManifoldPoint& point, btScalar speed) {
    point.m_userPersistentData = reinterpret_cast<void*>(firstSerial + landingSpeeds.size());
    landingSpeeds.push_back(speed);
}

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int manifoldCount,
                                    const btContactSolverInfo& info) {
    // Bullet adds the rolling and spinning rows of a point only when its rolling friction is
    // positive: hide it while Bullet converts the points, and add the pair's rows after.
    savedRolling.clear();
    for (int i = 0; i < manifoldCount; ++i) {
        for (int j = 0; j < manifolds[i]->getNumContacts(); ++j) {
            btManifoldPoint& point = manifolds[i]->getContactPoint(j);
            savedRolling.push_back(point.m_combinedRollingFriction);
            point.m_combinedRollingFriction = 0.0f;
        }
    }
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, manifoldCount, info);
    int saved = 0;
    for (int i = 0; i < manifoldCount; ++i) {
        for (int j = 0; j < manifolds[i]->getNumContacts(); ++j) {
            manifolds[i]->getContactPoint(j).m_combinedRollingFriction = savedRolling[saved++];
        }
    }
    KeepBounces(info);
    SetUpResistance();
}

void ContactSolver::KeepBounces(const btContactSolverInfo& info) {
    solveFully = false;
    for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) {
        btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
        auto* point = static_cast<btManifoldPoint*>(row.m_originalContactPoint);
        const btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
        const btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
        const RowVelocity velocity = NormalVelocity(row, a, b);
        const btScalar arrival = velocity.arrival;
        const btScalar approach = -velocity.withForces;
        const btScalar distance = point->getDistance() + info.m_linearSlop;
        const btScalar bulletRestitution = BulletRestitution(arrival, *point, info);
        if (distance > 0.0f) {
            // Not touching yet: no bounce now. Reached within this step, the point lands
            // exactly and bounces from the next step; not reached, it only must not overshoot
            // (Bullet's bounce term would slow it down in mid-air).
            row.m_rhs -= bulletRestitution * row.m_jacDiagABInv;
            const btScalar landing = approach * info.m_timeStep > distance ? -arrival : 0.0f;
            SetLandingSpeed(*point, landing);
            solveFully = solveFully || landing > info.m_restitutionVelocityThreshold;
            continue;
        }
        const btScalar speed = std::max(-arrival, LandingSpeed(*point));
        SetLandingSpeed(*point, 0.0f);
        const btScalar bounce = speed > info.m_restitutionVelocityThreshold
                                    ? speed * point->m_combinedRestitution
                                    : btScalar(0);
        row.m_rhs += (bounce - bulletRestitution) * row.m_jacDiagABInv;
        solveFully = solveFully || bounce > 0.0f;
    }
}

void ContactSolver::SetUpResistance() {
    resistances.clear();
    loads.clear();
    resistanceRows.resizeNoInitialize(0);
    const int rowCount = m_tmpSolverContactConstraintPool.size();
    resistanceOfRow.assign(static_cast<size_t>(rowCount), -1);
    for (int r = 0; r < rowCount; ++r) {
        const btSolverConstraint& row = m_tmpSolverContactConstraintPool[r];
        const auto* point = static_cast<const btManifoldPoint*>(row.m_originalContactPoint);
        if (!(point->m_combinedRollingFriction > 0.0f)) {
            continue;
        }
        int group = -1;
        for (int g = 0; g < static_cast<int>(resistances.size()) && group < 0; ++g) {
            const Resistance& resistance = resistances[g];
            if (resistance.bodyA == row.m_solverBodyIdA &&
                resistance.bodyB == row.m_solverBodyIdB &&
                resistance.normal.dot(point->m_normalWorldOnB) > kSameNormalCosine) {
                group = g;
            }
        }
        if (group < 0) {
            group = static_cast<int>(resistances.size());
            Resistance& resistance = resistances.emplace_back();
            resistance.bodyA = row.m_solverBodyIdA;
            resistance.bodyB = row.m_solverBodyIdB;
            resistance.normal = point->m_normalWorldOnB;
        }
        resistanceOfRow[r] = group;
        ++resistances[group].loadCount;
    }
    if (resistances.empty()) {
        return;
    }
    int next = 0;
    for (Resistance& resistance : resistances) {
        resistance.firstLoad = next;
        next += resistance.loadCount;
        resistance.loadCount = 0;
    }
    loads.resize(static_cast<size_t>(next));
    for (int r = 0; r < rowCount; ++r) {
        if (resistanceOfRow[r] < 0) {
            continue;
        }
        Resistance& resistance = resistances[resistanceOfRow[r]];
        const auto* point = static_cast<const btManifoldPoint*>(
            m_tmpSolverContactConstraintPool[r].m_originalContactPoint);
        loads[resistance.firstLoad + resistance.loadCount++] = {r, point->m_combinedRollingFriction,
                                                                point->m_combinedSpinningFriction};
    }

    const btVector3 zero(0, 0, 0);
    btManifoldPoint unused;
    auto addRow = [&](const Resistance& resistance, const btVector3& axis) {
        const int index = resistanceRows.size();
        btSolverConstraint& row = resistanceRows.expandNonInitializing();
        // The bounds are set on every iteration from the loads; the rest is Bullet's row.
        setupTorsionalFrictionConstraint(row, axis, resistance.bodyA, resistance.bodyB, unused,
                                         0.0f, zero, zero, nullptr, nullptr, 1.0f);
        return index;
    };
    for (Resistance& resistance : resistances) {
        bool spins = false;
        for (int i = 0; i < resistance.loadCount; ++i) {
            spins = spins || loads[resistance.firstLoad + i].spinning > 0.0f;
        }
        if (spins) {
            resistance.spinRow = addRow(resistance, resistance.normal);
        }
        btVector3 axis0;
        btVector3 axis1;
        btPlaneSpace1(resistance.normal, axis0, axis1);
        axis0.normalize();
        axis1.normalize();
        resistance.rollRows[0] = axis0.length() > 0.001f ? addRow(resistance, axis0) : -1;
        resistance.rollRows[1] = axis1.length() > 0.001f ? addRow(resistance, axis1) : -1;
    }
}

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies,
                                             int bodyCount, btPersistentManifold** manifolds,
                                             int manifoldCount, btTypedConstraint** constraints,
                                             int constraintCount, const btContactSolverInfo& info,
                                             btIDebugDraw* debugDrawer) {
    // Bullet solves joints, contacts and friction, then (last, as Bullet does) the pairs'
    // resistance rows, each bounded by the sum of its points' bounds.
    btScalar residual = btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, bodyCount, manifolds, manifoldCount, constraints, constraintCount, info,
        debugDrawer);
    if (iteration >= info.m_numIterations) {
        return solveFully ? SIMD_INFINITY : residual;
    }
    for (const Resistance& resistance : resistances) {
        btScalar spinBound = 0.0f;
        btScalar rollBound = 0.0f;
        bool loaded = false;
        for (int i = 0; i < resistance.loadCount; ++i) {
            const Load& load = loads[resistance.firstLoad + i];
            const btScalar normal =
                m_tmpSolverContactConstraintPool[load.contactRow].m_appliedImpulse;
            if (normal > 0.0f) {
                loaded = true;
                spinBound += PointBound(load.spinning, normal);
                rollBound += PointBound(load.rolling, normal);
            }
        }
        if (!loaded) {
            continue;
        }
        btSolverBody& a = m_tmpSolverBodyPool[resistance.bodyA];
        btSolverBody& b = m_tmpSolverBodyPool[resistance.bodyB];
        auto solve = [&](int index, btScalar bound) {
            if (index < 0) {
                return;
            }
            btSolverConstraint& row = resistanceRows[index];
            row.m_lowerLimit = -bound;
            row.m_upperLimit = bound;
            const btScalar change = resolveSingleConstraintRowGeneric(a, b, row);
            residual = std::max(residual, change * change);
        };
        solve(resistance.spinRow, spinBound);
        solve(resistance.rollRows[0], rollBound);
        solve(resistance.rollRows[1], rollBound);
    }
    return solveFully ? SIMD_INFINITY : residual;
}

}  // namespace engine::physics::detail
