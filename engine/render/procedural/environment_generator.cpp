#include "engine/render/procedural/environment_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "engine/render/procedural/noise.h"

namespace engine::render {

namespace {

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// 1 inside the rectangle [lo, hi] with softened edges, 0 outside.
float Rect(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float soft) {
    return Smooth(lo.x - soft, lo.x + soft, p.x) * (1.0f - Smooth(hi.x - soft, hi.x + soft, p.x)) *
           Smooth(lo.y - soft, lo.y + soft, p.y) * (1.0f - Smooth(hi.y - soft, hi.y + soft, p.y));
}

// The sky seen through the windows: bright near the horizon, bluer above.
glm::vec3 WindowSky(float height01) {
    return glm::mix(glm::vec3(3.4f, 3.3f, 3.0f), glm::vec3(1.5f, 2.0f, 2.9f),
                    std::clamp(height01, 0.0f, 1.0f));
}

// The room: x in [-6, 6], y in [-1.2, 3.8] (the table top at 0), z in [-6, 6].
glm::vec3 RoomRadiance(glm::vec3 d) {
    const glm::vec3 lo(-6.0f, -1.2f, -6.0f);
    const glm::vec3 hi(6.0f, 3.8f, 6.0f);
    float t = std::numeric_limits<float>::max();
    int axis = 0;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-6f)
            continue;
        float plane = d[a] > 0.0f ? hi[a] : lo[a];
        float ta = plane / d[a];
        if (ta > 0.0f && ta < t) {
            t = ta;
            axis = a;
        }
    }
    glm::vec3 p = d * t;
    const glm::vec3 wall(0.60f, 0.55f, 0.48f);
    if (axis == 1 && d.y < 0.0f) {
        // The table top and the floor beyond it: warm wood as bright as the lit floor plane,
        // so an upright metal surface mirrors the wood in front of it.
        float boards = 0.85f + 0.15f * Noise::Value(p.x * 0.3f, std::floor(p.z * 2.5f), 5u);
        float distance = glm::length(glm::vec2(p.x, p.z));
        return glm::mix(glm::vec3(0.62f, 0.38f, 0.20f), glm::vec3(0.22f, 0.13f, 0.07f),
                        Smooth(2.0f, 7.0f, distance)) *
               boards;
    }
    if (axis == 1) {
        // Ceiling with two light panels.
        glm::vec3 c = glm::vec3(0.55f, 0.54f, 0.52f) *
                      (0.6f + 0.4f * (1.0f - glm::length(glm::vec2(p.x, p.z)) / 8.5f));
        float panels = Rect({p.x, p.z}, {-1.6f, 1.6f}, {1.6f, 3.2f}, 0.05f) +
                       Rect({p.x, p.z}, {-1.6f, -3.2f}, {1.6f, -1.6f}, 0.05f);
        return c + glm::vec3(9.0f, 8.8f, 8.2f) * panels;
    }
    // Walls: darker toward the floor, a skirting board, lit from above.
    float shade = 0.55f + 0.45f * Smooth(-1.2f, 3.8f, p.y);
    glm::vec3 c = wall * shade;
    if (p.y < -0.9f)
        c = glm::vec3(0.30f, 0.28f, 0.26f);
    if (axis == 2 && d.z > 0.0f) {
        // The wide window, with a frame and glazing bars.
        float window = Rect({p.x, p.y}, {-3.2f, 0.0f}, {3.2f, 3.5f}, 0.02f);
        float bars =
            std::max(1.0f - Smooth(0.04f, 0.07f, std::abs(p.x)),
                     std::max(1.0f - Smooth(0.04f, 0.07f, std::abs(p.y - 1.9f)),
                              1.0f - Smooth(0.04f, 0.07f, std::abs(std::abs(p.x) - 1.6f))));
        glm::vec3 outside = WindowSky((p.y - 0.0f) / 3.5f);
        // Trees outside along the bottom of the view.
        float trees =
            1.0f - Smooth(0.5f, 0.9f, p.y - 0.6f * Noise::Fractal(p.x * 0.8f, 0.0f, 3, 9u));
        outside = glm::mix(outside, glm::vec3(0.35f, 0.45f, 0.25f), trees);
        glm::vec3 glass = glm::mix(outside, glm::vec3(0.9f, 0.88f, 0.85f) * 0.6f, bars);
        return glm::mix(c, glass, window);
    }
    if (axis == 0 && d.x < 0.0f) {
        float window = Rect({p.z, p.y}, {-2.0f, 0.4f}, {2.0f, 2.8f}, 0.02f);
        float bar = 1.0f - Smooth(0.04f, 0.07f, std::abs(p.z));
        glm::vec3 glass = glm::mix(WindowSky((p.y - 0.4f) / 2.4f) * 0.7f, glm::vec3(0.5f), bar);
        return glm::mix(c, glass, window);
    }
    if (axis == 0 && d.x > 0.0f) {
        // A dark cabinet with a lamp on it.
        float cabinet = Rect({p.z, p.y}, {-3.5f, -1.2f}, {0.5f, 1.3f}, 0.02f);
        float lamp = Rect({p.z, p.y}, {-2.2f, 1.6f}, {-1.2f, 2.4f}, 0.06f);
        return glm::mix(c, glm::vec3(0.06f, 0.035f, 0.02f), cabinet) +
               glm::vec3(6.0f, 4.8f, 3.2f) * lamp;
    }
    // The wall behind a viewer looking toward +z: a door, a picture and a tall window.
    float door = Rect({p.x, p.y}, {-4.6f, -1.2f}, {-3.4f, 2.2f}, 0.02f);
    float picture = Rect({p.x, p.y}, {-2.8f, 0.9f}, {-1.0f, 2.4f}, 0.02f);
    glm::vec3 art = glm::mix(glm::vec3(0.15f, 0.25f, 0.45f), glm::vec3(0.85f, 0.6f, 0.3f),
                             Smooth(1.0f, 2.4f, p.y));
    c = glm::mix(c, glm::vec3(0.25f, 0.16f, 0.09f), door);
    c = glm::mix(c, art, picture);
    float window = Rect({p.x, p.y}, {-0.4f, -0.2f}, {3.6f, 3.3f}, 0.02f);
    float bar = std::max(1.0f - Smooth(0.04f, 0.07f, std::abs(p.x - 1.6f)),
                         1.0f - Smooth(0.04f, 0.07f, std::abs(p.y - 1.5f)));
    glm::vec3 glass =
        glm::mix(WindowSky((p.y + 0.2f) / 3.5f) * 0.8f, glm::vec3(0.55f, 0.53f, 0.5f), bar);
    return glm::mix(c, glass, window);
}

}  // namespace

