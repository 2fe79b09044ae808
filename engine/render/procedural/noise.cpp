#include "engine/render/procedural/noise.h"

#include <cmath>

namespace engine::render {

float Noise::Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // Integer mixing (a variant of the "lowbias32" finaliser): cheap and without visible rows.
    std::uint32_t h =
        std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return float(h >> 8) * (1.0f / 16777216.0f);
}

float Noise::Value(float x, float y, std::uint32_t seed) {
    float fx = std::floor(x);
    float fy = std::floor(y);
    auto ix = std::int32_t(fx);
    auto iy = std::int32_t(fy);
    float tx = x - fx;
    float ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    float a = Hash(ix, iy, seed);
    float b = Hash(ix + 1, iy, seed);
    float c = Hash(ix, iy + 1, seed);
    float d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Noise::Fractal(float x, float y, int octaves, std::uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += Value(x, y, seed + std::uint32_t(i) * 1013u) * amplitude;
        total += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        amplitude *= 0.5f;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

}  // namespace engine::render
