/*
 * Draws the relief of a coin's two faces as height images and derives normal and occlusion maps
 * from such images. UnitOf maps each pixel to a disc with y up, where the shape functions give
 * signed distances, negative inside, and Smooth turns depth below an outline into a slope. Heads
 * and Tails fill in their motif first, then AddBorder lays lettering and beads over it, and
 * ClipToField comes last so that it fades everything at the field's edge.
 */
#include "engine/render/procedural/coin_face_generator.h"

// [SECTION] distance-field shapes
// [SECTION] the two faces
// [SECTION] normal and occlusion maps

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/render/procedural/text_stamper.h"

namespace engine::render {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// [SECTION] distance-field shapes

float Ellipse(glm::vec2 p, glm::vec2 radii) {
    // Not exact, but smooth and close near the outline, which is all the relief needs.
    return (glm::length(p / radii) - 1.0f) * std::min(radii.x, radii.y);
}

float Circle(glm::vec2 p, float radius) { return glm::length(p) - radius; }

// Projects p onto the segment and clamps to its ends, which makes them round. The points a and b
// must differ, as their squared distance is the divisor.
float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    glm::vec2 pa = p - a;
    glm::vec2 ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

// The first term is the distance outside, the second the negative depth inside, and one of them is
// zero. With half (0.12, 0.2), the point (0.22, 0) gives 0.1 and the centre gives -0.12.
float Box(glm::vec2 p, glm::vec2 half) {
    glm::vec2 d = glm::abs(p) - half;
    return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}

glm::vec2 Rotate(glm::vec2 p, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Equals the plain minimum once a and b differ by k or more. Closer than that it dips lower, by
// k/4 when they are equal, which fills the crease where two shapes meet.
float SmoothMin(float a, float b, float k) {
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1.0f - h);
}

// Flat at both ends, so slopes join their surroundings without a kink. The edges must differ.
float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A bust in profile facing the viewer's left, in unit-disc coordinates.
float Portrait(glm::vec2 p) {
    // The parts merge one after another, each blend width applying between the new part and
    // everything joined so far, so reordering them changes the outline.
    float d = Ellipse(p - glm::vec2(0.05f, 0.17f), {0.27f, 0.30f});                          // cranium
    d = SmoothMin(d, Ellipse(p - glm::vec2(-0.12f, 0.04f), {0.15f, 0.22f}), 0.06f);         // face
    d = SmoothMin(d, Capsule(p, {-0.235f, 0.135f}, {-0.318f, 0.03f}, 0.026f), 0.035f);      // nose
    d = SmoothMin(d, Circle(p - glm::vec2(-0.238f, -0.055f), 0.04f), 0.03f);                // lips
    d = SmoothMin(d, Circle(p - glm::vec2(-0.185f, -0.15f), 0.06f), 0.045f);                // chin
    d = SmoothMin(d, Box(Rotate(p - glm::vec2(0.03f, -0.33f), -0.18f), {0.12f, 0.2f}), 0.06f);  // neck
    d = SmoothMin(d, Circle(p - glm::vec2(0.27f, 0.02f), 0.105f), 0.05f);                   // hair knot
    // The truncation of the bust: a gentle curve across the neck.
    float cut = (-0.50f + 0.25f * p.x * p.x) - p.y;
    // The maximum keeps only what lies inside both shapes. At x = 0 the curve sits at y = -0.5, so
    // a point at y = -0.6 gets 0.1 and falls outside.
    d = std::max(d, cut);
    float inside = -d;
    if (inside <= -0.01f) {
        return 0.0f;
    }
    // A steep edge gives just over half the height and a wide ramp domes the rest: 0.045 inside
    // the outline the height is already about 0.60, and it reaches 1 at 0.22.
    float h = 0.55f * Smooth(0.0f, 0.045f, inside) + 0.45f * Smooth(0.0f, 0.22f, inside);
    // Hair: grooves sweeping round the back of the head, behind a line from brow to nape.
    float hairSide = (p.x + 0.02f) + 0.55f * (p.y - 0.30f) * -1.0f + 0.12f;
    if (hairSide > 0.0f && p.y > -0.12f) {
        glm::vec2 q = p - glm::vec2(0.12f, 0.05f);
        float angle = std::atan2(q.y, q.x);
        // A whole number of waves per turn hides the jump of atan2 from pi to -pi. The length term
        // bends the grooves into spirals.
        float waves = 0.5f + 0.5f * std::sin(angle * 34.0f + glm::length(q) * 18.0f);
        // Both factors fade the grooves out, at the hairline and at the outline, so neither shows
        // a step.
        h -= 0.16f * waves * Smooth(0.0f, 0.06f, hairSide) * Smooth(0.0f, 0.03f, inside);
    }
    // Ear: a raised ring; eye: a small hollow; the line of the jaw.
    float ear = std::abs(Circle(p - glm::vec2(0.06f, 0.02f), 0.05f));
    // The absolute value above turned the disc's distance into distance from its edge, hence a
    // ring rather than a bump.
    h += 0.10f * (1.0f - Smooth(0.0f, 0.015f, ear)) * Smooth(0.0f, 0.05f, inside);
    // At its centre the ellipse returns -0.014, so the added 0.014 makes the hollow deepest there;
    // it fades out at twice the ellipse's radii.
    h -= 0.18f * (1.0f - Smooth(0.0f, 0.028f, Ellipse(p - glm::vec2(-0.165f, 0.125f), {0.03f, 0.014f}) + 0.014f));
    float jaw = std::abs(Capsule(p, {-0.15f, -0.13f}, {0.02f, -0.06f}, 0.0f));
    h -= 0.08f * (1.0f - Smooth(0.0f, 0.012f, jaw)) * Smooth(0.0f, 0.05f, inside);
    return std::clamp(h, 0.0f, 1.0f);
}

// A laurel-like leaf: a pointed ellipse along its axis with a vein down the middle.
float Leaf(glm::vec2 p, glm::vec2 centre, float angle) {
    // Undoing the leaf's rotation puts its long axis on q.x, so q.y measures the distance from the
    // vein.
    glm::vec2 q = Rotate(p - centre, -angle);
    float d = Ellipse(q, {0.062f, 0.026f});
    if (d > 0.0f) return 0.0f;
    float h = Smooth(0.0f, 0.018f, -d);
    h -= 0.35f * (1.0f - Smooth(0.0f, 0.005f, std::abs(q.y))) * Smooth(0.0f, 0.01f, -d);
    return std::clamp(h * 0.7f, 0.0f, 1.0f);
}

float Wreath(glm::vec2 p) {
    float h = 0.0f;
    const float radius = 0.56f;
    for (int side = 0; side < 2; ++side) {
        // Each branch rises from the bottom towards the top, leaves alternating in and out.
        for (int k = 0; k < 11; ++k) {
            float t = float(k) / 10.0f;
            // The branches start 0.30 radians either side of the bottom and sweep 2.05 upward,
            // ending near 135 and 45 degrees, which leaves the top open.
            float angle = side == 0 ? (-PI * 0.5f - 0.30f) - t * 2.05f : (-PI * 0.5f + 0.30f) + t * 2.05f;
            float offset = (k % 2 == 0 ? 1.0f : -1.0f) * 0.03f;
            glm::vec2 radial(std::cos(angle), std::sin(angle));
            glm::vec2 centre = radial * (radius + offset);
            float tangent = angle + (side == 0 ? -PI * 0.5f : PI * 0.5f);
            // The sign flips with the side so that the two branches are mirror images.
            float tilt = (k % 2 == 0 ? 0.45f : -0.45f) * (side == 0 ? -1.0f : 1.0f);
            h = std::max(h, Leaf(p, centre, tangent + tilt));
        }
        // The stem under the leaves.
        float stemAngle = std::atan2(p.y, p.x);
        float stemR = std::abs(glm::length(p) - radius);
        bool onSide = side == 0 ? (p.x < 0.0f && p.y < 0.35f) : (p.x > 0.0f && p.y < 0.35f);
        // Keeps the stems apart at the bottom, in line with the gap between the first leaves.
        if (onSide && std::abs(stemAngle + PI * 0.5f) > 0.28f) {
            h = std::max(h, 0.35f * (1.0f - Smooth(0.0f, 0.008f, stemR)));
        }
    }
    return h;
}

// Snaps the angle to the nearest bead and tests that one alone, so beads must not overlap. Each is
// a dome 0.55 high at its centre, falling to about 0.48 at half its radius.
float Beads(glm::vec2 p, float ringRadius, int count, float beadRadius) {
    float angle = std::atan2(p.y, p.x);
    float step = 2.0f * PI / float(count);
    float nearest = std::round(angle / step) * step;
    glm::vec2 centre = glm::vec2(std::cos(nearest), std::sin(nearest)) * ringRadius;
    float d = glm::length(p - centre) / beadRadius;
    return d < 1.0f ? 0.55f * std::sqrt(1.0f - d * d) : 0.0f;
}

// Averages along rows into temp, then along columns back into image, which costs two short sums
// per pixel instead of a full square. Clamped coordinates repeat the edge pixels, so the divisor
// holds at the borders too.
void BoxBlur(FloatImage& image, int radius) {
    if (radius <= 0 || image.IsEmpty()) return;
    FloatImage temp = image;
    const int w = image.width;
    const int h = image.height;
    for (int pass = 0; pass < 2; ++pass) {
        const FloatImage& src = pass == 0 ? image : temp;
        FloatImage& dst = pass == 0 ? temp : image;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    int sx = pass == 0 ? std::clamp(x + k, 0, w - 1) : x;
                    int sy = pass == 0 ? y : std::clamp(y + k, 0, h - 1);
                    sum += src.At(sx, sy);
                }
                dst.At(x, y) = sum / float(2 * radius + 1);
            }
        }
    }
}

