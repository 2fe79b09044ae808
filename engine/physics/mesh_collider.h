#pragma once
// A convex mesh collider: the convex hull of a mesh's points.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine::physics {

/// The convex hull of points in the object's local space (scaled by its transform); the
/// object's origin should be the mesh's centre of mass. Without points it is a unit cube.
class MeshCollider : public Collider {
  public:
    const std::vector<glm::vec3>& points() const { return meshPoints; }
    /// Sets the mesh's points (the shape is made again).
    void SetPoints(std::vector<glm::vec3> points);

  protected:
    ColliderHandle Create(World& world, const ColliderSettings& settings,
                          const BodyHandle& body) override;

  private:
    std::vector<glm::vec3> meshPoints;
};

}  // namespace engine::physics
