#include "game/coin_art/coin_face_generator.h"

// [SECTION] distance-field shapes
// [SECTION] motifs
// [SECTION] the two faces
// [SECTION] normal and occlusion maps

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/render/procedural/noise.h"
#include "engine/render/procedural/text_stamper.h"
#include "game/coin_art/coin_lettering.h"

namespace game::coin_art {

using engine::render::FloatImage;
using engine::render::Image;
using engine::render::Noise;
using engine::render::TextStamper;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// [SECTION] distance-field shapes

float Ellipse(glm::vec2 p, glm::vec2 radii) {
    // Not exact, but smooth and close near the outline, which is all the relief needs.
    return (glm::length(p / radii) - 1.0f) * std::min(radii.x, radii.y);
}

float Circle(glm::vec2 p, float radius) {
    return glm::length(p) - radius;
}

float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    glm::vec2 pa = p - a;
    glm::vec2 ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

glm::vec2 Rotate(glm::vec2 p, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Signed distance to a closed polygon (negative inside), after Inigo Quilez's formulation.
float Polygon(glm::vec2 p, const glm::vec2* v, int count) {
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    for (int i = 0, j = count - 1; i < count; j = i, ++i) {
        glm::vec2 e = v[j] - v[i];
        glm::vec2 w = p - v[i];
        glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y;
        bool c2 = p.y < v[j].y;
        bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            sign = -sign;
    }
    return sign * std::sqrt(d);
}

// The outline of a classical bust in profile facing the viewer's left, unit-disc units.
constexpr glm::vec2 BUST[] = {
    {0.02f, 0.56f},     {-0.12f, 0.53f},    {-0.21f, 0.46f},    {-0.26f, 0.36f},
    {-0.275f, 0.27f},   {-0.262f, 0.225f},  {-0.29f, 0.16f},    {-0.335f, 0.07f},
    {-0.325f, 0.045f},  {-0.295f, 0.035f},  {-0.292f, 0.005f},  {-0.308f, -0.025f},
    {-0.288f, -0.055f}, {-0.302f, -0.085f}, {-0.272f, -0.125f}, {-0.282f, -0.18f},
    {-0.25f, -0.235f},  {-0.17f, -0.265f},  {-0.135f, -0.33f},  {-0.145f, -0.45f},
    {-0.21f, -0.56f},   {0.05f, -0.60f},    {0.29f, -0.56f},    {0.23f, -0.43f},
    {0.205f, -0.31f},   {0.30f, -0.19f},    {0.37f, -0.03f},    {0.36f, 0.17f},
    {0.29f, 0.37f},     {0.17f, 0.50f}};

// Where the skin ends and the hair begins: the face, ear and neck lie inside this.
constexpr glm::vec2 SKIN[] = {{-0.23f, 0.47f},  {-0.40f, 0.20f}, {-0.42f, -0.25f}, {-0.32f, -0.32f},
                              {-0.20f, -0.65f}, {0.24f, -0.65f}, {0.20f, -0.33f},  {0.15f, -0.18f},
                              {0.165f, 0.02f},  {0.10f, 0.16f},  {-0.02f, 0.30f},  {-0.13f, 0.42f}};

float Portrait(glm::vec2 p) {
    float d = Polygon(p, BUST, int(std::size(BUST)));
    // The bust's lower edge is cut in a gentle curve, as struck portraits are.
    d = std::max(d, (-0.50f + 0.35f * p.x * p.x) - p.y);
    float inside = -d;
    if (inside <= 0.0f) {
        return 0.0f;
    }
    // A raised plateau with a rounded shoulder, domed toward the middle of each mass.
    float h = 0.45f * Smooth(0.0f, 0.025f, inside) + 0.55f * Smooth(0.0f, 0.20f, inside);
    float skin = -Polygon(p, SKIN, int(std::size(SKIN)));
    if (skin < 0.0f) {
        // Hair: locks sweeping back from the brow in curls, with the grooves between them.
        glm::vec2 q = p - glm::vec2(-0.45f, 0.75f);
        float flow = glm::length(q) * 64.0f + 2.5f * Noise::Fractal(p.x * 9.0f, p.y * 9.0f, 2, 91u);
        float locks = 0.5f + 0.5f * std::sin(flow);
        float curl = Noise::Fractal(p.x * 16.0f, p.y * 16.0f, 2, 57u);
        float edge = Smooth(0.0f, 0.03f, -skin);
        h += 0.10f * edge;
        h -= 0.22f * edge * Smooth(0.35f, 0.9f, locks * (0.6f + 0.6f * curl)) *
             Smooth(0.0f, 0.02f, inside);
        // A band tying the hair, across the back of the head.
        float band =
            std::abs(glm::dot(p - glm::vec2(0.16f, 0.30f), glm::normalize(glm::vec2(0.8f, -0.6f))));
        h += 0.12f * (1.0f - Smooth(0.012f, 0.022f, band)) * edge;
    } else {
        // The hairline falls a little below the hair, as skin does.
        h -= 0.06f * (1.0f - Smooth(0.0f, 0.03f, skin));
    }
    // Ear: a raised ring with a hollow inside it.
    float ear = Ellipse(p - glm::vec2(0.085f, 0.02f), {0.045f, 0.07f});
    h += 0.12f * (1.0f - Smooth(0.0f, 0.012f, std::abs(ear))) -
         0.08f * (1.0f - Smooth(-0.03f, 0.0f, ear));
    // Eye and brow, nostril, the line of the lips, the jaw.
    h -= 0.16f *
         (1.0f - Smooth(0.0f, 0.01f, Ellipse(p - glm::vec2(-0.235f, 0.195f), {0.028f, 0.011f})));
    h += 0.07f *
         (1.0f - Smooth(0.0f, 0.012f, Capsule(p, {-0.265f, 0.235f}, {-0.2f, 0.245f}, 0.006f)));
    h -= 0.10f * (1.0f - Smooth(0.0f, 0.008f, Circle(p - glm::vec2(-0.29f, 0.06f), 0.012f)));
    h -= 0.10f *
         (1.0f - Smooth(0.0f, 0.006f, Capsule(p, {-0.30f, -0.055f}, {-0.25f, -0.05f}, 0.002f)));
    h -= 0.06f *
         (1.0f - Smooth(0.0f, 0.012f, Capsule(p, {-0.20f, -0.22f}, {0.03f, -0.10f}, 0.002f)));
    // The neck sits a little lower than the head, under the jaw.
    h *= 1.0f - 0.12f * Smooth(-0.22f, -0.32f, p.y) * Smooth(0.0f, 0.1f, skin);
    return std::clamp(h, 0.0f, 1.0f);
}

// A laurel-like leaf: a pointed ellipse along its axis with a vein down the middle.
float Leaf(glm::vec2 p, glm::vec2 centre, float angle) {
    glm::vec2 q = Rotate(p - centre, -angle);
    float d = Ellipse(q, {0.062f, 0.026f});
    if (d > 0.0f)
        return 0.0f;
    float h = Smooth(0.0f, 0.018f, -d);
    h -= 0.35f * (1.0f - Smooth(0.0f, 0.005f, std::abs(q.y))) * Smooth(0.0f, 0.01f, -d);
    return std::clamp(h * 0.7f, 0.0f, 1.0f);
}

float Wreath(glm::vec2 p) {
    float h = 0.0f;
    const float radius = 0.56f;
    // Leaves and stem lie within a leaf's length of the wreath's circle.
    if (std::abs(glm::length(p) - radius) > 0.1f)
        return 0.0f;
    for (int side = 0; side < 2; ++side) {
        // Each branch rises from the bottom towards the top, leaves alternating in and out.
        for (int k = 0; k < 11; ++k) {
            float t = float(k) / 10.0f;
            float angle =
                side == 0 ? (-PI * 0.5f - 0.30f) - t * 2.05f : (-PI * 0.5f + 0.30f) + t * 2.05f;
            float offset = (k % 2 == 0 ? 1.0f : -1.0f) * 0.03f;
            glm::vec2 radial(std::cos(angle), std::sin(angle));
            glm::vec2 centre = radial * (radius + offset);
            float tangent = angle + (side == 0 ? -PI * 0.5f : PI * 0.5f);
            float tilt = (k % 2 == 0 ? 0.45f : -0.45f) * (side == 0 ? -1.0f : 1.0f);
            h = std::max(h, Leaf(p, centre, tangent + tilt));
        }
        // The stem under the leaves.
        float stemAngle = std::atan2(p.y, p.x);
        float stemR = std::abs(glm::length(p) - radius);
        bool onSide = side == 0 ? (p.x < 0.0f && p.y < 0.35f) : (p.x > 0.0f && p.y < 0.35f);
        if (onSide && std::abs(stemAngle + PI * 0.5f) > 0.28f) {
            h = std::max(h, 0.35f * (1.0f - Smooth(0.0f, 0.008f, stemR)));
        }
    }
    return h;
}

// [SECTION] motifs
// Shapes drawn for the game's faces, one chosen per country: each is a height in [0, 1]
// over the unit disc, filling about half its radius, domed so that light rolls over it.

float Dome(float inside, float soft) {
    return inside <= 0.0f ? 0.0f
                          : 0.5f * Smooth(0.0f, 0.02f, inside) + 0.5f * Smooth(0.0f, soft, inside);
}

float StarShape(glm::vec2 p, float outer, float inner, int points) {
    glm::vec2 v[24];
    const int n = std::min(points, 12) * 2;
    for (int i = 0; i < n; ++i) {
        float a = PI * 0.5f + PI * float(i) / float(n / 2);
        float rad = i % 2 == 0 ? outer : inner;
        v[i] = {std::cos(a) * rad, std::sin(a) * rad};
    }
    return Polygon(p, v, n);
}

float StarMotif(glm::vec2 p) {
    float d = StarShape(p, 0.50f, 0.21f, 5);
    // Facets: each arm ridged along its spine, as a struck star catches the light.
    float h = Dome(-d, 0.16f);
    float angle = std::atan2(p.y, p.x) - PI * 0.5f;
    float ridge = std::abs(std::cos(angle * 2.5f));
    return std::clamp(h * (0.75f + 0.25f * ridge), 0.0f, 1.0f);
}

float LeafMotif(glm::vec2 p) {
    // One broad leaf, tip up, on a short stem, with a midrib and paired side veins.
    glm::vec2 q = p - glm::vec2(0.0f, 0.05f);
    float width = 0.30f * std::sqrt(std::max(0.0f, 1.0f - (q.y / 0.48f) * (q.y / 0.48f))) *
                  (1.0f - 0.25f * q.y / 0.48f);
    float d = std::abs(q.x) - width;
    float h = Dome(-d, 0.12f);
    if (h > 0.0f) {
        h -= 0.25f * (1.0f - Smooth(0.0f, 0.012f, std::abs(q.x)));
        float vein = std::abs(std::fmod(q.y - std::abs(q.x) * 0.8f + 1.0f, 0.11f) - 0.055f);
        h -= 0.15f * (1.0f - Smooth(0.0f, 0.008f, vein)) * Smooth(0.02f, 0.05f, std::abs(q.x));
    }
    float stem = Capsule(p, {0.0f, -0.43f}, {0.0f, -0.60f}, 0.018f);
    h = std::max(h, 0.6f * (1.0f - Smooth(0.0f, 0.01f, stem)));
    return std::clamp(h, 0.0f, 1.0f);
}

float CrownMotif(glm::vec2 p) {
    // A band, five points rising from it with a ball on each, and a cross-hatched cap.
    constexpr glm::vec2 outline[] = {
        {-0.46f, -0.30f}, {0.46f, -0.30f}, {0.46f, -0.12f}, {0.50f, 0.30f},  {0.30f, 0.05f},
        {0.22f, 0.36f},   {0.10f, 0.08f},  {0.0f, 0.44f},   {-0.10f, 0.08f}, {-0.22f, 0.36f},
        {-0.30f, 0.05f},  {-0.50f, 0.30f}, {-0.46f, -0.12f}};
    float d = Polygon(p, outline, int(std::size(outline)));
    float h = Dome(-d, 0.08f);
    const glm::vec2 tips[] = {
        {0.50f, 0.34f}, {0.22f, 0.40f}, {0.0f, 0.49f}, {-0.22f, 0.40f}, {-0.50f, 0.34f}};
    for (glm::vec2 tip : tips) {
        float ball = Circle(p - tip, 0.045f);
        h = std::max(h, 0.9f * Dome(-ball, 0.04f));
    }
    // The band stands proud of the points, with jewels set in it.
    if (p.y > -0.30f && p.y < -0.12f && std::abs(p.x) < 0.46f) {
        h += 0.15f;
        float jewel = Circle(glm::vec2(std::fmod(p.x + 1.0f, 0.18f) - 0.09f, p.y + 0.21f), 0.035f);
        h += 0.15f * (1.0f - Smooth(0.0f, 0.01f, jewel));
    }
    return std::clamp(h, 0.0f, 1.0f);
}

float BuildingMotif(glm::vec2 p) {
    // A colonnaded front: steps, columns, an architrave and a pediment.
    float h = 0.0f;
    auto box = [&](glm::vec2 lo, glm::vec2 hi, float height) {
        glm::vec2 c = (lo + hi) * 0.5f;
        glm::vec2 e = (hi - lo) * 0.5f;
        glm::vec2 q = glm::abs(p - c) - e;
        float d = glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
        h = std::max(h, height * Dome(-d, 0.015f));
    };
    box({-0.50f, -0.42f}, {0.50f, -0.36f}, 0.55f);
    box({-0.44f, -0.36f}, {0.44f, -0.30f}, 0.65f);
    for (int i = 0; i < 6; ++i) {
        float x = -0.35f + 0.14f * float(i);
        box({x - 0.035f, -0.30f}, {x + 0.035f, 0.12f}, 0.80f);
    }
    box({-0.44f, 0.12f}, {0.44f, 0.20f}, 0.75f);
    constexpr glm::vec2 roof[] = {{-0.48f, 0.20f}, {0.48f, 0.20f}, {0.0f, 0.42f}};
    float d = Polygon(p, roof, 3);
    h = std::max(h, 0.85f * Dome(-d, 0.05f));
    return std::clamp(h, 0.0f, 1.0f);
}

float WavesMotif(glm::vec2 p) {
    // Four rows of rolling waves inside a circle, each crest rounded.
    if (glm::length(p) > 0.52f)
        return 0.0f;
    float h = 0.0f;
    for (int row = 0; row < 4; ++row) {
        float y0 = -0.33f + 0.21f * float(row);
        float crest = y0 + 0.05f * std::sin(p.x * 14.0f + float(row) * 1.7f);
        float d = std::abs(p.y - crest) - 0.035f;
        h = std::max(h, 0.8f * Dome(-d, 0.03f));
    }
    float ring = std::abs(glm::length(p) - 0.50f) - 0.018f;
    return std::clamp(std::max(h, 0.7f * Dome(-ring, 0.012f)), 0.0f, 1.0f);
}

float SunMotif(glm::vec2 p) {
    float disc = Circle(p, 0.20f);
    float h = Dome(-disc, 0.12f);
    float angle = std::atan2(p.y, p.x);
    float rad = glm::length(p);
    // Sixteen rays, alternately straight and short.
    float step = 2.0f * PI / 16.0f;
    float nearest = std::round(angle / step);
    float off = std::abs(angle - nearest * step) * rad;
    bool longRay = int(nearest) % 2 == 0;
    float reach = longRay ? 0.52f : 0.40f;
    float taper = 0.035f * (1.0f - Smooth(0.24f, reach, rad));
    if (rad > 0.24f && rad < reach)
        h = std::max(h, 0.7f * Dome(taper - off, 0.01f));
    return std::clamp(h, 0.0f, 1.0f);
}

float MountainMotif(glm::vec2 p) {
    constexpr glm::vec2 range[] = {
        {-0.52f, -0.30f}, {-0.20f, 0.22f}, {-0.04f, 0.02f}, {0.16f, 0.36f}, {0.52f, -0.30f}};
    float d = Polygon(p, range, int(std::size(range)));
    float h = 0.7f * Dome(-d, 0.10f);
    // Snow on the peaks stands a little higher, with a ragged line.
    float snow = p.y - (0.14f + 0.03f * std::sin(p.x * 40.0f));
    if (h > 0.0f && snow > 0.0f)
        h += 0.2f * Smooth(0.0f, 0.02f, snow);
    return std::clamp(h, 0.0f, 1.0f);
}

float Motif(glm::vec2 p, CoinMotif motif) {
    switch (motif) {
        case CoinMotif::PORTRAIT:
            return Portrait(p * 0.98f + glm::vec2(0.02f, 0.0f));
        case CoinMotif::STAR:
            return StarMotif(p);
        case CoinMotif::WREATH:
            return std::max(Wreath(p * 0.95f), 0.8f * StarMotif(p * 2.6f));
        case CoinMotif::LEAF:
            return LeafMotif(p);
        case CoinMotif::CROWN:
            return CrownMotif(p);
        case CoinMotif::BUILDING:
            return BuildingMotif(p);
        case CoinMotif::WAVES:
            return WavesMotif(p);
        case CoinMotif::SUN:
            return SunMotif(p);
        case CoinMotif::MOUNTAIN:
            return MountainMotif(p);
    }
    return 0.0f;
}

float Beads(glm::vec2 p, float ringRadius, int count, float beadRadius) {
    float angle = std::atan2(p.y, p.x);
    float step = 2.0f * PI / float(count);
    float nearest = std::round(angle / step) * step;
    glm::vec2 centre = glm::vec2(std::cos(nearest), std::sin(nearest)) * ringRadius;
    float d = glm::length(p - centre) / beadRadius;
    return d < 1.0f ? 0.55f * std::sqrt(1.0f - d * d) : 0.0f;
}

void BoxBlur(FloatImage& image, int radius) {
    if (radius <= 0 || image.IsEmpty())
        return;
    // Two passes (rows, then columns) of a running sum over 2 radius + 1 texels, the edge
    // texel repeated past the border: the cost does not grow with the radius.
    FloatImage temp = image;
    const int w = image.width;
    const int h = image.height;
    const double scale = 1.0 / double(2 * radius + 1);
    for (int pass = 0; pass < 2; ++pass) {
        const FloatImage& src = pass == 0 ? image : temp;
        FloatImage& dst = pass == 0 ? temp : image;
        const int lines = pass == 0 ? h : w;
        const int length = pass == 0 ? w : h;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) {
                i = std::clamp(i, 0, length - 1);
                return double(pass == 0 ? src.At(i, line) : src.At(line, i));
            };
            double sum = 0.0;
            for (int k = -radius; k <= radius; ++k) sum += at(k);
            for (int i = 0; i < length; ++i) {
                (pass == 0 ? dst.At(i, line) : dst.At(line, i)) = float(sum * scale);
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
    }
}

glm::vec2 UnitOf(int x, int y, int size) {
    return {(float(x) + 0.5f) / float(size) * 2.0f - 1.0f,
            1.0f - (float(y) + 0.5f) / float(size) * 2.0f};
}

int CheckedSize(int size) {
    if (size < 16 || size > 8192) {
        engine::core::LogWarning("CoinFaceGenerator: size " + std::to_string(size) +
                                 " out of range, using 512");
        return 512;
    }
    return size;
}

// Lettering and beads that both faces share, added to h.
void AddBorder(FloatImage& h, const CoinFaceDesign& design, bool bottomLegendSmall) {
    const int size = h.width;
    FloatImage letters = FloatImage::Filled(size, size, 1, 0.0f);
    float field = design.fieldRadius;
    const float bottomCap = bottomLegendSmall ? 0.10f : 0.13f;
    if (design.language.empty()) {
        TextStamper stamper(TextStamper::DefaultFonts());
        stamper.StampArc(letters, design.topLegend, field - 0.235f, 0.13f, true, 0.12f);
        stamper.StampArc(letters, design.bottomLegend, field - 0.075f, bottomCap, false, 0.12f);
    } else {
        // Shaped lettering: the legend in its own script; a long one is set smaller so it
        // stays within the upper half of the face.
        const float radius = field - 0.235f;
        FloatImage trial = FloatImage::Filled(16, 16, 1, 0.0f);
        float span =
            CoinLettering::StampArc(trial, design.topLegend, design.language, radius, 0.13f, true);
        float cap = span > 2.4f ? 0.13f * 2.4f / span : 0.13f;
        CoinLettering::StampArc(letters, design.topLegend, design.language, radius, cap, true);
        CoinLettering::StampArc(letters, design.bottomLegend, "en", field - 0.075f, bottomCap,
                                false);
    }
    // Struck letters have sloped shoulders, not cliffs: soften the mask by about a texel.
    BoxBlur(letters, std::max(1, size / 400));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec2 p = UnitOf(x, y, size);
            float value = std::max(h.At(x, y), 0.75f * Smooth(0.1f, 0.9f, letters.At(x, y)));
            value = std::max(value, Beads(p, field - 0.045f, 96, 0.011f));
            h.At(x, y) = value;
        }
    }
}

