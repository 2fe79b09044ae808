#pragma once
// Generated surroundings as HDR cubemaps, so metal has something to reflect: a room with
// windows and ceiling lights, or an open sky with a sun over a ground.

#include <memory>

#include "engine/render/cubemap.h"

namespace engine::render {

class EnvironmentGenerator {
  public:
    /// A furnished room seen from a table in its middle: warm walls, a wide window toward
    /// +z, a smaller one toward -x, two ceiling light panels, a dark cabinet, a wooden floor.
    static std::shared_ptr<Cubemap> Room(int size = 128);
    /// An outdoor sky: a blue gradient, a bright sun in the direction it travels from
    /// (sunDirection points from the scene toward the sun), a hazy horizon and a green-brown
    /// ground.
    static std::shared_ptr<Cubemap> Outdoor(int size, glm::vec3 sunDirection);
};

}  // namespace engine::render
