/*
 * Takes in triangle data, removes triangles that cannot be drawn, and derives bounds, normals and
 * tangents from the rest. Set and Swap both end in Validate, which leaves whole triangles with
 * in-range indices; the Recalculate methods index without checks and depend on that. Normals must
 * be current before RecalculateTangents, which builds on them. Validate, Clear and the Recalculate
 * methods end in Touch, so a backend sees a new revision.
 */
#include "engine/render/mesh.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace engine::render {

Mesh::Mesh(std::vector<Vertex> newVertices, std::vector<std::uint32_t> newIndices) {
    Set(std::move(newVertices), std::move(newIndices));
}

void Mesh::Set(std::vector<Vertex> newVertices, std::vector<std::uint32_t> newIndices) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    Validate();
}

// The caller's vectors receive the mesh's previous contents, so their storage can be reused for
// the next rebuild.
void Mesh::Swap(std::vector<Vertex>& newVertices, std::vector<std::uint32_t>& newIndices) {
    vertices.swap(newVertices);
    indices.swap(newIndices);
    Validate();
}

// Drops the triangles Set and Swap cannot draw, then refreshes the bounds and the revision.
void Mesh::Validate() {
    if (indices.size() % 3 != 0) {
        core::LogWarning("Mesh: index count " + std::to_string(indices.size()) +
                         " is not a multiple of 3; the last triangle is dropped");
        indices.resize(indices.size() - indices.size() % 3);
    }
    // Valid triangles move down over dropped ones in place: if the second of three is bad, the
    // third is copied to index 3 and kept ends at 6. kept never passes t, so no unread index is
    // overwritten.
    std::size_t kept = 0;
    std::size_t dropped = 0;
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        if (indices[t] < vertices.size() && indices[t + 1] < vertices.size() &&
            indices[t + 2] < vertices.size()) {
            indices[kept] = indices[t];
            indices[kept + 1] = indices[t + 1];
            indices[kept + 2] = indices[t + 2];
            kept += 3;
        } else {
            ++dropped;
        }
    }
    if (dropped > 0) {
        core::LogWarning("Mesh: " + std::to_string(dropped) +
                         " triangles index past the vertices and are dropped");
        indices.resize(kept);
    }
    UpdateBounds();
    Touch();
}

void Mesh::Clear() {
    vertices.clear();
    indices.clear();
    bounds = Bounds{};
    Touch();
}

void Mesh::UpdateBounds() {
    if (vertices.empty()) {
        bounds = Bounds{};
        return;
    }
    // Starts from a real vertex, so the box takes in the origin only if the mesh reaches it.
    bounds.min = bounds.max = vertices.front().position;
    for (const Vertex& v : vertices) {
        bounds.min = glm::min(bounds.min, v.position);
        bounds.max = glm::max(bounds.max, v.position);
    }
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sums(vertices.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const glm::vec3& a = vertices[indices[t]].position;
        const glm::vec3& b = vertices[indices[t + 1]].position;
        const glm::vec3& c = vertices[indices[t + 2]].position;
        // The cross product's length is twice the area, so larger triangles weigh more.
        glm::vec3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) {
            sums[indices[t + k]] += n;
        }
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        float length = glm::length(sums[i]);
        // A vertex with no triangle, or only zero-area ones, has no direction to normalise and
        // gets +Z instead of a division by zero.
        vertices[i].normal = length > 1e-20f ? sums[i] / length : glm::vec3(0.0f, 0.0f, 1.0f);
    }
    Touch();
}

void Mesh::RecalculateTangents() {
    std::vector<glm::vec3> tan(vertices.size(), glm::vec3(0.0f));
    std::vector<glm::vec3> bit(vertices.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const Vertex& a = vertices[indices[t]];
        const Vertex& b = vertices[indices[t + 1]];
        const Vertex& c = vertices[indices[t + 2]];
        glm::vec3 e1 = b.position - a.position;
        glm::vec3 e2 = c.position - a.position;
        glm::vec2 d1 = b.uv - a.uv;
        glm::vec2 d2 = c.uv - a.uv;
        float det = d1.x * d2.y - d2.x * d1.y;
        // The uv edges span no area, so the tangent directions are undefined and the triangle adds
        // nothing.
        if (std::abs(det) < 1e-20f) {
            continue;
        }
        float r = 1.0f / det;
        // Solves e1 = d1.x·T + d1.y·B and e2 = d2.x·T + d2.y·B for T and B; with d1 = (1, 0) and
        // d2 = (0, 1) they are simply e1 and e2.
        glm::vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
        glm::vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
        for (int k = 0; k < 3; ++k) {
            tan[indices[t + k]] += sdir;
            bit[indices[t + k]] += tdir;
        }
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        glm::vec3 n = vertices[i].normal;
        // Removes the part along the normal, which assumes n has unit length.
        glm::vec3 t = tan[i] - n * glm::dot(n, tan[i]);
        if (glm::dot(t, t) < 1e-20f) {
            // No usable uv gradient here: any perpendicular keeps the normal map harmless.
            glm::vec3 axis = std::abs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            t = glm::cross(axis, n);
        }
        t = glm::normalize(t);
        // w records mirrored uvs: with n = +Z and t = +X the cross product is +Y, so a summed
        // bitangent along -Y gives -1.
        float w = glm::dot(glm::cross(n, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        vertices[i].tangent = glm::vec4(t, w);
    }
    Touch();
}

}  // namespace engine::render
