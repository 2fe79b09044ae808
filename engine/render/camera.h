#pragma once
// A perspective camera in the engine's left-handed frame: it looks along its own +z, with x
// to the right and y up.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::render {

class Camera {
  public:
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Vertical field of view in degrees.
    float fieldOfView = 40.0f;
    float nearClip = 0.1f;
    float farClip = 1000.0f;

    /// Turns the camera so that its +z points at target, keeping up as close to its +y as it can.
    void LookAt(glm::vec3 target, glm::vec3 up = {0.0f, 1.0f, 0.0f});
    glm::vec3 Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
    glm::vec3 Right() const { return rotation * glm::vec3(1.0f, 0.0f, 0.0f); }
    glm::vec3 Up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }

    /// World to camera space (left-handed, +z in front of the camera).
    glm::mat4 ViewMatrix() const;
    /// Camera space to clip space for width / height = aspect (GL depth range -1..1).
    glm::mat4 ProjectionMatrix(float aspect) const;
    /// The pixel (origin bottom left) where world lands on a viewport of size pixels; z is the
    /// distance in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 world, glm::vec2 viewport) const;
    /// The unit direction from the camera through pixel screen (origin bottom left).
    glm::vec3 ScreenPointToDirection(glm::vec2 screen, glm::vec2 viewport) const;
};

}  // namespace engine::render
