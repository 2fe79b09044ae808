#pragma once
// Generated floor surfaces that tile: wood planks, polished marble slabs, cleft slate tiles,
// billiard felt, a glass top, brushed steel plate, cast concrete and sheet ice. Each comes as
// albedo, roughness and normal maps with the scalar values its material needs, so one
// standard material shows any of them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/render/image.h"

namespace engine::render {

enum class SurfaceKind { WOOD, MARBLE, SLATE, FELT, GLASS, BRUSHED_STEEL, CONCRETE, ICE };

/// The maps of one tile (rows top first) and the material values that go with them.
struct SurfaceTextures {
    /// sRGB colour.
    Image albedo;
    /// Linear, in R: a factor on the material's roughness.
    Image roughness;
    /// Tangent space, 0.5-biased.
    Image normal;
    /// The material's base roughness and metalness.
    float roughnessScale = 1.0f;
    float metallic = 0.0f;
    /// How strongly the normal map bends the light (0 leaves it flat).
    float bumpScale = 1.0f;
};

class SurfaceTextureGenerator {
  public:
    /// Makes a tile of size x size texels; sizes outside 16..4096 fall back to 1024 with a
    /// log line. The same kind, size and seed always give the same pixels.
    static SurfaceTextures Generate(SurfaceKind kind, int size, std::uint32_t seed = 7);
    /// The kind named "wood", "marble", "slate", "felt", "glass", "steel", "concrete" or
    /// "ice"; nothing for any other name.
    static std::optional<SurfaceKind> KindNamed(std::string_view name);
    static const char* NameOf(SurfaceKind kind);
};

}  // namespace engine::render