// Clears the relief outside the field and, with a hole, inside the hole; a holed coin gets a
// low collar around its hole.
void ClipToField(FloatImage& h, float fieldRadius, float holeRadius = 0.0f) {
    for (int y = 0; y < h.height; ++y) {
        for (int x = 0; x < h.width; ++x) {
            float r = glm::length(UnitOf(x, y, h.width));
            float value = h.At(x, y) * (1.0f - Smooth(fieldRadius - 0.02f, fieldRadius, r));
            if (holeRadius > 0.0f) {
                float collar = 0.35f * (1.0f - Smooth(0.0f, 0.015f,
                                                      std::abs(r - holeRadius - 0.05f) - 0.015f));
                value = std::max(value * Smooth(holeRadius + 0.07f, holeRadius + 0.10f, r), collar);
                value *= Smooth(holeRadius, holeRadius + 0.01f, r);
            }
            h.At(x, y) = value;
        }
    }
}

}  // namespace

// [SECTION] the two faces

FloatImage CoinFaceGenerator::Heads(int size, const CoinFaceDesign& design) {
    size = CheckedSize(size);
    FloatImage h = FloatImage::Filled(size, size, 1, 0.0f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            h.At(x, y) = Motif(UnitOf(x, y, size), design.motif);
        }
    }
    AddBorder(h, design, false);
    ClipToField(h, design.fieldRadius, design.holeRadius);
    if (design.turned) {
        for (int y = 0; y < size / 2; ++y) {
            for (int x = 0; x < size; ++x) std::swap(h.At(x, y), h.At(size - 1 - x, size - 1 - y));
        }
    }
    return h;
}

