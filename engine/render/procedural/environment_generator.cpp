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


// Where a ray from the middle of a box room meets its walls: the point and the axis of the
// wall (0 x, 1 y, 2 z).
struct WallHit {
    glm::vec3 p{0.0f};
    int axis = 0;
};

WallHit HitBox(glm::vec3 d, glm::vec3 lo, glm::vec3 hi) {
    float t = std::numeric_limits<float>::max();
    WallHit hit;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-6f)
            continue;
        const float plane = d[a] > 0.0f ? hi[a] : lo[a];
        const float ta = plane / d[a];
        if (ta > 0.0f && ta < t) {
            t = ta;
            hit.axis = a;
        }
    }
    hit.p = d * t;
    return hit;
}

// The same room at night: the ceiling panels off, one warm lamp on the cabinet and a
// reading lamp high on the wall, a dark blue window with a moon and a lit window across the
// street.
glm::vec3 NightRoomRadiance(glm::vec3 d) {
    const WallHit hit = HitBox(d, {-6.0f, -1.2f, -6.0f}, {6.0f, 3.8f, 6.0f});
    const glm::vec3 p = hit.p;
    // Walls lit from the lamps: brighter toward the cabinet (+x) and low down.
    const float lampGlow =
        std::exp(-glm::length(p - glm::vec3(5.5f, 2.0f, -1.7f)) * 0.35f) * 0.5f + 0.03f;
    glm::vec3 c = glm::vec3(0.60f, 0.50f, 0.38f) * lampGlow;
    if (hit.axis == 1 && d.y < 0.0f) {
        const float boards = 0.85f + 0.15f * Noise::Value(p.x * 0.3f, std::floor(p.z * 2.5f), 5u);
        return glm::vec3(0.20f, 0.11f, 0.05f) * boards * (lampGlow * 1.5f + 0.05f);
    }
    if (hit.axis == 1)
        return glm::vec3(0.06f, 0.05f, 0.04f) + glm::vec3(0.3f, 0.22f, 0.12f) * lampGlow;
    if (hit.axis == 2 && d.z > 0.0f) {
        const float window = Rect({p.x, p.y}, {-3.2f, 0.0f}, {3.2f, 3.5f}, 0.02f);
        glm::vec3 night = glm::mix(glm::vec3(0.008f, 0.012f, 0.03f), glm::vec3(0.002f, 0.004f, 0.015f),
                                   Smooth(0.0f, 3.5f, p.y));
        const float moon = 1.0f - Smooth(0.22f, 0.26f, glm::length(glm::vec2(p.x - 1.8f, p.y - 2.6f)));
        night += glm::vec3(2.4f, 2.3f, 2.0f) * moon;
        // Windows across the street, a few of them lit.
        const float row = std::floor(p.x * 1.5f);
        const float lit = Noise::Hash(std::int32_t(row), 3, 21u) > 0.6f ? 1.0f : 0.0f;
        const float pane = Rect({p.x * 1.5f - row, p.y}, {0.35f, 0.5f}, {0.6f, 0.75f}, 0.02f);
        night += glm::vec3(0.5f, 0.33f, 0.14f) * pane * lit;
        const float bars = std::max(1.0f - Smooth(0.04f, 0.07f, std::abs(p.x)),
                                    1.0f - Smooth(0.04f, 0.07f, std::abs(p.y - 1.9f)));
        return glm::mix(c, glm::mix(night, c * 0.6f, bars), window);
    }
    if (hit.axis == 0 && d.x > 0.0f) {
        const float cabinet = Rect({p.z, p.y}, {-3.5f, -1.2f}, {0.5f, 1.3f}, 0.02f);
        const float shade = Rect({p.z, p.y}, {-2.2f, 1.6f}, {-1.2f, 2.4f}, 0.06f);
        return glm::mix(c, glm::vec3(0.02f, 0.012f, 0.008f), cabinet) +
               glm::vec3(9.0f, 6.0f, 3.0f) * shade;
    }
    if (hit.axis == 2 && d.z < 0.0f) {
        const float lamp = 1.0f - Smooth(0.25f, 0.32f, glm::length(glm::vec2(p.x + 2.0f, p.y - 2.8f)));
        return c + glm::vec3(7.0f, 5.0f, 2.8f) * lamp;
    }
    return c;
}

