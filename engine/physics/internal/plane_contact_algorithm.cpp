#include "engine/physics/internal/plane_contact_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace engine::physics::detail {

// The algorithm replaces Bullet's convex-plane one and feeds manifolds point by point.
static_assert(BT_BULLET_VERSION == 324,
              "PlaneContactAlgorithm is written against Bullet 3.24. Before moving to another "
              "version re-check: btCollisionAlgorithm's virtuals and the dispatcher's pool size "
              "(m_customCollisionAlgorithmMaxElementSize), that replaceContactPoint keeps "
              "m_appliedImpulse, the lateral impulses, m_lifeTime and m_userPersistentData, "
              "that addManifoldPoint and removeContactPoint move whole points, that "
              "refreshContactPoints drops points only through removeContactPoint, and the "
              "gCalculateCombined*Callback signatures; then run the physics and replay tests.");

namespace {

// Points fixed on the lower rim, evenly spaced.
constexpr int kRimSamples = 8;
// A coin counts as flat (no separate lowest point needed) when its rim's highest point is
// less than this share of its half-thickness above the lowest.
constexpr btScalar kFlatRimDrop = 0.25f;
// A new point replaces an old one closer than this share of the shape's thickness (measured
// on the shape): the same spot seen again, not a neighbour such as the other rim's point
// across a coin standing on its edge.
constexpr btScalar kSameSpotPerThickness = 0.25f;
// A point already in the manifold is kept over a new one up to this much lower (per the
// same-spot distance), and over one spanning up to this factor more area.
constexpr btScalar kKnownPreferencePerSameSpot = 0.2f;
constexpr btScalar kKnownSpreadBonus = 1.1f;
// A new point takes over the landing speed of an old point within this share of the width.
constexpr btScalar kInheritPerWidth = 0.3f;

struct Plane {
    btVector3 normal;
    btScalar offset;
    btScalar Distance(const btVector3& p) const { return normal.dot(p) - offset; }
};

// At most four points go into a manifold. Offering more lets Bullet keep an arbitrary four:
// with a wide speculative distance a flat coin could keep two points of its upper rim and
// two of its lower one, and land tilted. So the four are chosen here: the lowest point, then
// the points that span the widest area seen along the normal; of two points one above the
// other only the lower counts.
//
// Among points about as good, those already in the manifold are kept: a hull lying flat has
// many equally low vertices, and picking others every step would throw the solver's warm
// impulses away each time, so the hull would sink in.
//
// candidates is reordered and lowest is scratch space (both keep their capacity from step to
// step); returns how many of chosen were filled.
int ChooseFour(std::vector<Candidate>& candidates, std::vector<Candidate>& lowest,
               const btVector3& normal, btScalar sameSpot, Candidate chosen[4]) {
    const btScalar preference = kKnownPreferencePerSameSpot * sameSpot;
    auto key = [preference](const Candidate& c) {
        return c.distance - (c.known ? preference : 0.0f);
    };
    std::sort(candidates.begin(), candidates.end(),
              [&](const Candidate& a, const Candidate& b) { return key(a) < key(b); });
    auto planar = [&](const btVector3& p) { return p - normal * normal.dot(p); };
    lowest.clear();
    for (const Candidate& c : candidates) {
        const btVector3 at = planar(c.point);
        const bool covered = std::any_of(lowest.begin(), lowest.end(), [&](const Candidate& l) {
            return (planar(l.point) - at).length2() < sameSpot * sameSpot;
        });
        if (!covered) {
            lowest.push_back(c);
        }
    }
    if (lowest.size() <= 4) {
        std::copy(lowest.begin(), lowest.end(), chosen);
        return static_cast<int>(lowest.size());
    }
    int count = 0;
    chosen[count++] = lowest.front();
    lowest.erase(lowest.begin());
    auto takeBest = [&](auto score) {
        auto best = lowest.end();
        btScalar bestScore = 0.0f;
        for (auto it = lowest.begin(); it != lowest.end(); ++it) {
            const btScalar value =
                score(planar(it->point)) * (it->known ? kKnownSpreadBonus : 1.0f);
            if (value > bestScore) {
                bestScore = value;
                best = it;
            }
        }
        if (best != lowest.end()) {
            chosen[count++] = *best;
            lowest.erase(best);
        }
    };
    const btVector3 p0 = planar(chosen[0].point);
    takeBest([&](const btVector3& p) { return (p - p0).length2(); });
    if (count < 2) {
        return count;
    }
    const btVector3 edge = planar(chosen[1].point) - p0;
    // Signed side of the line p0-p1, seen along the normal.
    auto side = [&](const btVector3& p) { return normal.dot(edge.cross(p - p0)); };
    takeBest([&](const btVector3& p) { return std::abs(side(p)); });
    if (count < 3) {
        return count;
    }
    const btScalar thirdSide = side(planar(chosen[2].point)) > 0.0f ? 1.0f : -1.0f;
    takeBest([&](const btVector3& p) { return -side(p) * thirdSide; });
    return count;
}

class PointSink {
  public:
    PointSink(btPersistentManifold& manifold, const btCollisionObjectWrapper& shape,
              const btCollisionObjectWrapper& plane, const Plane& surface, btScalar sameSpot,
              btScalar inheritRadius, std::vector<Candidate>& candidates,
              std::vector<Candidate>& scratch)
        : manifold(manifold),
          shape(shape),
          plane(plane),
          surface(surface),
          sameSpot(sameSpot),
          sameSpot2(sameSpot * sameSpot),
          inheritRadius2(inheritRadius * inheritRadius),
          threshold(manifold.getContactBreakingThreshold()),
          candidates(candidates),
          scratch(scratch) {
        candidates.clear();
    }

