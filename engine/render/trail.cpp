#include "engine/render/trail.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/glm.hpp>

namespace engine::render {

void Trail::Update(glm::vec3 position, float now) {
    float life = std::max(time, 1e-4f);
    while (!points.empty() && now - points.front().time > life) {
        points.pop_front();
    }
    if (!emitting) {
        return;
    }
    if (points.size() >= 2 &&
        glm::distance(points[points.size() - 2].position, position) < minVertexDistance) {
        // Too close to the previous point to add one: the head follows the object.
        points.back() = {position, now};
        return;
    }
    points.push_back({position, now});
}

void Trail::BuildMesh(Mesh& mesh, glm::vec3 cameraPosition, float now) const {
    mesh.SetDynamic(true);
    if (points.size() < 2) {
        mesh.Clear();
        return;
    }
    float life = std::max(time, 1e-4f);
    // Distance of each point from the head along the ribbon, for the two end fades.
    std::vector<float> fromHead(points.size(), 0.0f);
    for (std::size_t i = points.size() - 1; i > 0; --i)
        fromHead[i - 1] = fromHead[i] + glm::distance(points[i].position, points[i - 1].position);
    const float length = fromHead.front();
    auto endFade = [&](float d) {
        float fade = 1.0f;
        if (headFadeLength > 0.0f)
            fade *= glm::smoothstep(0.0f, headFadeLength, d);
        if (tailFadeShare > 0.0f)
            fade *= length > 0.0f ? glm::smoothstep(0.0f, tailFadeShare, 1.0f - d / length) : 0.0f;
        return fade;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(points.size() * 2);
    indices.reserve((points.size() - 1) * 6);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        glm::vec3 along = points[std::min(i + 1, points.size() - 1)].position -
                          points[i == 0 ? 0 : i - 1].position;
        glm::vec3 toCamera = cameraPosition - p.position;
        glm::vec3 side = glm::cross(along, toCamera);
        float length = glm::length(side);
        side = length > 1e-9f ? side / length : glm::vec3(1.0f, 0.0f, 0.0f);
        float f = std::clamp((now - p.time) / life, 0.0f, 1.0f);
        float width = startWidth + (endWidth - startWidth) * f;
        glm::vec4 color = startColor + (endColor - startColor) * f;
        color.a *= endFade(fromHead[i]);
        for (int s = 0; s < 2; ++s) {
            Vertex v;
            v.position = p.position + side * (width * (s == 0 ? -0.5f : 0.5f));
            v.normal = toCamera == glm::vec3(0.0f) ? glm::vec3(0, 1, 0) : glm::normalize(toCamera);
            v.uv = {f, float(s)};
            v.color = color;
            vertices.push_back(v);
        }
        if (i > 0) {
            auto a = std::uint32_t((i - 1) * 2);
            indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    mesh.Set(std::move(vertices), std::move(indices));
}

}  // namespace engine::render
