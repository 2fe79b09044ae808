#pragma once
// Generated surroundings as HDR cubemaps, so metal has something to reflect: a room with
// windows and ceiling lights, the same room at night, a garden terrace, a studio, a library, a
// snowed-in cabin, or an open sky with a sun over a ground.

#include <memory>
#include <string_view>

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

    /// The surroundings that can be made, by name: the room by day, the same room at night,
    /// a garden terrace, a photo studio, a library, a log cabin in the snow, an open sky.
    static constexpr const char* KINDS[] = {"room",    "night", "terrace", "studio",
                                            "library", "cabin", "outdoor"};
    /// The surroundings of that kind (the room for a kind not in KINDS); sunDirection is used
    /// by the outdoor kinds and points toward the sun.
    static std::shared_ptr<Cubemap> Make(std::string_view kind, int size,
                                         glm::vec3 sunDirection = {0.4f, 0.5f, 0.6f});
    static bool Knows(std::string_view kind);
};

}  // namespace engine::render