FloatImage CoinFaceGenerator::Tails(int size, const CoinFaceDesign& design) {
    size = CheckedSize(size);
    FloatImage numeral = FloatImage::Filled(size, size, 1, 0.0f);
    {
        TextStamper stamper(TextStamper::DefaultFonts());
        // With a hole the numeral stands below it, smaller.
        const bool holed = design.holeRadius > 0.0f;
        const glm::vec2 centre =
            holed ? glm::vec2(0.0f, -0.5f * (design.holeRadius + design.fieldRadius) + 0.02f)
                  : glm::vec2(0.0f, 0.02f);
        const float cap = holed ? 0.18f : 0.58f;
        if (design.language.empty())
            stamper.StampLine(numeral, design.numeral, centre, cap);
        else
            CoinLettering::StampLine(numeral, design.numeral, "en", centre, cap);
    }
    // A pillowed numeral: the blurred mask gives its shoulders a rounded slope.
    FloatImage soft = numeral;
    BoxBlur(soft, std::max(1, size / 90));
    FloatImage h = FloatImage::Filled(size, size, 1, 0.0f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec2 p = UnitOf(x, y, size);
            float body = numeral.At(x, y) * (0.55f + 0.45f * Smooth(0.35f, 1.0f, soft.At(x, y)));
            h.At(x, y) = std::max(body, Wreath(p));
        }
    }
    AddBorder(h, design, true);
    ClipToField(h, design.fieldRadius, design.holeRadius);
    return h;
}

