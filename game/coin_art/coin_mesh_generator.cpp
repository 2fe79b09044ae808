#include "game/coin_art/coin_mesh_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace game::coin_art {

using engine::render::FloatImage;
using engine::render::Mesh;
using engine::render::Vertex;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// One ring of the surface of revolution: a point of the profile (radius rho, height z) with
// its normal in the (rho, z) plane. Field rings also carry relief from a height map.
struct Ring {
    float rho;
    float z;
    glm::vec2 normal;  // (rho, z) components
    int field;         // +1 front field, -1 back field, 0 rim or edge
    bool reeded;
    // The edge band has rings of its own (on top of the rim's last ones) whose uv sits in a
    // flat corner of the atlas: the band joins the two halves, and interpolating between
    // them would smear the faces' maps across it.
    bool band = false;
};

float Clamped(float value, float low, float high, const char* name) {
    if (!(value >= low && value <= high)) {
        engine::core::LogWarning(std::string("CoinMeshGenerator: ") + name +
                                 " out of range, clamped");
        return std::isfinite(value) ? std::clamp(value, low, high) : low;
    }
    return value;
}

glm::vec2 SegmentNormal(glm::vec2 from, glm::vec2 to) {
    // Walking the profile from the front centre to the back centre, outward is (-dz, drho).
    glm::vec2 d = to - from;
    glm::vec2 n(-d.y, d.x);
    float length = glm::length(n);
    return length > 0.0f ? n / length : glm::vec2(0.0f, 1.0f);
}

}  // namespace

glm::vec2 CoinMeshGenerator::FaceUv(float x, float y, float radius, bool front) {
    float r = std::max(radius, 1e-6f);
    // From outside the front face the viewer's right is local -x; from outside the back, +x.
    float u = front ? 0.5f - x / (2.0f * r) : 0.5f + x / (2.0f * r);
    return {u, 0.5f - y / (2.0f * r)};
}

