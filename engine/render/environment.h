#pragma once
// What surrounds the scene: the sky drawn behind everything and the cubemap that lights and
// reflects on every Standard material.

#include <memory>

#include <glm/vec3.hpp>

#include "engine/render/cubemap.h"

namespace engine::render {

struct Environment {
    /// Drawn behind the scene; when null a gradient sky of the three colours below is drawn.
    std::shared_ptr<Cubemap> sky;
    /// Reflections and ambient light; when null the sky cubemap serves (or the gradient's
    /// colours as a flat ambient).
    std::shared_ptr<Cubemap> reflection;
    glm::vec3 skyTopColor{0.32f, 0.50f, 0.85f};
    glm::vec3 skyHorizonColor{0.80f, 0.85f, 0.90f};
    glm::vec3 skyBottomColor{0.25f, 0.22f, 0.20f};
    /// Scales the sky's brightness as drawn.
    float skyIntensity = 1.0f;
    /// Scales the reflections and the ambient light from the cubemap.
    float reflectionIntensity = 1.0f;
    /// Exposure before tonemapping.
    float exposure = 1.0f;
};

}  // namespace engine::render