// Samples pixel centres and flips y, since row 0 is the top: at size 512, pixel (0, 0) maps to
// about (-0.998, 0.998).
glm::vec2 UnitOf(int x, int y, int size) {
    return {(float(x) + 0.5f) / float(size) * 2.0f - 1.0f, 1.0f - (float(y) + 0.5f) / float(size) * 2.0f};
}

// The faces call this before they allocate, so the images and every pixel mapping use the
// corrected size.
int CheckedSize(int size) {
    if (size < 16 || size > 8192) {
        core::LogWarning("CoinFaceGenerator: size " + std::to_string(size) + " out of range, using 512");
        return 512;
    }
    return size;
}

// Lettering and beads that both faces share, added to h.
void AddBorder(FloatImage& h, const CoinFaceDesign& design, bool bottomLegendSmall) {
    const int size = h.width;
    TextStamper stamper(TextStamper::DefaultFonts());
    // A separate mask lets the letters be blurred without softening the relief already in h.
    FloatImage letters = FloatImage::Filled(size, size, 1, 0.0f);
    float field = design.fieldRadius;
    stamper.StampArc(letters, design.topLegend, field - 0.235f, 0.13f, true, 0.12f);
    stamper.StampArc(letters, design.bottomLegend, field - 0.075f, bottomLegendSmall ? 0.10f : 0.13f, false, 0.12f);
    // Struck letters have sloped shoulders, not cliffs: soften the mask by about a texel.
    BoxBlur(letters, std::max(1, size / 400));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec2 p = UnitOf(x, y, size);
            // The higher surface wins instead of the sum, so lettering that crosses the motif does
            // not pile up.
            float value = std::max(h.At(x, y), 0.75f * Smooth(0.1f, 0.9f, letters.At(x, y)));
            // The beads reach to 0.034 from the field's edge, clear of the last 0.02 that
            // ClipToField fades.
            value = std::max(value, Beads(p, field - 0.045f, 96, 0.011f));
            h.At(x, y) = value;
        }
    }
}