// A garden terrace in the afternoon: an open sky with clouds and a low sun, a hedge and
// trees around the terrace, stone paving underfoot.
glm::vec3 TerraceRadiance(glm::vec3 d, glm::vec3 sun) {
    glm::vec3 sky;
    if (d.y >= 0.0f) {
        sky = glm::mix(glm::vec3(1.7f, 1.6f, 1.4f), glm::vec3(0.30f, 0.55f, 1.25f),
                       std::pow(d.y, 0.45f));
        const float clouds =
            Noise::Fractal(d.x / (d.y + 0.2f) * 2.0f, d.z / (d.y + 0.2f) * 2.0f, 4, 3u);
        sky = glm::mix(sky, glm::vec3(2.0f, 1.9f, 1.8f), Smooth(0.55f, 0.75f, clouds) * 0.7f);
        // The hedge and the trees: a green band above the horizon, taller in places.
        const float azimuth = std::atan2(d.x, d.z);
        const float treeLine = 0.08f + 0.18f * Noise::Fractal(azimuth * 3.0f, 0.0f, 4, 17u);
        const float leaves = 1.0f - Smooth(treeLine - 0.01f, treeLine + 0.01f, d.y);
        const float dapple = Noise::Fractal(azimuth * 40.0f, d.y * 40.0f, 3, 19u);
        sky = glm::mix(sky, glm::vec3(0.10f, 0.22f, 0.06f) * (0.6f + 0.8f * dapple), leaves);
    } else {
        // Paving: light sandstone flags with grass in the joints.
        const float t = 1.2f / std::max(-d.y, 0.02f);
        const glm::vec2 g(d.x * t, d.z * t);
        const float joint = std::max(1.0f - Smooth(0.02f, 0.05f, std::abs(g.x - std::round(g.x))),
                                     1.0f - Smooth(0.02f, 0.05f, std::abs(g.y - std::round(g.y))));
        glm::vec3 stone = glm::vec3(0.62f, 0.55f, 0.44f) *
                          (0.85f + 0.3f * Noise::Value(std::floor(g.x), std::floor(g.y), 23u));
        sky = glm::mix(stone, glm::vec3(0.12f, 0.22f, 0.07f), joint) *
              glm::mix(1.0f, 0.5f, Smooth(8.0f, 40.0f, glm::length(g)));
    }
    const float cosine = glm::dot(d, sun);
    sky += glm::vec3(60.0f, 52.0f, 40.0f) * Smooth(0.9995f, 0.9998f, cosine);
    sky += glm::vec3(1.4f, 1.0f, 0.6f) * std::pow(std::max(cosine, 0.0f), 48.0f);
    return sky;
}

