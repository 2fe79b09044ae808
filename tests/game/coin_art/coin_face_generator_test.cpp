#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/render/procedural/text_stamper.h"
#include "game/coin_art/coin_face_generator.h"

namespace game::coin_art {
namespace {

using engine::render::FloatImage;
using engine::render::Image;

float MeanAbsDifference(const FloatImage& a, const FloatImage& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.data.size(); ++i) sum += std::abs(a.data[i] - b.data[i]);
    return float(sum / double(a.data.size()));
}

// The lettering of a test coin; the generator has none of its own.
CoinFaceDesign Lettered(std::string top = "PROOF", std::string bottom = "1999") {
    CoinFaceDesign design;
    design.topLegend = std::move(top);
    design.bottomLegend = std::move(bottom);
    design.numeral = "5";
    return design;
}

// Mean height of a face between two radii of its unit disc.
float MeanInRing(const FloatImage& face, float inner, float outer) {
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            glm::vec2 p((x + 0.5f) / face.width * 2 - 1, 1 - (y + 0.5f) / face.height * 2);
            float r = glm::length(p);
            if (r >= inner && r < outer) {
                sum += face.At(x, y);
                ++count;
            }
        }
    }
    return count ? float(sum / count) : 0.0f;
}

bool FontsInstalled() {
    return engine::render::TextStamper(engine::render::TextStamper::DefaultFonts()).IsReady();
}

TEST(CoinFaceGenerator, FacesAreToldApartAndStayInsideTheRim) {
    const int size = 128;
    FloatImage heads = CoinFaceGenerator::Heads(size, Lettered());
    FloatImage tails = CoinFaceGenerator::Tails(size, Lettered());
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

// Every word on a face is the caller's: a design without text letters nothing, and the
// legends and the numeral asked for are the ones struck.
TEST(CoinFaceGenerator, LetteringIsTheCallersText) {
    if (!FontsInstalled())
        GTEST_SKIP() << "no lettering font is installed";
    const int size = 256;
    const CoinFaceDesign blank;
    FloatImage blankHeads = CoinFaceGenerator::Heads(size, blank);
    FloatImage blankTails = CoinFaceGenerator::Tails(size, blank);
    FloatImage heads = CoinFaceGenerator::Heads(size, Lettered());
    FloatImage tails = CoinFaceGenerator::Tails(size, Lettered());
    // The legends run in the band inside the beads; the portrait and the numeral stay
    // within the middle.
    constexpr float BAND_INNER = 0.70f;
    constexpr float BAND_OUTER = 0.86f;
    EXPECT_GT(MeanInRing(heads, BAND_INNER, BAND_OUTER),
              MeanInRing(blankHeads, BAND_INNER, BAND_OUTER) + 0.02f);
    EXPECT_GT(MeanInRing(tails, BAND_INNER, BAND_OUTER),
              MeanInRing(blankTails, BAND_INNER, BAND_OUTER) + 0.02f);
    EXPECT_EQ(MeanInRing(heads, 0.0f, 0.3f), MeanInRing(blankHeads, 0.0f, 0.3f));
    // The numeral fills the middle of tails only when one is asked for.
    EXPECT_GT(MeanInRing(tails, 0.0f, 0.2f), MeanInRing(blankTails, 0.0f, 0.2f) + 0.1f);
    // Other words, other letters.
    FloatImage other = CoinFaceGenerator::Heads(size, Lettered("WXYZ", "1999"));
    EXPECT_GT(MeanAbsDifference(heads, other), 0.002f);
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

}  // namespace
}  // namespace game::coin_art