// [SECTION] normal and occlusion maps

Image CoinFaceGenerator::NormalMap(const FloatImage& height, float strength) {
    Image image = Image::Filled(height.width, height.height, 4, 255);
    const int w = height.width;
    const int hgt = height.height;
    for (int y = 0; y < hgt; ++y) {
        for (int x = 0; x < w; ++x) {
            auto at = [&](int sx, int sy) {
                return height.At(std::clamp(sx, 0, w - 1), std::clamp(sy, 0, hgt - 1));
            };
            // Sobel gradients along +u (columns) and +v (rows, downward).
            float du = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                        2 * at(x - 1, y) - at(x - 1, y + 1)) /
                       8.0f;
            float dv = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                        2 * at(x, y - 1) - at(x + 1, y - 1)) /
                       8.0f;
            glm::vec3 n = glm::normalize(glm::vec3(-du * strength, -dv * strength, 1.0f));
            std::uint8_t* px = image.At(x, y);
            px[0] = std::uint8_t(std::lround((n.x * 0.5f + 0.5f) * 255.0f));
            px[1] = std::uint8_t(std::lround((n.y * 0.5f + 0.5f) * 255.0f));
            px[2] = std::uint8_t(std::lround((n.z * 0.5f + 0.5f) * 255.0f));
        }
    }
    return image;
}

