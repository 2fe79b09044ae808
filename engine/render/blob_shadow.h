#pragma once
// A soft dark disc on the ground under an object: cheap contact shadowing that reads well
// on a phone screen without a shadow map.

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::render {

class BlobShadow {
  public:
    /// The unit quad to draw the shadow with (shared).
    static std::shared_ptr<Mesh> SharedQuad();
    /// A "BlobShadow" material: opacity in [0, 1] is the centre's darkness, softness in
    /// (0, 1] the fraction of the radius that fades out.
    static std::shared_ptr<Material> MakeMaterial(float opacity, float softness = 0.8f);
    /// The transform that lays the quad on the ground at groundPoint with the given radii
    /// (x across, z along) turned yawDegrees about the vertical.
    static glm::mat4 Transform(glm::vec3 groundPoint, glm::vec2 radii, float yawDegrees);
};

}  // namespace engine::render