void ClipToField(FloatImage& h, float fieldRadius) {
    for (int y = 0; y < h.height; ++y) {
        for (int x = 0; x < h.width; ++x) {
            float r = glm::length(UnitOf(x, y, h.width));
            h.At(x, y) *= 1.0f - Smooth(fieldRadius - 0.02f, fieldRadius, r);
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
            // Sampling at 1.08 times the coordinates shrinks the bust to about 93 percent, and the
            // offset moves it slightly down.
            h.At(x, y) = Portrait(UnitOf(x, y, size) * 1.08f + glm::vec2(0.0f, 0.02f));
        }
    }
    AddBorder(h, design, false);
    ClipToField(h, design.fieldRadius);
    return h;
}

FloatImage CoinFaceGenerator::Tails(int size, const CoinFaceDesign& design) {
    size = CheckedSize(size);
    FloatImage numeral = FloatImage::Filled(size, size, 1, 0.0f);
    {
        TextStamper stamper(TextStamper::DefaultFonts());
        stamper.StampLine(numeral, design.numeral, {0.0f, 0.02f}, 0.58f);
    }
    // A pillowed numeral: the blurred mask gives its shoulders a rounded slope.
    FloatImage soft = numeral;
    BoxBlur(soft, std::max(1, size / 90));
    FloatImage h = FloatImage::Filled(size, size, 1, 0.0f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec2 p = UnitOf(x, y, size);
            // Multiplying by the sharp mask keeps the blur from spilling past the numeral's
            // outline. The height runs from 0.55 where the blurred mask is low to 1 deep inside a
            // stroke.
            float body = numeral.At(x, y) * (0.55f + 0.45f * Smooth(0.35f, 1.0f, soft.At(x, y)));
            h.At(x, y) = std::max(body, Wreath(p));
        }
    }
    AddBorder(h, design, true);
    ClipToField(h, design.fieldRadius);
    return h;
}

