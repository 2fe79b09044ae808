#include "engine/render/procedural/surface_texture_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/render/procedural/noise.h"
#include "engine/render/procedural/wood_texture_generator.h"

namespace engine::render {

namespace {

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::uint8_t Byte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int Wrap(int i, int period) {
    return ((i % period) + period) % period;
}

// Value noise whose lattice repeats every `period` cells, so a tile made of it has no seam.
float TiledValue(float x, float y, int periodX, int periodY, std::uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = int(fx);
    const int iy = int(fy);
    float tx = x - fx;
    float ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = Noise::Hash(Wrap(ix, periodX), Wrap(iy, periodY), seed);
    const float b = Noise::Hash(Wrap(ix + 1, periodX), Wrap(iy, periodY), seed);
    const float c = Noise::Hash(Wrap(ix, periodX), Wrap(iy + 1, periodY), seed);
    const float d = Noise::Hash(Wrap(ix + 1, periodX), Wrap(iy + 1, periodY), seed);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Octaves of tiled value noise at u, v in [0, 1): the first has `cells` lattice cells across
// the tile (and `cellsY` down it, for streaks), each next one twice as many.
float TiledFractal(float u, float v, int cells, int cellsY, int octaves, std::uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += TiledValue(u * float(cells), v * float(cellsY), cells, cellsY,
                          seed + std::uint32_t(i) * 1013u) *
               amplitude;
        total += amplitude;
        cells *= 2;
        cellsY *= 2;
        amplitude *= 0.5f;
    }
    return sum / total;
}

float TiledFractal(float u, float v, int cells, int octaves, std::uint32_t seed) {
    return TiledFractal(u, v, cells, cells, octaves, seed);
}

// Distances to the nearest and second-nearest of one jittered point per cell, the cells
// repeating every `cells` across the tile; F2 - F1 is small along the cells' borders.
struct Cells {
    float f1 = 1e9f;
    float f2 = 1e9f;
    int id = 0;
};

Cells Voronoi(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * float(cells);
    const float y = v * float(cells);
    const int cx = int(std::floor(x));
    const int cy = int(std::floor(y));
    Cells out;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const int gx = cx + i;
            const int gy = cy + j;
            const int wx = Wrap(gx, cells);
            const int wy = Wrap(gy, cells);
            const float px = float(gx) + 0.15f + 0.7f * Noise::Hash(wx, wy, seed);
            const float py = float(gy) + 0.15f + 0.7f * Noise::Hash(wx, wy, seed + 1u);
            const float d = std::hypot(px - x, py - y);
            if (d < out.f1) {
                out.f2 = out.f1;
                out.f1 = d;
                out.id = wy * cells + wx;
            } else if (d < out.f2) {
                out.f2 = d;
            }
        }
    }
    return out;
}

// u, v pushed about by tiled noise, so cell borders drawn at the result wander like real
// cracks instead of running straight.
glm::vec2 Warped(float u, float v, float amount, std::uint32_t seed) {
    return {u + amount * (TiledFractal(u, v, 4, 3, seed) - 0.5f),
            v + amount * (TiledFractal(u, v, 4, 3, seed + 1u) - 0.5f)};
}

// 1 along cell borders of a warped Voronoi pattern, where mask lets them through: cracks
// that run partway and stop.
float Cracks(float u, float v, int cells, float width, std::uint32_t seed) {
    const glm::vec2 w = Warped(u, v, 0.12f, seed);
    const Cells c = Voronoi(w.x, w.y, cells, seed + 2u);
    const float line = 1.0f - Smooth(0.0f, width, c.f2 - c.f1);
    const float mask = Smooth(0.45f, 0.65f, TiledFractal(u, v, 6, 3, seed + 3u));
    return line * mask;
}

// Grooves between rectangular tiles: 1 in a joint of half-width `halfWidth` (tile units),
// 0 on the tile.
float Grout(float u, float v, int across, int down, float halfWidth, int* tileId = nullptr) {
    const float x = u * float(across);
    const float y = v * float(down);
    const float fx = x - std::floor(x);
    const float fy = y - std::floor(y);
    if (tileId)
        *tileId = int(std::floor(y)) * across + int(std::floor(x));
    const float edge = std::min({fx, 1.0f - fx, fy, 1.0f - fy});
    return 1.0f - Smooth(halfWidth * 0.6f, halfWidth * 1.4f, edge);
}

// What one texel of a surface is.
struct Texel {
    glm::vec3 color{0.5f};
    float roughness = 1.0f;
    float height = 0.0f;
};

