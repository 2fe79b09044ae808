#pragma once
// The scene's one directional light (the sun, or a room's main light).

#include <glm/vec3.hpp>

namespace engine::render {

struct DirectionalLight {
    /// The direction the light travels (from the light toward the scene); need not be unit.
    glm::vec3 direction{0.3f, -1.0f, 0.4f};
    /// Linear colour; intensity scales it.
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 2.5f;
};

}  // namespace engine::render
