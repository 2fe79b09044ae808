#pragma once
// A generated wooden floor: planks with growth rings, fibres, colour that varies from board
// to board and dark joints, as albedo, roughness and normal maps that tile.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/render/image.h"

namespace engine::render {

struct WoodSettings {
    int size = 1024;
    /// Planks across one tile, and boards along each plank per tile.
    int planks = 2;
    int boardsPerPlank = 1;
    /// Growth rings across a board.
    float ringFrequency = 14.0f;
    /// Display colours (sRGB 0..1) of the pale early wood and the darker late wood.
    glm::vec3 earlyWood{0.62f, 0.41f, 0.24f};
    glm::vec3 lateWood{0.40f, 0.23f, 0.11f};
    /// Varnish: roughness of the surface between joints.
    float roughness = 0.42f;
    std::uint32_t seed = 7;
};

/// The three maps of one tile (rows top first): albedo in sRGB, roughness in R (linear, a
/// factor on the material's roughness), normal in tangent space.
struct WoodTextures {
    Image albedo;
    Image roughness;
    Image normal;
};

class WoodTextureGenerator {
  public:
    /// Makes the tile; sizes outside 16..4096 fall back to 1024 with a log line.
    static WoodTextures Generate(const WoodSettings& settings);
};

}  // namespace engine::render
