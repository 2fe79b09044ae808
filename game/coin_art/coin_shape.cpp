#include "game/coin_art/coin_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace game::coin_art {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// A notch of a SCALLOPED outline: a circular bite of this radius whose centre lies this far
// out, so the rim dips by about 8 % of the radius at the notch's middle.
constexpr float notchRadius = 0.20f;
constexpr float notchCentre = 1.12f;

// The angle of theta within its sector of width 2 pi / n, measured from the sector's first
// corner: in [0, 2 pi / n).
float InSector(float theta, int n) {
    float sector = 2.0f * PI / float(n);
    float a = std::fmod(theta - CoinShape::firstCorner, sector);
    return a < 0.0f ? a + sector : a;
}

glm::vec2 Direction(float theta) {
    return {std::cos(theta), std::sin(theta)};
}

// Distance along direction u from the centre to the circle (centre c, radius rad): the far
// crossing when far, else the near one; negative when the ray misses it.
float RayCircle(glm::vec2 u, glm::vec2 c, float rad, bool far) {
    float b = glm::dot(u, c);
    float disc = b * b - glm::dot(c, c) + rad * rad;
    if (disc < 0.0f)
        return -1.0f;
    return far ? b + std::sqrt(disc) : b - std::sqrt(disc);
}

}  // namespace

CoinShape::CoinShape(CoinOutline kind, int sides) : outline(kind), count(sides) {
    if (kind == CoinOutline::ROUND) {
        count = 0;
        return;
    }
    if (count < 3) {
        engine::core::LogWarning("CoinShape: " + std::to_string(sides) +
                                 " sides is too few, using 3");
        count = 3;
    }
    if (kind == CoinOutline::REULEAUX && count % 2 == 0) {
        engine::core::LogWarning(
            "CoinShape: a curved-sided outline needs an odd count of "
            "sides, using " +
            std::to_string(count + 1));
        ++count;
    }
}

float CoinShape::Radius(float theta) const {
    switch (outline) {
        case CoinOutline::ROUND:
            return 1.0f;
        case CoinOutline::POLYGON: {
            float half = PI / float(count);
            return std::cos(half) / std::cos(InSector(theta, count) - half);
        }
        case CoinOutline::REULEAUX: {
            // The side between corners k and k + 1 is an arc about the corner opposite it,
            // with the coin's width as its radius.
            float sector = 2.0f * PI / float(count);
            float a = InSector(theta, count);
            float k0 = theta - a;  // the corner before theta
            float opposite = k0 + sector * 0.5f + PI;
            glm::vec2 c = Direction(opposite);
            float width = 2.0f * std::cos(PI / (2.0f * float(count)));
            return std::clamp(RayCircle(Direction(theta), c, width, true), 0.0f, 1.0f);
        }
        case CoinOutline::SCALLOPED: {
            float sector = 2.0f * PI / float(count);
            float a = InSector(theta + sector * 0.5f, count) - sector * 0.5f;
            glm::vec2 c = Direction(a) * notchCentre;
            float t = RayCircle(Direction(0.0f), c, notchRadius, false);
            return t > 0.0f && t < 1.0f ? t : 1.0f;
        }
    }
    return 1.0f;
}

glm::vec2 CoinShape::Normal(float theta) const {
    if (outline == CoinOutline::ROUND)
        return Direction(theta);
    // The tangent from a small central difference: at a corner it averages the two sides,
    // which gives the bisector.
    const float h = 1e-3f;
    glm::vec2 a = Direction(theta - h) * Radius(theta - h);
    glm::vec2 b = Direction(theta + h) * Radius(theta + h);
    glm::vec2 t = b - a;
    glm::vec2 n(t.y, -t.x);
    float length = glm::length(n);
    return length > 0.0f ? n / length : Direction(theta);
}

float CoinShape::Inscribed() const {
    switch (outline) {
        case CoinOutline::ROUND:
            return 1.0f;
        case CoinOutline::POLYGON:
            return std::cos(PI / float(count));
        case CoinOutline::REULEAUX:
            return 2.0f * std::cos(PI / (2.0f * float(count))) - 1.0f;
        case CoinOutline::SCALLOPED:
            return notchCentre - notchRadius;
    }
    return 1.0f;
}

float CoinShape::HalfDiameter() const {
    return outline == CoinOutline::REULEAUX ? std::cos(PI / (2.0f * float(count))) : 1.0f;
}

std::vector<glm::vec2> CoinShape::Points(int points) const {
    std::vector<glm::vec2> result;
    points = std::max(points, 3);
    result.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i) {
        float theta = firstCorner + 2.0f * PI * float(i) / float(points);
        result.push_back(Direction(theta) * Radius(theta));
    }
    return result;
}

float CoinShape::Area() const {
    // A fine fan of triangles: exact for polygons whose corners it meets, within 1e-5 for
    // the curved outlines.
    const int n = std::max(1, count) * 512;
    std::vector<glm::vec2> p = Points(n);
    float area = 0.0f;
    for (int i = 0; i < n; ++i) {
        glm::vec2 a = p[std::size_t(i)];
        glm::vec2 b = p[std::size_t((i + 1) % n)];
        area += 0.5f * (a.x * b.y - a.y * b.x);
    }
    return area;
}

}  // namespace game::coin_art