// [SECTION] normal and occlusion maps

Image CoinFaceGenerator::NormalMap(const FloatImage& height, float strength) {
    Image image = Image::Filled(height.width, height.height, 4, 255);
    const int w = height.width;
    const int hgt = height.height;
    for (int y = 0; y < hgt; ++y) {
        for (int x = 0; x < w; ++x) {
            // Border pixels are repeated, so the gradient needs no special case at the image's
            // edge.
            auto at = [&](int sx, int sy) { return height.At(std::clamp(sx, 0, w - 1), std::clamp(sy, 0, hgt - 1)); };
            // Sobel gradients along +u (columns) and +v (rows, downward).
            float du = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) - 2 * at(x - 1, y) -
                        at(x - 1, y + 1)) / 8.0f;
            float dv = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) - 2 * at(x, y - 1) -
                        at(x + 1, y - 1)) / 8.0f;
            // The division by 8 makes du and dv the height change per texel. A rise of 0.1 per
            // column at strength 1 tilts the normal to x = -0.0995, stored as 115; flat ground
            // stores 128, 128, 255.
            glm::vec3 n = glm::normalize(glm::vec3(-du * strength, -dv * strength, 1.0f));
            std::uint8_t* px = image.At(x, y);
            px[0] = std::uint8_t(std::lround((n.x * 0.5f + 0.5f) * 255.0f));
            px[1] = std::uint8_t(std::lround((n.y * 0.5f + 0.5f) * 255.0f));
            px[2] = std::uint8_t(std::lround((n.z * 0.5f + 0.5f) * 255.0f));
        }
    }
    return image;
}

// Converts a height step per texel into a true slope, as NormalMap's strength expects. With a
// relief 0.02 deep, radius 1 and size 512, a texel is 0.0039 wide and the strength 5.12. A radius
// of zero yields 0, not a division by zero.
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
            // Higher than the 1.0 that the faces' relief can reach, so the rim shades even the
            // tallest parts beside it.
            if (glm::length(UnitOf(x, y, walls.width)) > fieldRadius) walls.At(x, y) = 1.2f;
        }
    }
    FloatImage wide = walls;
    // The radii follow the width, 8 and 2 texels at 512, so the shading covers the same part of
    // the coin at other sizes.
    BoxBlur(wide, std::max(1, walls.width / 64));
    FloatImage narrow = walls;
    BoxBlur(narrow, std::max(1, walls.width / 256));
    Image image = Image::Filled(height.width, height.height, 4, 255);
    for (int y = 0; y < height.height; ++y) {
        for (int x = 0; x < height.width; ++x) {
            float h = walls.At(x, y);
            // A blurred height above the pixel's own means its surroundings stand higher; peaks
            // get zero. The wide blur gives broad shade, the narrow one darkens fine creases.
            float cavity = std::max(0.0f, wide.At(x, y) - h) * 0.6f + std::max(0.0f, narrow.At(x, y) - h);
            // With strength 1, height 0.2 and averages of 0.5 and 0.3, the cavity is 0.18 + 0.1
            // and ao is 0.72, stored as 184. The floor of 0.25 keeps deep corners from going
            // black.
            float ao = std::clamp(1.0f - strength * cavity, 0.25f, 1.0f);
            image.At(x, y)[0] = image.At(x, y)[1] = image.At(x, y)[2] = std::uint8_t(std::lround(ao * 255.0f));
        }
    }
    return image;
}

}  // namespace engine::render
