#pragma once
// A cube of six HDR faces: the sky and the source of image-based reflections. The backend
// prefilters its mip levels for rough surfaces; the CPU keeps the base level only.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/gpu_resource.h"

namespace engine::render {

class Cubemap : public GpuResource {
  public:
    /// Faces in GL order: +x, -x, +y, -y, +z, -z.
    static constexpr int FACE_COUNT = 6;

    /// A cube of size x size texels per face, filled by radiance(direction) (linear RGB, may
    /// exceed 1) evaluated at each texel's centre direction (unit length).
    static std::shared_ptr<Cubemap> FromFunction(
        int size, const std::function<glm::vec3(glm::vec3)>& radiance);
    /// The unit direction through the centre of texel (x, y) of face (rows top first), in the
    /// same convention the GPU samples with.
    static glm::vec3 TexelDirection(int face, int x, int y, int size);
    /// The face and texel coordinates [0, 1) that direction looks up.
    static int FaceOf(glm::vec3 direction, float& u, float& v);

    int Size() const { return size; }
    /// Linear RGB texels of one face, rows top first.
    const std::vector<glm::vec3>& Face(int face) const { return faces[face]; }
    /// Nearest-texel lookup on the CPU, for tests and tools.
    glm::vec3 Sample(glm::vec3 direction) const;
    /// The cosine-weighted irradiance as 9 spherical-harmonic coefficients (bands 0-2),
    /// already convolved, so irradiance(n) = sum c_i Y_i(n); computed once and kept.
    const std::array<glm::vec3, 9>& IrradianceSH() const;
    /// Evaluates the irradiance coefficients in direction normal (divide by pi for radiance).
    static glm::vec3 EvaluateSH(const std::array<glm::vec3, 9>& sh, glm::vec3 normal);

  private:
    int size = 0;
    std::array<std::vector<glm::vec3>, FACE_COUNT> faces;
    mutable bool hasSH = false;
    mutable std::array<glm::vec3, 9> sh{};
};

}  // namespace engine::render
