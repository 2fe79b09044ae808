#include "engine/render/mesh_primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/glm.hpp>

namespace engine::render {

namespace {

// A square in the xz plane facing +y; outward by the engine's winding rule
// (cross(b − a, c − a) points out).
std::shared_ptr<Mesh> SquareXZ(float size, float uvRepeat) {
    float h = size * 0.5f;
    std::vector<Vertex> vertices(4);
    glm::vec3 corners[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = corners[i];
        vertices[i].normal = {0, 1, 0};
        vertices[i].uv = uvs[i] * uvRepeat;
        vertices[i].tangent = {1, 0, 0, 1};
    }
    auto mesh =
        std::make_shared<Mesh>(std::move(vertices), std::vector<std::uint32_t>{0, 3, 2, 0, 2, 1});
    mesh->RecalculateTangents();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::Plane(float size, float uvRepeat) {
    return SquareXZ(size, uvRepeat);
}

std::shared_ptr<Mesh> MeshPrimitives::Quad() {
    return SquareXZ(1.0f, 1.0f);
}

std::shared_ptr<Mesh> MeshPrimitives::Box(glm::vec3 size) {
    glm::vec3 h = size * 0.5f;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Each face: its normal n and two in-plane axes u, v = cross(u, n), so that the
    // corner order (−u−v, −u+v, +u+v, +u−v) winds outward.
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(u, n);
        auto base = std::uint32_t(vertices.size());
        const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const glm::vec2& c : corners) {
            Vertex vertex;
            vertex.position = (n + u * c.x + v * c.y) * h;
            vertex.normal = n;
            vertex.uv = c * 0.5f + 0.5f;
            vertices.push_back(vertex);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<Mesh>(std::move(vertices), std::move(indices));
    mesh->RecalculateTangents();
    return mesh;
}

std::shared_ptr<Mesh> MeshPrimitives::Sphere(float radius, int rings, int segments) {
    rings = std::max(rings, 3);
    segments = std::max(segments, 3);
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    constexpr float pi = std::numbers::pi_v<float>;
    for (int r = 0; r <= rings; ++r) {
        float theta = pi * float(r) / float(rings);  // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * pi * float(s) / float(segments);
            glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                        std::sin(theta) * std::sin(phi));
            Vertex vertex;
            vertex.position = n * radius;
            vertex.normal = n;
            vertex.uv = {float(s) / float(segments), float(r) / float(rings)};
            vertices.push_back(vertex);
        }
    }
    const auto row = std::uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = std::uint32_t(r) * row + std::uint32_t(s);
            std::uint32_t b = a + row;
            // Going down a ring and around with increasing phi: (a, a+1, b) winds outward. At
            // the poles one of the two triangles has no area and is left out.
            if (r > 0)
                indices.insert(indices.end(), {a, a + 1, b});
            if (r + 1 < rings)
                indices.insert(indices.end(), {a + 1, b + 1, b});
        }
    }
    auto mesh = std::make_shared<Mesh>(std::move(vertices), std::move(indices));
    mesh->RecalculateTangents();
    return mesh;
}

}  // namespace engine::render
