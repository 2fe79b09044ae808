#include "engine/render/blob_shadow.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_primitives.h"

namespace engine::render {

std::shared_ptr<Mesh> BlobShadow::SharedQuad() {
    static std::shared_ptr<Mesh> quad = MeshPrimitives::Quad();
    return quad;
}

std::shared_ptr<Material> BlobShadow::MakeMaterial(float opacity, float softness) {
    auto material = std::make_shared<Material>("BlobShadow");
    material->SetColor("_Color", {0.0f, 0.0f, 0.0f, std::clamp(opacity, 0.0f, 1.0f)});
    material->SetFloat("_Softness", std::clamp(softness, 0.01f, 1.0f));
    material->blend = BlendMode::DARKEN;
    material->renderQueue = 2600;
    material->depthOffset = true;
    return material;
}

glm::mat4 BlobShadow::Transform(glm::vec3 groundPoint, glm::vec2 radii, float yawDegrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), groundPoint);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::scale(m, glm::vec3(radii.x * 2.0f, 1.0f, radii.y * 2.0f));
}

}  // namespace engine::render
