#include "game/coin_art/coin_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include <glm/glm.hpp>

namespace game::coin_art {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

struct ShapeCase {
    const char* name;
    CoinOutline kind;
    int sides;
    float area;       // for circumradius 1, from the closed formula of the outline
    float inscribed;  // radius of the largest circle inside
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

// Area of a curved-sided (Reuleaux) polygon of n corners on the unit circle: the polygon plus
// n circular segments of radius w (the width) and angle pi / n.
float ReuleauxArea(int n) {
    const float w = 2.0f * std::cos(PI / (2.0f * float(n)));
    const float polygon = 0.5f * float(n) * std::sin(2.0f * PI / float(n));
    const float segment = 0.5f * w * w * (PI / float(n) - std::sin(PI / float(n)));
    return polygon + float(n) * segment;
}

class CoinShapeCases : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CoinShapeCases, BoundaryEnclosesTheRightAreaBetweenItsCircles) {
    const ShapeCase& c = GetParam();
    const CoinShape shape(c.kind, c.sides);
    if (c.area > 0.0f) {
        EXPECT_NEAR(shape.Area(), c.area, 2e-3f * c.area);
    }
    EXPECT_NEAR(shape.Inscribed(), c.inscribed, 2e-3f);
    float low = 2.0f, high = 0.0f;
    for (int i = 0; i < 3600; ++i) {
        const float theta = 2.0f * PI * float(i) / 3600.0f;
        const float r = shape.Radius(theta);
        low = std::min(low, r);
        high = std::max(high, r);
        // The normal points outward: away from the centre, never across the boundary.
        const glm::vec2 n = shape.Normal(theta);
        EXPECT_GT(glm::dot(n, glm::vec2(std::cos(theta), std::sin(theta))), 0.3f) << "at " << theta;
    }
    EXPECT_NEAR(high, 1.0f, 1e-4f);
    EXPECT_NEAR(low, c.inscribed, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, CoinShapeCases,
    ::testing::Values(
        ShapeCase{"Round", CoinOutline::ROUND, 0, PI, 1.0f},
        ShapeCase{"TwelveSides", CoinOutline::POLYGON, 12, 6.0f * std::sin(PI / 6.0f) * 1.0f,
                  std::cos(PI / 12.0f)},
        ShapeCase{"ElevenSides", CoinOutline::POLYGON, 11, 5.5f * std::sin(2.0f * PI / 11.0f),
                  std::cos(PI / 11.0f)},
        ShapeCase{"CurvedHeptagon", CoinOutline::REULEAUX, 7, ReuleauxArea(7),
                  2.0f * std::cos(PI / 14.0f) - 1.0f},
        ShapeCase{"CurvedPentagon", CoinOutline::REULEAUX, 5, ReuleauxArea(5),
                  2.0f * std::cos(PI / 10.0f) - 1.0f},
        // Seven circular bites of radius 0.2 centred 1.12 out: the disc less seven lenses.
        ShapeCase{"SevenNotches", CoinOutline::SCALLOPED, 7, 0.0f, 0.92f}),
    [](const auto& info) { return std::string(info.param.name); });

// A scalloped outline's area has no short formula: it is the disc less what the bites take,
// which must be small but not nothing.
TEST(CoinShape, NotchesTakeALittleOfTheDisc) {
    const CoinShape shape(CoinOutline::SCALLOPED, 7);
    EXPECT_LT(shape.Area(), PI * 0.99f);
    EXPECT_GT(shape.Area(), PI * 0.95f);
}

// A curved-sided odd polygon is as wide in every direction as its table diameter says.
TEST(CoinShape, TheCurvedHeptagonHasOneWidthEverywhere) {
    const CoinShape shape(CoinOutline::REULEAUX, 7);
    const std::vector<glm::vec2> points = shape.Points(7 * 400);
    for (float a = 0.0f; a < PI; a += 0.05f) {
        const glm::vec2 d(std::cos(a), std::sin(a));
        float lo = 1e9f, hi = -1e9f;
        for (glm::vec2 p : points) {
            lo = std::min(lo, glm::dot(p, d));
            hi = std::max(hi, glm::dot(p, d));
        }
        EXPECT_NEAR((hi - lo) * 0.5f, shape.HalfDiameter(), 1e-3f) << "at " << a;
    }
}

TEST(CoinShape, TooFewOrEvenSidesAreMadeValid) {
    EXPECT_EQ(CoinShape(CoinOutline::POLYGON, 2).sides(), 3);
    EXPECT_EQ(CoinShape(CoinOutline::REULEAUX, 6).sides(), 7);
    EXPECT_EQ(CoinShape(CoinOutline::ROUND, 9).sides(), 0);
}

}  // namespace
}  // namespace game::coin_art