    // Collects the shape's surface point p when it is within the contact distance.
    void Offer(const btVector3& p) {
        const btScalar distance = surface.Distance(p);
        if (distance >= threshold) {
            return;
        }
        const btVector3 local = shape.getWorldTransform().invXform(p);
        bool known = false;
        for (int i = 0; i < manifold.getNumContacts() && !known; ++i) {
            known = (manifold.getContactPoint(i).m_localPointA - local).length2() < sameSpot2;
        }
        candidates.push_back({p, distance, known});
    }

    // Puts the chosen candidates into the manifold. Unless keepOthers, the manifold's other
    // points go: they were chosen on earlier steps for spots this step did not choose.
    void Commit(bool keepOthers = true) {
        unsigned touched = 0;
        if (!candidates.empty()) {
            const btCollisionObject* a = shape.getCollisionObject();
            const btCollisionObject* b = plane.getCollisionObject();
            friction = gCalculateCombinedFrictionCallback(a, b);
            restitution = gCalculateCombinedRestitutionCallback(a, b);
            rollingFriction = gCalculateCombinedRollingFrictionCallback(a, b);
            spinningFriction = gCalculateCombinedSpinningFrictionCallback(a, b);
            Candidate chosen[4];
            const int count = ChooseFour(candidates, scratch, surface.normal, sameSpot, chosen);
            for (int i = 0; i < count; ++i) {
                touched |= 1u << Add(chosen[i]);
            }
        }
        if (!keepOthers) {
            // From the end: a removed point's place is taken by the last one, already seen.
            for (int i = manifold.getNumContacts() - 1; i >= 0; --i) {
                if ((touched & (1u << i)) == 0) {
                    manifold.removeContactPoint(i);
                }
            }
        }
    }

  private:
    // Returns the index the point took in the manifold.
    int Add(const Candidate& candidate) {
        const btVector3 onPlane = candidate.point - surface.normal * candidate.distance;
        btManifoldPoint point(shape.getWorldTransform().invXform(candidate.point),
                              plane.getWorldTransform().invXform(onPlane), surface.normal,
                              candidate.distance);
        point.m_positionWorldOnA = candidate.point;
        point.m_positionWorldOnB = onPlane;
        point.m_combinedFriction = friction;
        point.m_combinedRestitution = restitution;
        point.m_combinedRollingFriction = rollingFriction;
        point.m_combinedSpinningFriction = spinningFriction;

        int same = -1;
        btScalar nearest = sameSpot2;
        for (int i = 0; i < manifold.getNumContacts(); ++i) {
            const btScalar d2 =
                (manifold.getContactPoint(i).m_localPointA - point.m_localPointA).length2();
            if (d2 < nearest) {
                nearest = d2;
                same = i;
            }
        }
        if (same >= 0) {
            // Keeps the old point's impulses and user data (its landing speed), so the solver
            // starts warm.
            manifold.replaceContactPoint(point, same);
            return same;
        } else {
            // A new spot near one that has just landed (the coin turned a little) bounces
            // with it: it takes over the landing speed of the nearest old point.
            int nearestOld = -1;
            btScalar nearestDistance2 = inheritRadius2;
            for (int i = 0; i < manifold.getNumContacts(); ++i) {
                const btScalar d2 =
                    (manifold.getContactPoint(i).m_localPointA - point.m_localPointA).length2();
                if (d2 < nearestDistance2) {
                    nearestDistance2 = d2;
                    nearestOld = i;
                }
            }
            if (nearestOld >= 0) {
                // The user data finds the landing speed (see ContactSolver).
                point.m_userPersistentData =
                    manifold.getContactPoint(nearestOld).m_userPersistentData;
            }
            return manifold.addManifoldPoint(point);
        }
    }