// A photographer's studio: a seamless mid-grey sweep, a large softbox to the right and a
// strip light to the left, black flags and a dark ceiling grid.
glm::vec3 StudioRadiance(glm::vec3 d) {
    const WallHit hit = HitBox(d, {-8.0f, -1.2f, -8.0f}, {8.0f, 5.0f, 8.0f});
    const glm::vec3 p = hit.p;
    if (hit.axis == 1 && d.y > 0.0f) {
        const float grid = std::max(1.0f - Smooth(0.03f, 0.06f, std::abs(p.x - std::round(p.x * 0.5f) * 2.0f)),
                                    1.0f - Smooth(0.03f, 0.06f, std::abs(p.z - std::round(p.z * 0.5f) * 2.0f)));
        return glm::vec3(0.03f) + glm::vec3(0.08f) * grid;
    }
    if (hit.axis == 1)
        return glm::vec3(0.32f) * (0.6f + 0.4f * (1.0f - Smooth(2.0f, 10.0f, glm::length(glm::vec2(p.x, p.z)))));
    // The sweep: lighter in the middle, darker at the sides.
    glm::vec3 c = glm::vec3(0.36f, 0.36f, 0.37f) * (0.5f + 0.5f * Smooth(-1.2f, 2.5f, p.y));
    if (hit.axis == 0 && d.x > 0.0f) {
        const float softbox = Rect({p.z, p.y}, {-1.5f, 0.5f}, {2.5f, 4.0f}, 0.08f);
        c = glm::mix(c, glm::vec3(14.0f, 13.8f, 13.2f), softbox);
    }
    if (hit.axis == 0 && d.x < 0.0f) {
        const float strip = Rect({p.z, p.y}, {-0.4f, -0.5f}, {0.4f, 4.5f}, 0.05f);
        const float flag = Rect({p.z, p.y}, {1.5f, -1.2f}, {4.0f, 4.0f}, 0.05f);
        c = glm::mix(glm::mix(c, glm::vec3(0.01f), flag), glm::vec3(8.0f, 8.3f, 9.0f), strip);
    }
    if (hit.axis == 2 && d.z < 0.0f) {
        const float umbrella = 1.0f - Smooth(1.0f, 1.1f, glm::length(glm::vec2(p.x - 3.0f, p.y - 3.2f)));
        c = glm::mix(c, glm::vec3(5.0f, 4.9f, 4.7f), umbrella);
    }
    return c;
}

// An old library: shelves of books on every wall, green-shaded reading lamps, a dark
// coffered ceiling and a tall window at the end.
glm::vec3 LibraryRadiance(glm::vec3 d) {
    const WallHit hit = HitBox(d, {-5.0f, -1.2f, -7.0f}, {5.0f, 4.5f, 7.0f});
    const glm::vec3 p = hit.p;
    if (hit.axis == 1 && d.y > 0.0f) {
        const float coffer = std::max(1.0f - Smooth(0.08f, 0.12f, std::abs(p.x - std::round(p.x / 1.5f) * 1.5f)),
                                      1.0f - Smooth(0.08f, 0.12f, std::abs(p.z - std::round(p.z / 1.5f) * 1.5f)));
        return glm::mix(glm::vec3(0.10f, 0.06f, 0.035f), glm::vec3(0.22f, 0.14f, 0.07f), coffer);
    }
    if (hit.axis == 1) {
        // A deep red rug on dark boards.
        const float rug = Rect({p.x, p.z}, {-2.5f, -3.5f}, {2.5f, 3.5f}, 0.05f);
        return glm::mix(glm::vec3(0.12f, 0.07f, 0.035f), glm::vec3(0.22f, 0.04f, 0.04f), rug);
    }
    const float along = hit.axis == 0 ? p.z : p.x;
    if (hit.axis == 2 && d.z > 0.0f) {
        const float window = Rect({p.x, p.y}, {-1.2f, 0.3f}, {1.2f, 4.0f}, 0.02f);
        if (window > 0.0f) {
            const float bars = std::max(1.0f - Smooth(0.03f, 0.06f, std::abs(p.x)),
                                        1.0f - Smooth(0.03f, 0.06f, std::abs(std::fmod(p.y + 10.0f, 0.9f) - 0.45f)));
            // Daylight through one tall window: dim against the lamps' warm room.
            const glm::vec3 outside = WindowSky((p.y - 0.3f) / 3.7f) * 0.35f;
            return glm::mix(glm::vec3(0.12f, 0.07f, 0.04f), glm::mix(outside, glm::vec3(0.1f, 0.06f, 0.03f), bars), window);
        }
    }
    // Shelves: rows 0.45 high, books of random widths and colours.
    const float shelfY = (p.y + 1.2f) / 0.45f;
    const float row = std::floor(shelfY);
    const float inRow = shelfY - row;
    const float plank = 1.0f - Smooth(0.08f, 0.12f, inRow);
    const float bookPos = along * 9.0f + Noise::Hash(std::int32_t(row), hit.axis, 31u) * 7.0f;
    const std::int32_t book = std::int32_t(std::floor(bookPos));
    const float h = Noise::Hash(book, std::int32_t(row), 33u);
    const float height = 0.55f + 0.4f * Noise::Hash(book, std::int32_t(row), 35u);
    const glm::vec3 palette[5] = {{0.35f, 0.06f, 0.05f}, {0.06f, 0.16f, 0.10f}, {0.08f, 0.08f, 0.20f},
                                  {0.40f, 0.28f, 0.12f}, {0.15f, 0.10f, 0.07f}};
    glm::vec3 c = palette[std::min(4, int(h * 5.0f))] * (0.7f + 0.5f * Noise::Hash(book, 7, 37u));
    if (inRow > height)
        c = glm::vec3(0.03f, 0.02f, 0.01f);  // the dark back of the shelf above the books
    c = glm::mix(c, glm::vec3(0.25f, 0.14f, 0.07f), plank);
    // Reading lamps along the side walls, at desk height.
    if (hit.axis == 0) {
        const float lampZ = std::round(p.z / 3.5f) * 3.5f;
        const float lamp = Rect({p.z, p.y}, {lampZ - 0.35f, 0.35f}, {lampZ + 0.35f, 0.6f}, 0.04f);
        c = glm::mix(c, glm::vec3(0.1f, 0.5f, 0.2f), lamp);
        const float glow = std::exp(-glm::length(glm::vec2(p.z - lampZ, p.y - 0.2f)) * 2.5f);
        c += glm::vec3(3.0f, 2.2f, 1.1f) * glow;
    }
    const float warm = 0.45f + 0.55f * Smooth(-1.2f, 2.0f, p.y);
    return c * warm * 1.3f;
}

