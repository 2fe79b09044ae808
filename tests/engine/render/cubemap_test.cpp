/*
 * Checks the cube map's mapping between directions and texels, its spherical-harmonic irradiance
 * and its handling of bad input, then uses the generated room as a real example. The cubes are
 * filled and read on the CPU, so no renderer is involved.
 */
#include <gtest/gtest.h>

#include <numbers>

#include <glm/glm.hpp>

#include "engine/render/cubemap.h"
#include "engine/render/procedural/environment_generator.h"

namespace engine::render {
namespace {

TEST(Cubemap, TexelDirectionsAndLookupsAreInverse) {
    const int size = 8;
    for (int face = 0; face < Cubemap::FACE_COUNT; ++face) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float u;
                float v;
                // FaceOf returns the face and writes u and v as fractions of it. A texel's
                // direction goes through its centre, so u * size is x + 0.5 and truncates back to
                // x.
                int found = Cubemap::FaceOf(Cubemap::TexelDirection(face, x, y, size), u, v);
                ASSERT_EQ(found, face) << x << "," << y;
                EXPECT_EQ(int(u * size), x);
                EXPECT_EQ(int(v * size), y);
            }
        }
    }
    // Face centres look along the axes in GL's order.
    EXPECT_GT(Cubemap::TexelDirection(0, 4, 4, 9).x, 0.99f);
    // With 9 texels a side, texel 4 is the exact middle. Faces 0, 2 and 5 are +x, +y and -z.
    EXPECT_GT(Cubemap::TexelDirection(2, 4, 4, 9).y, 0.99f);
    EXPECT_LT(Cubemap::TexelDirection(5, 4, 4, 9).z, -0.99f);
}

TEST(Cubemap, IrradianceOfAnEvenSkyIsPiTimesItsRadiance) {
    auto cube = Cubemap::FromFunction(16, [](glm::vec3) { return glm::vec3(0.5f, 1.0f, 2.0f); });
    for (glm::vec3 n : {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0.3f, -0.8f, 0.5f)}) {
        glm::vec3 e = Cubemap::EvaluateSH(cube->IrradianceSH(), n);
        // An even sky of radiance L gives an irradiance of pi times L for any normal: 0.5 gives
        // about 1.571, 2.0 about 6.283. The tolerance grows with the radiance.
        EXPECT_NEAR(e.r, 0.5f * std::numbers::pi_v<float>, 0.02f);
        EXPECT_NEAR(e.b, 2.0f * std::numbers::pi_v<float>, 0.08f);
    }
}

TEST(Cubemap, RoomIsLitFromAboveAndHasBrightAreas) {
    auto room = EnvironmentGenerator::Room(32);
    const auto& sh = room->IrradianceSH();
    glm::vec3 up = Cubemap::EvaluateSH(sh, {0, 1, 0});
    glm::vec3 down = Cubemap::EvaluateSH(sh, {0, -1, 0});
    EXPECT_GT(up.g, down.g * 1.5f);
    float brightest = 0.0f;
    for (int face = 0; face < Cubemap::FACE_COUNT; ++face) {
        for (const glm::vec3& texel : room->Face(face)) brightest = std::max(brightest, texel.g);
    }
    // Metal needs highlights to reflect: the lights are far brighter than a white wall.
    EXPECT_GT(brightest, 4.0f);
}

TEST(Cubemap, BadRadianceIsClamped) {
    auto cube = Cubemap::FromFunction(
        4, [](glm::vec3 d) { return d.x > 0 ? glm::vec3(std::nanf("")) : glm::vec3(-1.0f); });
    for (int face = 0; face < Cubemap::FACE_COUNT; ++face) {
        for (const glm::vec3& texel : cube->Face(face)) {
            // NaN equals nothing, itself included, so a texel left as NaN fails here just as a
            // negative one does.
            EXPECT_EQ(texel, glm::vec3(0.0f));
        }
    }
}

}  // namespace
}  // namespace engine::render