SurfaceTextures Fill(int n, const std::function<Texel(float u, float v)>& texel,
                     float normalStrength) {
    SurfaceTextures out;
    out.albedo = Image::Filled(n, n, 4, 255);
    out.roughness = Image::Filled(n, n, 4, 255);
    out.normal = Image::Filled(n, n, 4, 255);
    std::vector<float> height(std::size_t(n) * n, 0.0f);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const Texel t = texel((float(x) + 0.5f) / float(n), (float(y) + 0.5f) / float(n));
            std::uint8_t* a = out.albedo.At(x, y);
            a[0] = Byte(t.color.r);
            a[1] = Byte(t.color.g);
            a[2] = Byte(t.color.b);
            std::uint8_t* r = out.roughness.At(x, y);
            r[0] = r[1] = r[2] = Byte(t.roughness);
            height[std::size_t(y) * n + x] = t.height;
        }
    }
    // Heights are in texels of the 1024 tile, so a lower resolution shows the same relief.
    const float strength = normalStrength * float(n) / 1024.0f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            auto at = [&](int sx, int sy) {
                return height[std::size_t(Wrap(sy, n)) * n + std::size_t(Wrap(sx, n))];
            };
            const float du = (at(x + 1, y) - at(x - 1, y)) * 0.5f;
            const float dv = (at(x, y + 1) - at(x, y - 1)) * 0.5f;
            const glm::vec3 nrm = glm::normalize(glm::vec3(-du * strength, -dv * strength, 1.0f));
            std::uint8_t* p = out.normal.At(x, y);
            p[0] = Byte(nrm.x * 0.5f + 0.5f);
            p[1] = Byte(nrm.y * 0.5f + 0.5f);
            p[2] = Byte(nrm.z * 0.5f + 0.5f);
        }
    }
    return out;
}

// Polished white marble in two slabs a tile: grey veins along a turbulent band, warm clouds
// in the stone, a hairline joint; almost a mirror.
SurfaceTextures Marble(int n, std::uint32_t seed) {
    SurfaceTextures out = Fill(
        n,
        [seed](float u, float v) {
            int slab = 0;
            const float joint = Grout(u, v, 2, 2, 0.0015f, &slab);
            const float turbulence = TiledFractal(u, v, 4, 5, seed + std::uint32_t(slab) * 7u);
            const float band = std::sin((u * 2.0f + v * 3.0f) * 6.2831853f + turbulence * 9.0f);
            const float vein = std::pow(1.0f - std::abs(band), 14.0f);
            const float fine = std::pow(
                1.0f - std::abs(std::sin((u * 5.0f - v * 4.0f) * 6.2831853f +
                                         TiledFractal(u, v, 8, 4, seed + 31u) * 12.0f)),
                30.0f);
            const float cloud = TiledFractal(u, v, 3, 4, seed + 53u);
            glm::vec3 color = glm::mix(glm::vec3(0.90f, 0.89f, 0.86f),
                                       glm::vec3(0.84f, 0.81f, 0.76f), Smooth(0.4f, 0.7f, cloud));
            color = glm::mix(color, glm::vec3(0.42f, 0.43f, 0.46f), vein * 0.85f);
            color = glm::mix(color, glm::vec3(0.55f, 0.55f, 0.57f), fine * 0.5f);
            color = glm::mix(color, color * 0.6f, joint);
            return Texel{color, 1.0f + 0.6f * vein + 3.0f * joint, -joint * 0.6f};
        },
        1.5f);
    out.roughnessScale = 0.08f;
    return out;
}

// Cleft slate tiles, three by three a tile: dark blue-grey with rusty and lighter layers,
// the split surface rippled, dark grout between.
SurfaceTextures Slate(int n, std::uint32_t seed) {
    SurfaceTextures out = Fill(
        n,
        [seed](float u, float v) {
            int tile = 0;
            const float joint = Grout(u, v, 3, 3, 0.015f, &tile);
            const std::uint32_t s = seed + std::uint32_t(tile) * 17u;
            const float layers = TiledFractal(u, v, 2, 24, 5, s);
            const float cleft = TiledFractal(u, v, 6, 6, s + 5u);
            const float tint = Noise::Hash(tile, 9, seed);
            glm::vec3 color = glm::mix(glm::vec3(0.16f, 0.17f, 0.20f), glm::vec3(0.24f, 0.25f, 0.27f),
                                       Smooth(0.3f, 0.7f, layers));
            color *= 0.85f + 0.3f * tint;
            color = glm::mix(color, glm::vec3(0.30f, 0.22f, 0.16f),
                             Smooth(0.68f, 0.8f, cleft) * 0.35f);
            color = glm::mix(color, glm::vec3(0.07f), joint);
            const float height = (layers - 0.5f) * 0.8f + (cleft - 0.5f) * 1.5f - joint * 2.0f;
            return Texel{color, 0.9f + 0.2f * cleft + 0.2f * joint, height};
        },
        1.2f);
    out.roughnessScale = 0.6f;
    return out;
}

