#pragma once
// The GL copies of meshes, textures, cubemaps and render textures, keyed by resource id and
// refreshed when a resource's revision moves. Copies of destroyed resources are freed at the
// start of each frame.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "engine/render/cubemap.h"
#include "engine/render/gl_api.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace engine::render {

class GlProgram;

/// True when glRenderer (the GL_RENDERER string) names a driver that rasterises on the CPU:
/// Mesa's llvmpipe, softpipe and swrast, or the old OpenSWR. Their anisotropic filter walks
/// every texel of a pixel's footprint whatever the anisotropy limit, so a plane seen at a
/// grazing angle (the table from a low camera) costs seconds a frame; textures there are
/// filtered trilinearly only.
bool IsSoftwareRasterizer(std::string_view glRenderer);

struct GlMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    std::size_t vertexCapacity = 0;
    std::size_t indexCapacity = 0;
    std::uint64_t revision = 0;
};

struct GlTexture {
    GLuint texture = 0;
    std::uint64_t revision = 0;
    /// The storage allocated: a texture of another shape needs a fresh glTexImage.
    int width = 0;
    int height = 0;
    int layers = 0;
    TextureFormat format = TextureFormat::RGBA8;
};

struct GlCubemap {
    GLuint texture = 0;
    float maxLod = 0.0f;
    /// Irradiance coefficients divided by pi, so the shader's sum is the diffuse radiance.
    std::array<glm::vec3, 9> sh{};
    std::uint64_t revision = 0;
    /// A cube on its way up (GlResourceCache::Prepare): the next slice (0: none on its way),
    /// the source it is convolved from, and the revision being sent.
    int nextSlice = 0;
    GLuint source = 0;
    std::uint64_t pendingRevision = 0;
};

struct GlRenderTexture {
    GLuint framebuffer = 0;
    std::uint64_t revision = 0;
};

class GlResourceCache {
  public:
    /// prefilter: the program that convolves cube mips; fullscreenVao: an empty VAO.
    GlResourceCache(const GlProgram* prefilter, GLuint fullscreenVao);
    ~GlResourceCache();
    GlResourceCache(const GlResourceCache&) = delete;
    GlResourceCache& operator=(const GlResourceCache&) = delete;

    /// Frees the copies of resources destroyed since the last call.
    void CollectReleased();
    /// The mesh's buffers, uploaded or refreshed as needed.
    const GlMesh& Get(const Mesh& mesh);
    /// The texture object (allocated, not filled, for render targets).
    GLuint Get(const Texture& texture);
    /// The prefiltered cubemap with its irradiance terms.
    const GlCubemap& Get(const Cubemap& cubemap);
    /// Moves the cube's upload on by one slice (a face, the source's mips, or one prefiltered
    /// level); true once it is on the GPU whole (the call sent nothing). Get finishes a cube
    /// still on its way.
    bool Prepare(const Cubemap& cubemap);
    /// The framebuffer that draws into the render texture's colour.
    GLuint Get(const RenderTexture& target);

    /// Shared fallbacks for unset samplers: white and a flat normal.
    GLuint White() const { return white; }
    GLuint FlatNormal() const { return flatNormal; }
    /// White as a one-layer array, for unset sampler2DArray uniforms.
    GLuint WhiteArray() const { return whiteArray; }
    /// True when textures that ask for it get anisotropic filtering: the driver has it and
    /// does it in hardware.
    bool HasAnisotropy() const { return anisotropy; }
    /// Meshes, textures and cubemaps sent to the GPU so far (render targets not counted).
    std::uint64_t Uploads() const { return uploads; }
    /// Texture bytes sent so far (render targets not counted).
    std::uint64_t TextureBytesUploaded() const { return textureBytes; }

  private:
    void UploadMesh(const Mesh& mesh, GlMesh& gl);
    void UploadTexture(const Texture& texture, GlTexture& gl);
    bool UploadCubemapSlice(const Cubemap& cubemap, GlCubemap& gl);
    const GlProgram* prefilter;
    GLuint fullscreenVao;
    GLuint white = 0;
    GLuint whiteArray = 0;
    GLuint flatNormal = 0;
    bool anisotropy = false;
    std::uint64_t uploads = 0;
    std::uint64_t textureBytes = 0;
    std::unordered_map<std::uint64_t, GlMesh> meshes;
    std::unordered_map<std::uint64_t, GlTexture> textures;
    std::unordered_map<std::uint64_t, GlCubemap> cubemaps;
    std::unordered_map<std::uint64_t, GlRenderTexture> renderTextures;
};

}  // namespace engine::render
