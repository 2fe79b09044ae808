#include "engine/render/cubemap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace engine::render {

std::shared_ptr<Cubemap> Cubemap::FromFunction(
    int size, const std::function<glm::vec3(glm::vec3)>& radiance) {
    auto cube = std::make_shared<Cubemap>();
    if (size <= 0 || size > 4096) {
        core::LogWarning("Cubemap: face size " + std::to_string(size) + " out of range, using 16");
        size = 16;
    }
    cube->size = size;
    for (int face = 0; face < FACE_COUNT; ++face) {
        cube->faces[face].resize(std::size_t(size) * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                glm::vec3 value = radiance(TexelDirection(face, x, y, size));
                // NaN or negative radiance would poison every mip the backend prefilters.
                for (int c = 0; c < 3; ++c) {
                    if (!(value[c] >= 0.0f)) {
                        value[c] = 0.0f;
                    }
                    value[c] = std::min(value[c], 65000.0f);
                }
                cube->faces[face][std::size_t(y) * size + x] = value;
            }
        }
    }
    return cube;
}

glm::vec3 Cubemap::TexelDirection(int face, int x, int y, int size) {
    float u = 2.0f * (float(x) + 0.5f) / float(size) - 1.0f;
    float v = 2.0f * (float(y) + 0.5f) / float(size) - 1.0f;
    glm::vec3 d;
    switch (face) {
        case 0:
            d = {1.0f, -v, -u};
            break;
        case 1:
            d = {-1.0f, -v, u};
            break;
        case 2:
            d = {u, 1.0f, v};
            break;
        case 3:
            d = {u, -1.0f, -v};
            break;
        case 4:
            d = {u, -v, 1.0f};
            break;
        default:
            d = {-u, -v, -1.0f};
            break;
    }
    return glm::normalize(d);
}

int Cubemap::FaceOf(glm::vec3 d, float& u, float& v) {
    glm::vec3 a = glm::abs(d);
    int face;
    float sc;
    float tc;
    float ma;
    if (a.x >= a.y && a.x >= a.z) {
        face = d.x >= 0 ? 0 : 1;
        ma = a.x;
        sc = d.x >= 0 ? -d.z : d.z;
        tc = -d.y;
    } else if (a.y >= a.z) {
        face = d.y >= 0 ? 2 : 3;
        ma = a.y;
        sc = d.x;
        tc = d.y >= 0 ? d.z : -d.z;
    } else {
        face = d.z >= 0 ? 4 : 5;
        ma = a.z;
        sc = d.z >= 0 ? d.x : -d.x;
        tc = -d.y;
    }
    if (ma <= 0.0f) {
        u = v = 0.5f;
        return 4;
    }
    u = std::clamp(0.5f * (sc / ma + 1.0f), 0.0f, 0.99999f);
    v = std::clamp(0.5f * (tc / ma + 1.0f), 0.0f, 0.99999f);
    return face;
}

glm::vec3 Cubemap::Sample(glm::vec3 direction) const {
    if (size == 0) {
        return glm::vec3(0.0f);
    }
    float u;
    float v;
    int face = FaceOf(direction, u, v);
    int x = std::min(size - 1, int(u * size));
    int y = std::min(size - 1, int(v * size));
    return faces[face][std::size_t(y) * size + x];
}

namespace {

std::array<float, 9> ShBasis(glm::vec3 n) {
    return {0.282095f,
            0.488603f * n.y,
            0.488603f * n.z,
            0.488603f * n.x,
            1.092548f * n.x * n.y,
            1.092548f * n.y * n.z,
            0.315392f * (3.0f * n.z * n.z - 1.0f),
            1.092548f * n.x * n.z,
            0.546274f * (n.x * n.x - n.y * n.y)};
}

}  // namespace

const std::array<glm::vec3, 9>& Cubemap::IrradianceSH() const {
    if (hasSH) {
        return sh;
    }
    std::array<glm::vec3, 9> sum{};
    for (int face = 0; face < FACE_COUNT && size > 0; ++face) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float u = 2.0f * (float(x) + 0.5f) / float(size) - 1.0f;
                float v = 2.0f * (float(y) + 0.5f) / float(size) - 1.0f;
                // Solid angle of the texel: its area on the unit cube over the cube of distance.
                float texelArea = 4.0f / float(size * size);
                float solidAngle = texelArea / std::pow(1.0f + u * u + v * v, 1.5f);
                glm::vec3 n = TexelDirection(face, x, y, size);
                glm::vec3 radiance = faces[face][std::size_t(y) * size + x];
                std::array<float, 9> basis = ShBasis(n);
                for (int i = 0; i < 9; ++i) {
                    sum[i] += radiance * (basis[i] * solidAngle);
                }
            }
        }
    }
    // Convolution with the clamped cosine lobe, band by band.
    constexpr float pi = std::numbers::pi_v<float>;
    const float band[9] = {pi,     2 * pi / 3, 2 * pi / 3, 2 * pi / 3, pi / 4,
                           pi / 4, pi / 4,     pi / 4,     pi / 4};
    for (int i = 0; i < 9; ++i) {
        sh[i] = sum[i] * band[i];
    }
    hasSH = true;
    return sh;
}

glm::vec3 Cubemap::EvaluateSH(const std::array<glm::vec3, 9>& coefficients, glm::vec3 normal) {
    std::array<float, 9> basis = ShBasis(glm::normalize(normal));
    glm::vec3 result(0.0f);
    for (int i = 0; i < 9; ++i) {
        result += coefficients[i] * basis[i];
    }
    return glm::max(result, glm::vec3(0.0f));
}

}  // namespace engine::render