// Billiard-green baize: a dense nap of fibres, no gloss at all.
SurfaceTextures Felt(int n, std::uint32_t seed) {
    SurfaceTextures out = Fill(
        n,
        [seed](float u, float v) {
            const float nap = TiledFractal(u, v, 64, 3, seed);
            const float fibres = TiledFractal(u, v, 256, 2, seed + 3u);
            const float wear = TiledFractal(u, v, 3, 3, seed + 7u);
            glm::vec3 color = glm::vec3(0.05f, 0.30f, 0.16f) *
                              (0.82f + 0.25f * nap + 0.15f * fibres) * (0.92f + 0.12f * wear);
            return Texel{color, 1.0f, (nap - 0.5f) * 0.4f + (fibres - 0.5f) * 0.3f};
        },
        0.8f);
    out.roughnessScale = 1.0f;
    return out;
}

// A smoked glass top: nearly black, a mirror but for faint smudges and a few fine scratches.
SurfaceTextures Glass(int n, std::uint32_t seed) {
    SurfaceTextures out = Fill(
        n,
        [seed](float u, float v) {
            const float smudge = TiledFractal(u, v, 5, 4, seed);
            const float scratch = std::pow(
                1.0f - std::abs(std::sin((u * 7.0f + v * 2.0f) * 6.2831853f +
                                         TiledFractal(u, v, 3, 2, seed + 5u) * 20.0f)),
                200.0f);
            const glm::vec3 color = glm::vec3(0.025f, 0.04f, 0.045f) * (0.9f + 0.2f * smudge);
            return Texel{color, 1.0f + 5.0f * Smooth(0.6f, 0.85f, smudge) + 6.0f * scratch, 0.0f};
        },
        0.0f);
    out.roughnessScale = 0.03f;
    out.bumpScale = 0.0f;
    return out;
}

// Brushed stainless steel: fine streaks all one way, a faint seam between two plates.
SurfaceTextures BrushedSteel(int n, std::uint32_t seed) {
    SurfaceTextures out = Fill(
        n,
        [seed](float u, float v) {
            const float streaks = TiledFractal(u, v, 2, 512, 3, seed);
            const float longStreaks = TiledFractal(u, v, 1, 96, 3, seed + 9u);
            // The plates meet along the brushing, every half tile.
            const float across = v * 2.0f - std::floor(v * 2.0f);
            const float seam = 1.0f - Smooth(0.0012f, 0.0028f, std::min(across, 1.0f - across));
            const float grey = 0.62f + 0.1f * (streaks - 0.5f) + 0.06f * (longStreaks - 0.5f);
            glm::vec3 color(grey, grey * 1.01f, grey * 1.03f);
            color = glm::mix(color, color * 0.4f, seam);
            return Texel{color, 1.0f + 0.6f * (streaks - 0.5f) + seam * 2.0f,
                         (streaks - 0.5f) * 0.35f - seam * 0.8f};
        },
        1.0f);
    out.roughnessScale = 0.32f;
    out.metallic = 1.0f;
    return out;
}

// Cast concrete: grey cement with sand and small stones, pores and a couple of hairline
// cracks, a saw cut every tile.
SurfaceTextures Concrete(int n, std::uint32_t seed) {
    SurfaceTextures out = Fill(
        n,
        [seed](float u, float v) {
            const float joint = Grout(u, v, 1, 1, 0.003f);
            const float mottle = TiledFractal(u, v, 4, 5, seed);
            const float sand = TiledFractal(u, v, 256, 2, seed + 3u);
            const glm::vec2 w = Warped(u, v, 0.02f, seed + 29u);
            const Cells stones = Voronoi(w.x, w.y, 48, seed + 11u);
            const float size = 0.12f + 0.2f * Noise::Hash(stones.id, 5, seed);
            const float stone = 1.0f - Smooth(size, size + 0.1f, stones.f1);
            const float pore = Noise::Hash(int(u * 700.0f), int(v * 700.0f), seed + 13u) > 0.985f
                                   ? 1.0f
                                   : 0.0f;
            const float crack = Cracks(u, v, 3, 0.01f, seed + 17u);
            const float stoneTint = Noise::Hash(stones.id, 3, seed);
            glm::vec3 color = glm::vec3(0.52f, 0.51f, 0.49f) * (0.85f + 0.25f * mottle) *
                              (0.9f + 0.2f * sand);
            color = glm::mix(color, glm::vec3(0.42f + 0.25f * stoneTint, 0.41f + 0.22f * stoneTint,
                                              0.38f + 0.2f * stoneTint),
                             stone * 0.3f);
            color *= 1.0f - 0.5f * pore - 0.35f * crack;
            color = glm::mix(color, color * 0.45f, joint);
            const float height =
                (sand - 0.5f) * 0.6f + stone * 0.3f - pore * 1.5f - crack * 0.8f - joint * 2.0f;
            return Texel{color, 0.9f + 0.15f * sand, height};
        },
        1.2f);
    out.roughnessScale = 0.85f;
    return out;
}

