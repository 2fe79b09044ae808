#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/procedural/coin_face_generator.h"
#include "engine/render/procedural/wood_texture_generator.h"

namespace engine::render {
namespace {

float MeanAbsDifference(const FloatImage& a, const FloatImage& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.data.size(); ++i) sum += std::abs(a.data[i] - b.data[i]);
    return float(sum / double(a.data.size()));
}

TEST(CoinFaceGenerator, FacesAreToldApartAndStayInsideTheRim) {
    const int size = 128;
    FloatImage heads = CoinFaceGenerator::Heads(size);
    FloatImage tails = CoinFaceGenerator::Tails(size);
    ASSERT_EQ(heads.width, size);
    // The portrait covers the middle of heads; tails has its numeral there instead.
    EXPECT_GT(MeanAbsDifference(heads, tails), 0.05f);
    float headsCentre = 0.0f;
    float rimArea = 0.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec2 p((x + 0.5f) / size * 2 - 1, 1 - (y + 0.5f) / size * 2);
            if (glm::length(p - glm::vec2(0.0f, 0.0f)) < 0.15f)
                headsCentre = std::max(headsCentre, heads.At(x, y));
            if (glm::length(p) > 0.93f)
                rimArea = std::max({rimArea, heads.At(x, y), tails.At(x, y)});
        }
    }
    EXPECT_GT(headsCentre, 0.5f);
    EXPECT_EQ(rimArea, 0.0f);
}

TEST(CoinFaceGenerator, NormalMapTiltsAwayFromTheSlope) {
    FloatImage flat = FloatImage::Filled(8, 8, 1, 0.3f);
    Image flatNormals = CoinFaceGenerator::NormalMap(flat, 10.0f);
    EXPECT_EQ(flatNormals.At(4, 4)[0], 128);
    EXPECT_EQ(flatNormals.At(4, 4)[1], 128);
    EXPECT_EQ(flatNormals.At(4, 4)[2], 255);
    // Height rising toward +u (right): the surface faces back toward -u, so red drops.
    FloatImage ramp = FloatImage::Filled(8, 8, 1, 0.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ramp.At(x, y) = float(x) * 0.1f;
    Image rampNormals = CoinFaceGenerator::NormalMap(ramp, 5.0f);
    EXPECT_LT(rampNormals.At(4, 4)[0], 100);
    EXPECT_EQ(rampNormals.At(4, 4)[1], 128);
}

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
