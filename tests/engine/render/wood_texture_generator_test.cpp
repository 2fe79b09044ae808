#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/procedural/wood_texture_generator.h"

namespace engine::render {
namespace {

TEST(WoodTextureGenerator, TilesWithoutASeamAndLooksLikeWood) {
    WoodSettings settings;
    settings.size = 128;
    WoodTextures wood = WoodTextureGenerator::Generate(settings);
    ASSERT_EQ(wood.albedo.width, 128);
    // Away from joints, the last column continues into the first (the tile's wrap).
    double seam = 0.0;
    double inside = 0.0;
    for (int y = 10; y < 54; ++y) {
        seam += std::abs(int(wood.albedo.At(127, y)[0]) - int(wood.albedo.At(0, y)[0]));
        inside += std::abs(int(wood.albedo.At(64, y)[0]) - int(wood.albedo.At(65, y)[0]));
    }
    EXPECT_LT(seam, inside * 3.0 + 44.0 * 4.0);
    // Brown: more red than green, more green than blue.
    const std::uint8_t* p = wood.albedo.At(40, 30);
    EXPECT_GT(p[0], p[1]);
    EXPECT_GT(p[1], p[2]);
}

}  // namespace
}  // namespace engine::render