    btPersistentManifold& manifold;
    const btCollisionObjectWrapper& shape;
    const btCollisionObjectWrapper& plane;
    Plane surface;
    btScalar sameSpot;
    btScalar sameSpot2;
    btScalar inheritRadius2;
    btScalar threshold;
    std::vector<Candidate>& candidates;
    std::vector<Candidate>& scratch;
    // The pair's combined material, the same for all its points.
    btScalar friction = 0.0f;
    btScalar restitution = 0.0f;
    btScalar rollingFriction = 0.0f;
    btScalar spinningFriction = 0.0f;
};

// Directions of the fixed rim points in the rim's plane, the same on every step.
struct RimDirection {
    btScalar cosine;
    btScalar sine;
};
const std::array<RimDirection, kRimSamples>& RimDirections() {
    static const std::array<RimDirection, kRimSamples> directions = [] {
        std::array<RimDirection, kRimSamples> result{};
        for (int k = 0; k < kRimSamples; ++k) {
            const btScalar angle = SIMD_2_PI * btScalar(k) / btScalar(kRimSamples);
            result[k] = {std::cos(angle), std::sin(angle)};
        }
        return result;
    }();
    return directions;
}

// What OfferCylinder found.
struct CylinderPose {
    // Tilted enough for the lowest points of the rims to be offered.
    bool tilted = false;
    // Lying flat and staying flat through the step: one square of fixed rim points was
    // offered.
    bool lyingFlat = false;
};

// sinks: two for the points fixed on the lower rim (alternate points, each a square), one
// for the lowest points of the two rims. angularVelocity and timeStep tell whether a flat
// coin stays flat through the step.
CylinderPose OfferCylinder(const btCylinderShape& cylinder, const btTransform& transform,
                           const btVector3& angularVelocity, btScalar timeStep,
                           const Plane& surface, PointSink* sinks[3]) {
    const int upAxis = cylinder.getUpAxis();
    const btVector3 extents = cylinder.getHalfExtentsWithMargin();
    const btScalar halfHeight = extents[upAxis];
    const btScalar radius = extents[(upAxis + 1) % 3];
    btVector3 axis = transform.getBasis().getColumn(upAxis);
    // The rim nearer the plane first.
    if (axis.dot(surface.normal) > 0.0f) {
        axis = -axis;
    }
    const btVector3 lowerCentre = transform.getOrigin() + axis * halfHeight;
    const btVector3 upperCentre = transform.getOrigin() - axis * halfHeight;
    // Downhill in the rim's plane (towards the plane).
    btVector3 downhill = axis * surface.normal.dot(axis) - surface.normal;
    downhill -= axis * axis.dot(downhill);
    const btScalar slope = downhill.length();
    CylinderPose pose;
    pose.tilted = slope * 2.0f * radius >= kFlatRimDrop * halfHeight;
    // How fast the coin tips over (spinning about its own axis leaves it flat).
    const btScalar tipping = (angularVelocity - axis * axis.dot(angularVelocity)).length();
    pose.lyingFlat = (slope + tipping * timeStep) * 2.0f * radius < kFlatRimDrop * halfHeight;
    if (pose.tilted) {
        // Tilted: the lowest point of each rim. With the lower rim's, the upper rim's gives
        // the line a coin on its edge rests on.
        downhill /= slope;
        sinks[2]->Offer(lowerCentre + radius * downhill);
        sinks[2]->Offer(upperCentre + radius * downhill);
    }
    // Points fixed on the coin, on which a flat coin rests: being fixed they stay the same
    // spots from step to step (warm impulses, landing speeds), however the coin wobbles.
    btVector3 u = transform.getBasis().getColumn((upAxis + 1) % 3);
    u -= axis * axis.dot(u);
    u.normalize();
    const btVector3 v = axis.cross(u);
    // Lying flat, one square of them holds the coin as well as both do; a coin that tips
    // within the step needs both, or a rim point between two of them dips into the floor.
    const int every = pose.lyingFlat ? 2 : 1;
    for (int k = 0; k < kRimSamples; k += every) {
        const RimDirection& at = RimDirections()[k];
        sinks[k % 2]->Offer(lowerCentre + radius * (at.cosine * u + at.sine * v));
    }
    return pose;
}

void OfferHull(const btConvexHullShape& hull, const btTransform& transform, const Plane& surface,
               PointSink& sink) {
    // The hull's points were shrunk by its margin: its surface lies one margin further out,
    // which towards the plane is one margin along -normal.
    const btVector3 outward = -surface.normal * hull.getMargin();
    for (int i = 0; i < hull.getNumPoints(); ++i) {
        sink.Offer(transform * hull.getScaledPoint(i) + outward);
    }
}

}  // namespace

