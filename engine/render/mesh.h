#pragma once
// An indexed triangle mesh held on the CPU; a GPU backend uploads it on first use and again
// after each change.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/gpu_resource.h"
#include "engine/render/vertex.h"

namespace engine::render {

/// Axis-aligned box in the mesh's local space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

class Mesh : public GpuResource {
  public:
    Mesh() = default;
    /// Takes the vertices and the triangle list (three indices per triangle).
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

    /// Replaces all data. Indices out of range or a count not a multiple of three are logged
    /// and the bad triangles dropped.
    void Set(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    /// Like Set, but exchanges buffers with the caller: afterwards vertices and indices hold
    /// the mesh's previous data (with its capacity), so a mesh rebuilt every frame from
    /// reused buffers allocates nothing once they are large enough.
    void Swap(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);
    void Clear();
    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    bool IsEmpty() const { return indices.empty(); }
    /// Local bounds, kept up to date by Set.
    const Bounds& LocalBounds() const { return bounds; }

    /// Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    /// Tangents from the texture coordinates (per-triangle, accumulated and orthogonalised);
    /// vertices without usable coordinates get any vector perpendicular to their normal.
    void RecalculateTangents();

    /// A hint that the mesh changes every frame (trails, particles), so the backend streams it.
    void SetDynamic(bool isDynamic) { dynamic = isDynamic; }
    bool IsDynamic() const { return dynamic; }

  private:
    void UpdateBounds();
    void Validate();
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    Bounds bounds;
    bool dynamic = false;
};

}  // namespace engine::render