// Sheet ice: pale blue and clear, with white cracks and bubbles frozen in, frosted patches
// and skate-like scratches over an otherwise wet-smooth surface.
SurfaceTextures Ice(int n, std::uint32_t seed) {
    SurfaceTextures out = Fill(
        n,
        [seed](float u, float v) {
            const float depth = TiledFractal(u, v, 3, 4, seed);
            const float crack = Cracks(u, v, 4, 0.02f, seed + 5u);
            const float hairline = Cracks(u, v, 11, 0.03f, seed + 9u);
            const float frost = Smooth(0.55f, 0.75f, TiledFractal(u, v, 6, 4, seed + 13u));
            const float scratch = std::pow(
                1.0f - std::abs(std::sin((u * 3.0f + v * 5.0f) * 6.2831853f +
                                         TiledFractal(u, v, 2, 2, seed + 21u) * 14.0f)),
                120.0f);
            glm::vec3 color = glm::mix(glm::vec3(0.36f, 0.52f, 0.62f),
                                       glm::vec3(0.62f, 0.76f, 0.84f), depth);
            color = glm::mix(color, glm::vec3(0.88f, 0.93f, 0.96f),
                             std::max({crack * 0.8f, hairline * 0.25f, frost * 0.55f, scratch * 0.6f}));
            const float rough = 1.0f + 5.0f * frost + 3.0f * scratch + 2.0f * crack;
            return Texel{color, rough, -crack * 0.6f - hairline * 0.2f - scratch * 0.3f};
        },
        1.0f);
    out.roughnessScale = 0.06f;
    return out;
}

SurfaceTextures Wood(int n, std::uint32_t seed) {
    WoodSettings wood;
    wood.size = n;
    wood.seed = seed;
    WoodTextures maps = WoodTextureGenerator::Generate(wood);
    SurfaceTextures out;
    out.albedo = std::move(maps.albedo);
    out.roughness = std::move(maps.roughness);
    out.normal = std::move(maps.normal);
    return out;
}

constexpr std::array<std::pair<SurfaceKind, const char*>, 8> KIND_NAMES{{
    {SurfaceKind::WOOD, "wood"},
    {SurfaceKind::MARBLE, "marble"},
    {SurfaceKind::SLATE, "slate"},
    {SurfaceKind::FELT, "felt"},
    {SurfaceKind::GLASS, "glass"},
    {SurfaceKind::BRUSHED_STEEL, "steel"},
    {SurfaceKind::CONCRETE, "concrete"},
    {SurfaceKind::ICE, "ice"},
}};

}  // namespace

SurfaceTextures SurfaceTextureGenerator::Generate(SurfaceKind kind, int size, std::uint32_t seed) {
    if (size < 16 || size > 4096) {
        core::LogWarning("SurfaceTextureGenerator: size " + std::to_string(size) +
                         " out of range, using 1024");
        size = 1024;
    }
    switch (kind) {
        case SurfaceKind::WOOD:
            return Wood(size, seed);
        case SurfaceKind::MARBLE:
            return Marble(size, seed);
        case SurfaceKind::SLATE:
            return Slate(size, seed);
        case SurfaceKind::FELT:
            return Felt(size, seed);
        case SurfaceKind::GLASS:
            return Glass(size, seed);
        case SurfaceKind::BRUSHED_STEEL:
            return BrushedSteel(size, seed);
        case SurfaceKind::CONCRETE:
            return Concrete(size, seed);
        case SurfaceKind::ICE:
            return Ice(size, seed);
    }
    return Wood(size, seed);
}

std::optional<SurfaceKind> SurfaceTextureGenerator::KindNamed(std::string_view name) {
    for (const auto& [kind, text] : KIND_NAMES) {
        if (name == text)
            return kind;
    }
    return std::nullopt;
}

const char* SurfaceTextureGenerator::NameOf(SurfaceKind kind) {
    for (const auto& [k, text] : KIND_NAMES) {
        if (k == kind)
            return text;
    }
    return "wood";
}

}  // namespace engine::render