PlaneContactAlgorithm::PlaneContactAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                             bool swapped)
    : btCollisionAlgorithm(info), swapped(swapped) {}

PlaneContactAlgorithm::~PlaneContactAlgorithm() {
    for (btPersistentManifold* manifold : manifolds) {
        if (manifold != nullptr) {
            m_dispatcher->releaseManifold(manifold);
        }
    }
}

void PlaneContactAlgorithm::getAllContactManifolds(btManifoldArray& manifoldArray) {
    for (btPersistentManifold* manifold : manifolds) {
        if (manifold != nullptr) {
            manifoldArray.push_back(manifold);
        }
    }
}

void PlaneContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& dispatchInfo,
                                             btManifoldResult* resultOut) {
    const btCollisionObjectWrapper* shapeWrap = swapped ? body1 : body0;
    const btCollisionObjectWrapper* planeWrap = swapped ? body0 : body1;
    const btCollisionShape* shape = shapeWrap->getCollisionShape();
    const bool isCylinder = shape->getShapeType() == CYLINDER_SHAPE_PROXYTYPE;
    const int used = isCylinder ? kManifolds : 1;
    for (int i = 0; i < used; ++i) {
        if (manifolds[i] == nullptr) {
            // Body 0 is always the shape, body 1 the plane: normals point from the plane.
            manifolds[i] = m_dispatcher->getNewManifold(shapeWrap->getCollisionObject(),
                                                        planeWrap->getCollisionObject());
        }
    }
    resultOut->setPersistentManifold(manifolds[0]);

    const auto* planeShape = static_cast<const btStaticPlaneShape*>(planeWrap->getCollisionShape());
    const btTransform& planeTransform = planeWrap->getWorldTransform();
    Plane surface;
    surface.normal = planeTransform.getBasis() * planeShape->getPlaneNormal();
    surface.offset =
        planeShape->getPlaneConstant() + surface.normal.dot(planeTransform.getOrigin());

    if (!(width > 0.0f)) {
        // A body's shape only changes while it is out of the world, which drops this
        // algorithm: the shape's size is measured once.
        btVector3 aabbMin;
        btVector3 aabbMax;
        shape->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
        const btVector3 extent = aabbMax - aabbMin;
        thickness = extent[extent.minAxis()];
        width = extent[extent.maxAxis()];
    }
    auto sink = [&](int i) {
        return PointSink(*manifolds[i], *shapeWrap, *planeWrap, surface,
                         kSameSpotPerThickness * thickness, kInheritPerWidth * width, candidates[i],
                         scratch);
    };
    if (isCylinder) {
        PointSink sink0 = sink(0);
        PointSink sink1 = sink(1);
        PointSink sink2 = sink(2);
        PointSink* cylinderSinks[kManifolds] = {&sink0, &sink1, &sink2};
        const btRigidBody* body = btRigidBody::upcast(shapeWrap->getCollisionObject());
        const CylinderPose pose = OfferCylinder(
            *static_cast<const btCylinderShape*>(shape), shapeWrap->getWorldTransform(),
            body ? body->getAngularVelocity() : btVector3(0, 0, 0), dispatchInfo.m_timeStep,
            surface, cylinderSinks);
        sink0.Commit();
        // A coin lying flat rests on the first square only: the second square's points would
        // double its rows in the solver.
        sink1.Commit(!pose.lyingFlat);
        // Rim points that were the lowest on earlier steps help to hold a tilted coin where it
        // rolls; once it lies flat they only double the fixed rim points.
        sink2.Commit(pose.tilted);
    } else {
        PointSink sink0 = sink(0);
        if (shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
            OfferHull(*static_cast<const btConvexHullShape*>(shape), shapeWrap->getWorldTransform(),
                      surface, sink0);
        }
        sink0.Commit();
    }
    for (int i = 0; i < used; ++i) {
        if (manifolds[i]->getNumContacts() > 0) {
            manifolds[i]->refreshContactPoints(
                shapeWrap->getCollisionObject()->getWorldTransform(),
                planeWrap->getCollisionObject()->getWorldTransform());
        }
    }
}

btCollisionAlgorithm* PlaneContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper*,
    const btCollisionObjectWrapper*) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PlaneContactAlgorithm));
    return new (memory) PlaneContactAlgorithm(info, m_swapped);
}

}  // namespace engine::physics::detail
