#include "engine/render/procedural/surface_texture_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include <glm/glm.hpp>

#include "engine/render/procedural/floor_look.h"

namespace engine::render {
namespace {

constexpr int kSize = 128;

void PrintTo(SurfaceKind kind, std::ostream* os) {
    *os << SurfaceTextureGenerator::NameOf(kind);
}

// Mean colour of an image, 0..1 per channel.
glm::vec3 Mean(const Image& image) {
    glm::dvec3 sum(0.0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.At(x, y);
            sum += glm::dvec3(p[0], p[1], p[2]);
        }
    }
    return glm::vec3(sum / (255.0 * image.width * image.height));
}

// Mean difference between column a and column b (wrapping), all channels.
double ColumnStep(const Image& image, int a, int b) {
    double sum = 0.0;
    for (int y = 0; y < image.height; ++y) {
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(image.At(a, y)[c]) - int(image.At(b, y)[c]));
    }
    return sum / (3.0 * image.height);
}

double RowStep(const Image& image, int a, int b) {
    double sum = 0.0;
    for (int x = 0; x < image.width; ++x) {
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(image.At(x, a)[c]) - int(image.At(x, b)[c]));
    }
    return sum / (3.0 * image.width);
}

class SurfaceKindTest : public ::testing::TestWithParam<SurfaceKind> {};

