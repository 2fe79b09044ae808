#include "engine/render/procedural/wood_texture_generator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/render/procedural/noise.h"

namespace engine::render {

namespace {

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::uint8_t Byte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

WoodTextures WoodTextureGenerator::Generate(const WoodSettings& in) {
    WoodSettings s = in;
    if (s.size < 16 || s.size > 4096) {
        core::LogWarning("WoodTextureGenerator: size " + std::to_string(s.size) +
                         " out of range, using 1024");
        s.size = 1024;
    }
    s.planks = std::clamp(s.planks, 1, 64);
    s.boardsPerPlank = std::clamp(s.boardsPerPlank, 1, 64);
    const int n = s.size;
    WoodTextures out;
    out.albedo = Image::Filled(n, n, 4, 255);
    out.roughness = Image::Filled(n, n, 4, 255);
    out.normal = Image::Filled(n, n, 4, 255);
    std::vector<float> height(std::size_t(n) * n, 0.0f);
    const float seam = 0.003f;  // joint width as a fraction of a plank's width

    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float u = (float(x) + 0.5f) / float(n);  // along the planks
            float v = (float(y) + 0.5f) / float(n);  // across
            int plank = int(v * float(s.planks));
            float across = v * float(s.planks) - float(plank);
            // Boards of neighbouring planks end at different places, as laid floors do.
            float stagger = Noise::Hash(plank, 0, s.seed) * 0.9f;
            float along = u * float(s.boardsPerPlank) + stagger;
            int board = int(std::floor(along));
            float alongBoard = along - float(board);
            std::int32_t boardId =
                plank * 131 + ((board % s.boardsPerPlank) + s.boardsPerPlank) % s.boardsPerPlank;

            // Growth rings of a plain-sawn board: distance from a log axis below the surface,
            // wandering slowly along the board, gives the familiar arches.
            float centre = 0.3f + 0.4f * Noise::Hash(boardId, 1, s.seed);
            float depth = 0.35f + 0.6f * Noise::Hash(boardId, 2, s.seed);
            // Noise runs along the board, not the tile, so the tile's wrap falls inside a board
            // without a seam.
            float wander =
                (Noise::Fractal(alongBoard * 2.0f, float(boardId) * 3.1f, 3, s.seed + 11u) - 0.5f) *
                0.5f;
            float dx = (across - centre - wander) * 1.6f;
            float radius = std::sqrt(dx * dx + depth * depth);
            float warp = (Noise::Fractal(alongBoard * 6.0f, across * 3.0f + float(boardId), 3,
                                         s.seed + 23u) -
                          0.5f) *
                         0.35f;
            // Rings grow unevenly: spacing follows a power of the radius, and each ring's late
            // wood band has its own width.
            float ringValue = std::pow(radius, 0.8f) * s.ringFrequency + warp * 1.5f;
            float ring = ringValue - std::floor(ringValue);
            float lateStart = 0.58f + 0.3f * Noise::Hash(std::int32_t(std::floor(ringValue)),
                                                         boardId, s.seed + 3u);
            float late =
                Smooth(lateStart, lateStart + 0.12f, ring) * (1.0f - Smooth(0.93f, 1.0f, ring));
            // Fibres: fine streaks along the grain.
            float fibre = Noise::Fractal(alongBoard * 40.0f, across * 900.0f / float(s.planks), 3,
                                         s.seed + 37u);
            float pores =
                Noise::Value(alongBoard * 300.0f, across * 1500.0f / float(s.planks), s.seed + 41u);
            float streaks = Noise::Fractal(alongBoard * 3.0f, across * 25.0f, 3, s.seed + 43u);
            float tint = 0.88f + 0.24f * Noise::Hash(boardId, 3, s.seed);
            float hueShift = (Noise::Hash(boardId, 4, s.seed) - 0.5f) * 0.08f;

            glm::vec3 color = glm::mix(s.earlyWood, s.lateWood,
                                       late * 0.55f + 0.25f * Smooth(0.3f, 0.8f, streaks));
            color *= tint * (0.86f + 0.22f * fibre) * (pores < 0.1f ? 0.88f : 1.0f);
            color.r += hueShift;
            color.b -= hueShift * 0.5f;

            // Joints: a dark groove between planks and at the ends of boards.
            float sideJoint = std::min(across, 1.0f - across) / seam;
            float endJoint = std::min(alongBoard, 1.0f - alongBoard) * float(n) /
                             float(s.boardsPerPlank) / (seam * float(n) / float(s.planks));
            float joint = 1.0f - Smooth(0.6f, 1.4f, std::min(sideJoint, endJoint));
            color = glm::mix(color, color * 0.35f, joint);

            std::uint8_t* a = out.albedo.At(x, y);
            a[0] = Byte(color.r);
            a[1] = Byte(color.g);
            a[2] = Byte(color.b);
            float rough =
                s.roughness * (1.0f + 0.25f * late + 0.2f * (fibre - 0.5f)) + joint * 0.4f;
            std::uint8_t* r = out.roughness.At(x, y);
            r[0] = r[1] = r[2] = Byte(rough);
            height[std::size_t(y) * n + x] = -joint * 1.0f - late * 0.04f + fibre * 0.03f;
        }
    }
    // Normals from the height: joints are grooves, the grain a faint ripple. The strength is
    // in texels: a joint one texel wide and "1" deep reads as a soft bevel.
    const float strength = 1.5f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            auto at = [&](int sx, int sy) {
                return height[std::size_t((sy + n) % n) * n + std::size_t((sx + n) % n)];
            };
            float du = (at(x + 1, y) - at(x - 1, y)) * 0.5f;
            float dv = (at(x, y + 1) - at(x, y - 1)) * 0.5f;
            glm::vec3 nrm = glm::normalize(glm::vec3(-du * strength, -dv * strength, 1.0f));
            std::uint8_t* p = out.normal.At(x, y);
            p[0] = Byte(nrm.x * 0.5f + 0.5f);
            p[1] = Byte(nrm.y * 0.5f + 0.5f);
            p[2] = Byte(nrm.z * 0.5f + 0.5f);
        }
    }
    return out;
}

}  // namespace engine::render
