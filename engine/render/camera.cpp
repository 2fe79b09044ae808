#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::render {

void Camera::LookAt(glm::vec3 target, glm::vec3 up) {
    glm::vec3 direction = target - position;
    if (glm::dot(direction, direction) < 1e-12f) {
        return;  // nothing to look at: keep the current rotation
    }
    direction = glm::normalize(direction);
    if (std::abs(glm::dot(direction, glm::normalize(up))) > 0.9999f) {
        // Looking straight along up: pick the old forward's horizontal part as the up hint.
        up = Up();
        if (std::abs(glm::dot(direction, up)) > 0.9999f) {
            up = glm::vec3(0.0f, 0.0f, 1.0f);
        }
    }
    rotation = glm::quatLookAtLH(direction, up);
}

glm::mat4 Camera::ViewMatrix() const {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    float nearPlane = std::max(nearClip, 1e-5f);
    float farPlane = std::max(farClip, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-4f), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, glm::vec2 viewport) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix(viewport.x / std::max(viewport.y, 1.0f)) * view;
    if (std::abs(clip.w) < 1e-12f) {
        return {viewport * 0.5f, view.z};
    }
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc * 0.5f + 0.5f) * viewport, view.z};
}

glm::vec3 Camera::ScreenPointToDirection(glm::vec2 screen, glm::vec2 viewport) const {
    glm::vec2 ndc = screen / glm::max(viewport, glm::vec2(1.0f)) * 2.0f - 1.0f;
    float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    float aspect = viewport.x / std::max(viewport.y, 1.0f);
    glm::vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
    return glm::normalize(rotation * local);
}

}  // namespace engine::render