// The floor repeats its tile hundreds of times: the step across the tile's edge must look
// like any step inside it, or a grid of seams shows.
TEST_P(SurfaceKindTest, TilesWithoutSeamsAndIsTheSameEveryTime) {
    const SurfaceTextures a = SurfaceTextureGenerator::Generate(GetParam(), kSize);
    const SurfaceTextures b = SurfaceTextureGenerator::Generate(GetParam(), kSize);
    EXPECT_EQ(a.albedo.pixels, b.albedo.pixels);
    EXPECT_EQ(a.normal.pixels, b.normal.pixels);
    // Colour and gloss: the step across the edge is like the steps beside it.
    for (const Image* image : {&a.albedo, &a.roughness}) {
        SCOPED_TRACE(image == &a.albedo ? "albedo" : "roughness");
        ASSERT_EQ(image->width, kSize);
        double inside = 0.0;
        double insideRows = 0.0;
        for (int i = kSize / 4; i < kSize / 4 + 8; ++i) {
            inside += ColumnStep(*image, i, i + 1) / 8.0;
            insideRows += RowStep(*image, i, i + 1) / 8.0;
        }
        // A joint drawn along the tile's edge is part of the look, not a seam: it is as
        // dark on both sides, so the wrap step stays like its neighbours' steps.
        EXPECT_LE(ColumnStep(*image, kSize - 1, 0), 3.0 * inside + 4.0);
        EXPECT_LE(RowStep(*image, kSize - 1, 0), 3.0 * insideRows + 4.0);
    }
    // Relief: a groove centred on the edge turns its normal over there, as a groove inside
    // the tile does, so the edge's step is no larger than the largest one inside.
    double largest = 0.0;
    double largestRow = 0.0;
    for (int i = 0; i + 1 < kSize; ++i) {
        largest = std::max(largest, ColumnStep(a.normal, i, i + 1));
        largestRow = std::max(largestRow, RowStep(a.normal, i, i + 1));
    }
    EXPECT_LE(ColumnStep(a.normal, kSize - 1, 0), largest + 4.0);
    EXPECT_LE(RowStep(a.normal, kSize - 1, 0), largestRow + 4.0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SurfaceKindTest,
                         ::testing::Values(SurfaceKind::WOOD, SurfaceKind::MARBLE,
                                           SurfaceKind::SLATE, SurfaceKind::FELT,
                                           SurfaceKind::GLASS, SurfaceKind::BRUSHED_STEEL,
                                           SurfaceKind::CONCRETE, SurfaceKind::ICE),
                         [](const auto& info) {
                             return std::string(SurfaceTextureGenerator::NameOf(info.param));
                         });

// Each floor reads as its material at a glance: its colour and its gloss.
TEST(SurfaceTextureGeneratorTest, EachSurfaceHasTheColourAndFinishOfItsMaterial) {
    auto make = [](SurfaceKind kind) { return SurfaceTextureGenerator::Generate(kind, 64); };
    const SurfaceTextures marble = make(SurfaceKind::MARBLE);
    const SurfaceTextures slate = make(SurfaceKind::SLATE);
    const SurfaceTextures felt = make(SurfaceKind::FELT);
    const SurfaceTextures glass = make(SurfaceKind::GLASS);
    const SurfaceTextures steel = make(SurfaceKind::BRUSHED_STEEL);
    const SurfaceTextures concrete = make(SurfaceKind::CONCRETE);
    const SurfaceTextures ice = make(SurfaceKind::ICE);

    EXPECT_GT(Mean(marble.albedo).r, 0.75f) << "marble is pale";
    EXPECT_LT(Mean(slate.albedo).r, 0.3f) << "slate is dark";
    const glm::vec3 green = Mean(felt.albedo);
    EXPECT_GT(green.g, 1.5f * green.r) << "felt is baize green";
    EXPECT_LT(Mean(glass.albedo).g, 0.1f) << "smoked glass is nearly black";
    const glm::vec3 blue = Mean(ice.albedo);
    EXPECT_GT(blue.b, blue.r) << "ice is bluish";
    const glm::vec3 grey = Mean(concrete.albedo);
    EXPECT_NEAR(grey.r, grey.b, 0.06f) << "concrete is grey";

    EXPECT_EQ(steel.metallic, 1.0f);
    for (const SurfaceTextures* dielectric : {&marble, &slate, &felt, &glass, &concrete, &ice})
        EXPECT_EQ(dielectric->metallic, 0.0f);
    // Polished and wet surfaces mirror the room; felt and concrete do not.
    EXPECT_LT(glass.roughnessScale, 0.1f);
    EXPECT_LT(marble.roughnessScale, 0.15f);
    EXPECT_LT(ice.roughnessScale, 0.15f);
    EXPECT_GE(felt.roughnessScale, 0.9f);
    EXPECT_GE(concrete.roughnessScale, 0.7f);
}

TEST(SurfaceTextureGeneratorTest, KnowsEachKindByItsName) {
    for (const char* name : {"wood", "marble", "slate", "felt", "glass", "steel", "concrete", "ice"}) {
        const auto kind = SurfaceTextureGenerator::KindNamed(name);
        ASSERT_TRUE(kind) << name;
        EXPECT_STREQ(SurfaceTextureGenerator::NameOf(*kind), name);
    }
    EXPECT_FALSE(SurfaceTextureGenerator::KindNamed("carpet"));
    EXPECT_FALSE(SurfaceTextureGenerator::KindNamed("Wood"));
}

// The low-quality floor is the cheap one: its colour only, flat, with the gloss it has on
// average; the high-quality one carries the relief and the varying gloss.
TEST(FloorLookTest, HighQualityHasReliefAndGlossMapsAndLowQualityHasNeither) {
    const FloorLook high = FloorLook::Make(SurfaceKind::SLATE, 40.0f, 10.0f, 64, true);
    const FloorLook low = FloorLook::Make(SurfaceKind::SLATE, 40.0f, 10.0f, 64, false);
    ASSERT_TRUE(high.mesh && high.material && low.mesh && low.material);
    EXPECT_TRUE(high.material->GetTexture("_MainTex"));
    EXPECT_TRUE(high.material->GetTexture("_BumpMap"));
    EXPECT_TRUE(high.material->GetTexture("_RoughnessMap"));
    EXPECT_TRUE(low.material->GetTexture("_MainTex"));
    EXPECT_FALSE(low.material->GetTexture("_BumpMap"));
    EXPECT_FALSE(low.material->GetTexture("_RoughnessMap"));
    EXPECT_EQ(low.material->GetFloat("_BumpScale", -1.0f), 0.0f);
    // Slate's gloss map averages near 1, so both are about as rough overall.
    EXPECT_NEAR(low.material->GetFloat("_Roughness"), high.material->GetFloat("_Roughness"), 0.15f);
}

}  // namespace
}  // namespace engine::render