float CoinFaceGenerator::NormalStrength(const CoinMeshSettings& settings, int size) {
    float worldHeight = settings.reliefDepth * settings.thickness;
    float texel = 2.0f * settings.radius / float(std::max(size, 1));
    return texel > 0.0f ? worldHeight / texel : 0.0f;
}

Image CoinFaceGenerator::OcclusionMap(const FloatImage& height, float fieldRadius, float strength) {
    // The rim counts as a wall standing above the field, so the field darkens at its foot.
    FloatImage walls = height;
    for (int y = 0; y < walls.height; ++y) {
        for (int x = 0; x < walls.width; ++x) {
            if (glm::length(UnitOf(x, y, walls.width)) > fieldRadius)
                walls.At(x, y) = 1.2f;
        }
    }
    FloatImage wide = walls;
    BoxBlur(wide, std::max(1, walls.width / 64));
    FloatImage narrow = walls;
    BoxBlur(narrow, std::max(1, walls.width / 256));
    Image image = Image::Filled(height.width, height.height, 4, 255);
    for (int y = 0; y < height.height; ++y) {
        for (int x = 0; x < height.width; ++x) {
            float h = walls.At(x, y);
            float cavity =
                std::max(0.0f, wide.At(x, y) - h) * 0.6f + std::max(0.0f, narrow.At(x, y) - h);
            float ao = std::clamp(1.0f - strength * cavity, 0.25f, 1.0f);
            image.At(x, y)[0] = image.At(x, y)[1] = image.At(x, y)[2] =
                std::uint8_t(std::lround(ao * 255.0f));
        }
    }
    return image;
}

}  // namespace game::coin_art