std::shared_ptr<Mesh> CoinMeshGenerator::Generate(const CoinMeshSettings& in,
                                                  const FloatImage* heads,
                                                  const FloatImage* tails) {
    CoinMeshSettings s = in;
    s.radius = Clamped(s.radius, 1e-4f, 1e4f, "radius");
    s.thickness = Clamped(s.thickness, 1e-5f, 1e4f, "thickness");
    s.rimWidth = Clamped(s.rimWidth, 0.0f, 0.5f, "rimWidth");
    s.rimHeight = Clamped(s.rimHeight, 0.0f, 0.4f, "rimHeight");
    s.reliefDepth = Clamped(s.reliefDepth, 0.0f, 0.4f, "reliefDepth");
    s.edgeRounding = Clamped(s.edgeRounding, 0.0f, 0.45f, "edgeRounding");
    s.rings = int(Clamped(float(s.rings), 2.0f, 512.0f, "rings"));
    s.segments = int(Clamped(float(s.segments), 8.0f, 4096.0f, "segments"));
    s.reeds = int(Clamped(float(s.reeds), 0.0f, 1000.0f, "reeds"));
    s.reedSections = int(Clamped(float(s.reedSections), 0.0f, 64.0f, "reedSections"));
    s.reedDepth = Clamped(s.reedDepth, 0.0f, 0.05f, "reedDepth");
    const CoinShape& shape = s.shape;
    const int letters = int(std::min<std::size_t>(s.edgeLettering.size(), 200));
    {
        // Each groove (and each letter) needs a few vertices around to have a shape at all,
        // and the corners of a polygon must fall on vertices.
        int need = std::max({s.segments, s.reeds * 4, letters * 12});
        int step = 1;
        if (s.reeds > 0 && letters == 0)
            step = s.reeds;
        if (shape.sides() > 0)
            step = std::lcm(step, shape.sides());
        if (step > 4096 || (need + step - 1) / step * step > 4096)
            step = std::max(1, shape.sides());
        s.segments = std::min(4096, (need + step - 1) / step * step);
    }

    const float r = s.radius;
    const float halfT = s.thickness * 0.5f;
    const float rimH = s.rimHeight * s.thickness;
    const float relief = s.reliefDepth * s.thickness;
    const float rounding = std::min(s.edgeRounding * s.thickness, r * 0.2f);
    // Wide enough that the rounding starts outside the rim's crest.
    const float w = std::max(s.rimWidth * r, rounding * 2.2f);
    const float rInner = r - w;
    const float zField = halfT - rimH;
    const float hole = std::clamp(s.holeRadius, 0.0f, 0.8f * (r * shape.Inscribed() - w));
    const bool holed = hole > 0.0f;

    // The front half of the profile, from the field's edge over the rim to the edge band.
    std::vector<glm::vec2> rim;
    rim.push_back({rInner, zField});
    if (rimH > 0.0f) {
        rim.push_back({rInner + 0.10f * w, zField + 0.55f * rimH});
        rim.push_back({rInner + 0.25f * w, zField + 0.90f * rimH});
        rim.push_back({rInner + 0.45f * w, halfT});
    }
    if (r - rounding > rim.back().x + 1e-6f) {
        rim.push_back({r - rounding, halfT});
    }
    for (int k = 1; k <= 3; ++k) {
        float a = PI * 0.5f * (1.0f - float(k) / 3.0f);
        rim.push_back(
            {r - rounding + rounding * std::cos(a), halfT - rounding + rounding * std::sin(a)});
    }

    // A groove deeper than the last step of the rounding would fold the surface over.
    const float beforeEdge = rim[rim.size() - 2].x;
    const float reedDepth = std::min(s.reedDepth * r, 0.8f * (r - beforeEdge));

    std::vector<Ring> rings;
    // Field rings run from the centre (or the hole's edge) to the rim's first ring, on which
    // the outermost lies exactly, which the strips rely on.
    auto fieldRho = [&](int k) {
        if (k == s.rings)
            return rInner;
        return hole + (rInner - hole) * float(k) / float(s.rings);
    };
    const int firstField = holed ? 0 : 1;
    if (holed) {
        // The hole's wall, from the back face up to the front one, facing the axis.
        rings.push_back({hole, -zField, {-1.0f, 0.0f}, 0, false});
        rings.push_back({hole, zField, {-1.0f, 0.0f}, 0, false});
    }
    for (int k = firstField; k <= s.rings; ++k) {
        rings.push_back({fieldRho(k), zField, {0.0f, 1.0f}, +1, false});
    }
    auto addRim = [&](bool front) {
        std::vector<glm::vec2> profile = rim;
        if (!front) {
            std::reverse(profile.begin(), profile.end());
            for (glm::vec2& p : profile) p.y = -p.y;
        }
        for (std::size_t i = 0; i < profile.size(); ++i) {
            // The field's edge is a crease: the rim's first ring has the wall's normal only.
            bool first = front ? i == 0 : false;
            bool last = front ? false : i + 1 == profile.size();
            glm::vec2 n;
            if (first) {
                n = SegmentNormal(profile[0], profile[1]);
            } else if (last) {
                n = SegmentNormal(profile[i - 1], profile[i]);
            } else if (i == 0 || i + 1 == profile.size()) {
                // Where the rounding meets the edge band the two share the band's normal.
                n = glm::vec2(1.0f, 0.0f);
            } else {
                n = glm::normalize(SegmentNormal(profile[i - 1], profile[i]) +
                                   SegmentNormal(profile[i], profile[i + 1]));
            }
            bool edge = front ? i + 1 == profile.size() : i == 0;
            bool patterned = s.reeds > 0 || letters > 0;
            if (edge && !front) {
                rings.push_back({profile[i].x, profile[i].y, n, 0, patterned, true});
            }
            rings.push_back({profile[i].x, profile[i].y, n, 0, edge && patterned});
            if (edge && front) {
                rings.push_back({profile[i].x, profile[i].y, n, 0, patterned, true});
            }
        }
    };
    addRim(true);
    addRim(false);
    for (int k = s.rings; k >= firstField; --k) {
        rings.push_back({fieldRho(k), -zField, {0.0f, -1.0f}, -1, false});
    }

    // The edge's pattern: how far into the groove depth each direction around is cut.
    const float sectionFade = 0.15f;
    auto edgeCut = [&](float theta) {
        float cut = 0.0f;
        if (s.reeds > 0) {
            float groove = 0.5f * (1.0f - std::cos(float(s.reeds) * theta));
            if (s.reedSections > 0) {
                // Milled sections alternate with smooth ones; the reeds fade at each end.
                float phase = std::fmod(theta / (2.0f * PI) * float(s.reedSections), 1.0f);
                phase = phase < 0.0f ? phase + 1.0f : phase;
                float window =
                    std::clamp(std::min(phase, 0.5f - phase) / (0.5f * sectionFade), 0.0f, 1.0f);
                groove *= phase < 0.5f ? window : 0.0f;
            }
            cut = letters > 0 ? 0.5f * groove : groove;
        }
        if (letters > 0) {
            // One slot per character over the whole edge; a mark fills the middle of its slot.
            float slot = std::fmod(theta / (2.0f * PI), 1.0f) * float(letters);
            slot = slot < 0.0f ? slot + float(letters) : slot;
            int index = std::min(letters - 1, int(slot));
            float within = slot - float(index);
            if (s.edgeLettering[std::size_t(index)] != ' ') {
                float mark = std::clamp(std::min(within - 0.2f, 0.8f - within) / 0.08f, 0.0f, 1.0f);
                cut = std::max(cut, mark);
            }
        }
        return cut;
    };

    const int n = s.segments;
    // A polygon's first corner points up the face (+y), as its faces are drawn.
    const float theta0 = shape.sides() > 0 ? CoinShape::firstCorner : 0.0f;
    struct Around {
        float c, sn, outline;
        glm::vec2 normal;
    };
    std::vector<Around> around(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        float theta = theta0 + 2.0f * PI * float(j) / float(n);
        around[std::size_t(j)] = {std::cos(theta), std::sin(theta), shape.Radius(theta),
                                  shape.Normal(theta)};
    }
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(rings.size() * std::size_t(n) + 2);
    auto fieldHeight = [&](const FloatImage* map, glm::vec2 uv, float rho, float rimAt) {
        if (map == nullptr || map->IsEmpty())
            return 0.0f;
        // Relief fades out just inside the rim (and the hole) so the field meets the rim's
        // crease cleanly.
        float fade = std::clamp((rimAt - rho) / (0.04f * r), 0.0f, 1.0f);
        if (holed)
            fade = std::min(fade, std::clamp((rho - hole) / (0.04f * r), 0.0f, 1.0f));
        return std::clamp(map->Sample(uv.x, uv.y), 0.0f, 1.0f) * fade;
    };

    auto addCenter = [&](bool front) {
        Vertex v;
        glm::vec2 uv = FaceUv(0.0f, 0.0f, r, front);
        float h = fieldHeight(front ? heads : tails, uv, 0.0f, rInner);
        v.position = {0.0f, 0.0f, front ? zField + relief * h : -(zField + relief * h)};
        v.normal = {0.0f, 0.0f, front ? 1.0f : -1.0f};
        v.uv = AtlasUv(uv, front);
        vertices.push_back(v);
    };
    if (!holed)
        addCenter(true);
    const std::uint32_t frontCenter = 0;
    const std::uint32_t firstRing = holed ? 0u : 1u;
    for (const Ring& ring : rings) {
        for (int j = 0; j < n; ++j) {
            const Around& a = around[std::size_t(j)];
            const float theta = theta0 + 2.0f * PI * float(j) / float(n);
            const glm::vec3 radial(a.c, a.sn, 0.0f);
            const glm::vec3 outward(a.normal, 0.0f);
            // The rim keeps its width all round: a ring's distance inside the outline is the
            // round profile's; the field stretches between the hole (or centre) and the rim.
            const float outlineR = r * a.outline;
            const float rimAt = outlineR - w;
            float rho;
            glm::vec3 normal;
            if (ring.field != 0) {
                rho = hole + (ring.rho - hole) * (rimAt - hole) / (rInner - hole);
                normal = {0.0f, 0.0f, ring.normal.y};
            } else if (ring.normal.x < 0.0f && ring.rho == hole) {
                rho = hole;
                normal = -radial;
            } else {
                rho = outlineR - (r - ring.rho);
                normal = glm::normalize(outward * ring.normal.x + glm::vec3(0, 0, ring.normal.y));
            }
            if (ring.reeded) {
                // Grooves and letters: the radius dips by the cut's share of the groove depth;
                // the normal follows the slope around the circumference.
                const float h = 2e-4f;
                float cut = edgeCut(theta);
                float slope = -reedDepth * (edgeCut(theta + h) - edgeCut(theta - h)) / (2.0f * h);
                rho = outlineR - reedDepth * cut;
                glm::vec3 tangential(-outward.y, outward.x, 0.0f);
                normal = glm::normalize(outward - tangential * (slope / std::max(rho, 1e-6f)));
            }
            Vertex v;
            float x = rho * a.c;
            float y = rho * a.sn;
            float z = ring.z;
            bool front = ring.field > 0 || (ring.field == 0 && ring.z >= 0.0f);
            glm::vec2 faceUv = FaceUv(x, y, r, front);
            v.uv = ring.band ? glm::vec2(0.002f, 0.002f) : AtlasUv(faceUv, front);
            if (ring.field != 0) {
                float hgt = fieldHeight(ring.field > 0 ? heads : tails, faceUv, rho, rimAt);
                z = ring.field > 0 ? zField + relief * hgt : -(zField + relief * hgt);
            }
            v.position = {x, y, z};
            v.normal = normal;
            vertices.push_back(v);
        }
    }
    if (!holed)
        addCenter(false);
    const auto backCenter = std::uint32_t(vertices.size() - 1);

    auto at = [n, firstRing](std::size_t ring, int j) {
        return std::uint32_t(firstRing + ring * std::size_t(n) + std::size_t(j % n));
    };
    if (!holed) {
        for (int j = 0; j < n; ++j) {
            indices.insert(indices.end(), {frontCenter, at(0, j), at(0, j + 1)});
        }
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        bool coincident = rings[i].rho == rings[i + 1].rho && rings[i].z == rings[i + 1].z;
        if (coincident) {
            continue;  // two copies of one ring (a crease, or the band's start) sit on each other
        }
        for (int j = 0; j < n; ++j) {
            std::uint32_t a = at(i, j);
            std::uint32_t b = at(i, j + 1);
            std::uint32_t c = at(i + 1, j);
            std::uint32_t d = at(i + 1, j + 1);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    // With a hole the profile is a loop: the back field's innermost ring lies on the wall's
    // first, so nothing more closes it; without one, the back centre's fan does.
    if (!holed) {
        const std::size_t lastRing = rings.size() - 1;
        for (int j = 0; j < n; ++j) {
            indices.insert(indices.end(), {at(lastRing, j), backCenter, at(lastRing, j + 1)});
        }
    }
    auto mesh = std::make_shared<Mesh>(std::move(vertices), std::move(indices));
    mesh->RecalculateTangents();
    return mesh;
}

}  // namespace game::coin_art
