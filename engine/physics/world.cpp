/*
 * Forwards the public physics interface to a WorldImpl, which holds the state and does the work.
 * Vectors for gravity, plane normals and rays are converted between glm and Bullet types on the
 * way, while settings, handles and mesh points pass through unchanged.
 */
#include "engine/physics/world.h"

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/world_impl.h"

namespace engine::physics {

World::World(const WorldSettings& settings) : impl(std::make_shared<detail::WorldImpl>(settings)) {}

World::~World() = default;

glm::vec3 World::Gravity() const {
    return detail::ToGlm(impl->Gravity());
}
void World::SetGravity(glm::vec3 gravity) {
    impl->SetGravity(detail::ToBt(gravity));
}
float World::FixedStep() const {
    return impl->FixedStep();
}
void World::SetFixedStep(float seconds) {
    impl->SetFixedStep(seconds);
}
void World::Step() {
    // Takes the same path as Step(dt) with the stored step: at the default 0.002, 500 calls
    // advance about one second. PhysicsScene passes its own dt instead.
    impl->Step(impl->FixedStep());
}
void World::Step(float dt) {
    impl->Step(dt);
}
double World::SimulatedTime() const {
    return impl->SimulatedTime();
}

BodyHandle World::CreateBody(const BodySettings& settings) {
    return impl->CreateBody(settings);
}

ColliderHandle World::CreateCylinderCollider(float radius, float height,
                                             const ColliderSettings& settings,
                                             const BodyHandle& body) {
    return impl->CreateCylinder(radius, height, settings, body);
}

ColliderHandle World::CreateConvexMeshCollider(std::span<const glm::vec3> points,
                                               const ColliderSettings& settings,
                                               const BodyHandle& body) {
    // The span only views the caller's array. MeshCollider::Create passes a local vector, so the
    // view must not be kept after this call.
    return impl->CreateConvexMesh(points, settings, body);
}

ColliderHandle World::CreatePlaneCollider(glm::vec3 normal, float offset,
                                          const ColliderSettings& settings) {
    return impl->CreatePlane(detail::ToBt(normal), offset, settings);
}

const std::vector<ContactEvent>& World::ContactEvents() const {
    // Hands out a reference, not a copy, so a caller whose handlers may change the world must copy
    // the list first, as PhysicsScene::Dispatch does.
    return impl->Events();
}

std::optional<RaycastHit> World::Raycast(glm::vec3 origin, glm::vec3 direction,
                                         float maxDistance) const {
    return impl->Raycast(detail::ToBt(origin), detail::ToBt(direction), maxDistance);
}

int World::BodyCount() const {
    return impl->BodyCount();
}
int World::ColliderCount() const {
    return impl->ColliderCount();
}
float World::FeatureSize() const {
    return impl->FeatureSize();
}

}  // namespace engine::physics