// A log cabin in the snow: honey-coloured log walls, a window onto a snowfield under a white
// sky, the glow of a fire in a stone hearth and a lamp hanging from the beams.
glm::vec3 CabinRadiance(glm::vec3 d) {
    const WallHit hit = HitBox(d, {-5.0f, -1.2f, -5.0f}, {5.0f, 3.5f, 5.0f});
    const glm::vec3 p = hit.p;
    if (hit.axis == 1 && d.y > 0.0f) {
        const float beam = 1.0f - Smooth(0.18f, 0.24f, std::abs(p.x - std::round(p.x / 2.0f) * 2.0f));
        const float lamp = 1.0f - Smooth(0.3f, 0.4f, glm::length(glm::vec2(p.x, p.z + 1.0f)));
        return glm::mix(glm::vec3(0.30f, 0.18f, 0.09f), glm::vec3(0.14f, 0.08f, 0.04f), beam) +
               glm::vec3(8.0f, 6.0f, 3.5f) * lamp;
    }
    if (hit.axis == 1) {
        const float boards = 0.8f + 0.2f * Noise::Value(p.x * 0.3f, std::floor(p.z * 2.0f), 41u);
        return glm::vec3(0.30f, 0.17f, 0.08f) * boards;
    }
    // Logs: round bands 0.35 high, shaded at their top and bottom, chinking between.
    const float logY = (p.y + 1.2f) / 0.35f;
    const float inLog = logY - std::floor(logY);
    const float round = std::sin(inLog * 3.14159265f);
    const float along = hit.axis == 0 ? p.z : p.x;
    const float grain = Noise::Fractal(along * 2.0f, std::floor(logY) * 5.0f, 3, 43u);
    glm::vec3 c = glm::vec3(0.55f, 0.33f, 0.15f) * (0.45f + 0.55f * round) * (0.85f + 0.3f * grain);
    c = glm::mix(glm::vec3(0.55f, 0.50f, 0.42f) * 0.6f, c, Smooth(0.05f, 0.12f, round));
    if (hit.axis == 2 && d.z > 0.0f) {
        const float window = Rect({p.x, p.y}, {-2.5f, 0.2f}, {2.5f, 2.8f}, 0.02f);
        // Snow-covered ground under a pale overcast sky, dark firs on the slope.
        glm::vec3 outside = p.y < 1.0f ? glm::vec3(1.7f, 1.75f, 1.9f) * (0.9f + 0.1f * Noise::Value(p.x * 3.0f, p.y * 3.0f, 45u))
                                       : glm::mix(glm::vec3(1.8f, 1.85f, 1.95f), glm::vec3(1.2f, 1.35f, 1.6f), Smooth(1.0f, 2.8f, p.y));
        const float firs = 1.0f - Smooth(0.0f, 0.05f, p.y - 1.0f - 0.9f * std::abs(std::fmod(std::abs(p.x) * 1.3f, 1.0f) - 0.5f) * Noise::Value(p.x * 0.7f, 1.0f, 47u) * 2.0f);
        outside = glm::mix(outside, glm::vec3(0.05f, 0.09f, 0.06f), firs * Smooth(0.9f, 1.05f, p.y));
        const float bars = std::max(1.0f - Smooth(0.04f, 0.07f, std::abs(p.x)),
                                    1.0f - Smooth(0.04f, 0.07f, std::abs(p.y - 1.5f)));
        c = glm::mix(c, glm::mix(outside, glm::vec3(0.85f, 0.85f, 0.82f) * 0.5f, bars), window);
    }
    if (hit.axis == 0 && d.x < 0.0f) {
        // The hearth: grey stones around a glowing fire.
        const float hearth = Rect({p.z, p.y}, {-1.6f, -1.2f}, {1.6f, 1.6f}, 0.03f);
        const float fire = Rect({p.z, p.y}, {-0.8f, -1.0f}, {0.8f, 0.0f}, 0.15f);
        const float stones = 0.6f + 0.4f * Noise::Value(p.z * 3.0f, p.y * 3.0f, 49u);
        c = glm::mix(c, glm::vec3(0.35f, 0.34f, 0.32f) * stones, hearth);
        c = glm::mix(c, glm::vec3(9.0f, 4.0f, 1.2f) * (0.7f + 0.3f * Noise::Value(p.z * 6.0f, p.y * 4.0f, 51u)), fire);
    }
    // Warm light on the walls from the fire and the lamp.
    return c * (0.7f + 0.3f * Smooth(-1.2f, 3.5f, p.y));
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

std::shared_ptr<Cubemap> EnvironmentGenerator::Make(std::string_view kind, int size,
                                                   glm::vec3 sunDirection) {
    glm::vec3 sun = glm::dot(sunDirection, sunDirection) > 0.0f ? glm::normalize(sunDirection)
                                                                : glm::vec3(0, 1, 0);
    if (kind == "night")
        return Cubemap::FromFunction(size, NightRoomRadiance);
    if (kind == "terrace")
        return Cubemap::FromFunction(size, [sun](glm::vec3 d) { return TerraceRadiance(d, sun); });
    if (kind == "studio")
        return Cubemap::FromFunction(size, StudioRadiance);
    if (kind == "library")
        return Cubemap::FromFunction(size, LibraryRadiance);
    if (kind == "cabin")
        return Cubemap::FromFunction(size, CabinRadiance);
    if (kind == "outdoor")
        return Outdoor(size, sun);
    return Room(size);
}

bool EnvironmentGenerator::Knows(std::string_view kind) {
    for (const char* known : KINDS) {
        if (kind == known)
            return true;
    }
    return false;
}

}  // namespace engine::render