std::shared_ptr<Cubemap> EnvironmentGenerator::Room(int size) {
    return Cubemap::FromFunction(size, RoomRadiance);
}

std::shared_ptr<Cubemap> EnvironmentGenerator::Outdoor(int size, glm::vec3 sunDirection) {
    glm::vec3 sun = glm::dot(sunDirection, sunDirection) > 0.0f ? glm::normalize(sunDirection)
                                                                : glm::vec3(0, 1, 0);
    return Cubemap::FromFunction(size, [sun](glm::vec3 d) {
        glm::vec3 sky;
        if (d.y >= 0.0f) {
            sky = glm::mix(glm::vec3(1.6f, 1.7f, 1.8f), glm::vec3(0.35f, 0.6f, 1.3f),
                           std::pow(d.y, 0.5f));
            float clouds =
                Noise::Fractal(d.x / (d.y + 0.2f) * 2.0f, d.z / (d.y + 0.2f) * 2.0f, 4, 3u);
            sky = glm::mix(sky, glm::vec3(1.9f), Smooth(0.55f, 0.75f, clouds) * 0.7f);
        } else {
            sky = glm::mix(glm::vec3(0.35f, 0.33f, 0.28f), glm::vec3(0.12f, 0.15f, 0.08f),
                           std::pow(-d.y, 0.4f));
        }
        float cosine = glm::dot(d, sun);
        sky += glm::vec3(60.0f, 56.0f, 48.0f) * Smooth(0.9995f, 0.9998f, cosine);
        sky += glm::vec3(1.2f, 1.0f, 0.7f) * std::pow(std::max(cosine, 0.0f), 64.0f);
        return sky;
    });
}

}  // namespace engine::render
