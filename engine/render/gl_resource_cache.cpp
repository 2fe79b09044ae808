/*
 * Keeps GL copies of meshes, textures, cubemaps and render textures in maps keyed by resource id,
 * making each on first request and sending it again once its revision has moved. A Get finds the
 * entry, compares revisions, uploads a stale copy and returns the GL side. Cubemaps travel in
 * slices: Prepare sends one per call, Get sends whatever is left. A render texture takes its
 * colour through the texture path and adds a framebuffer. CollectReleased frees entries by id and
 * the destructor frees the rest, with the GL context current throughout.
 */
#include "engine/render/gl_resource_cache.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/vertex.h"

namespace engine::render {

namespace {

// The layout of Vertex as the mesh vertex stage reads it: one row per attribute, its
// location (the shaders' layout(location = n)), float components and offset.
struct VertexAttribute {
    GLuint location;
    GLint components;
    std::size_t offset;
};
// clang-format off
constexpr VertexAttribute VERTEX_ATTRIBUTES[] = {
    {0, 3, offsetof(Vertex, position)},
    {1, 3, offsetof(Vertex, normal)},
    {2, 2, offsetof(Vertex, uv)},
    {3, 4, offsetof(Vertex, tangent)},
    {4, 4, offsetof(Vertex, color)},
};
// clang-format on

// A field added to Vertex needs its row here (and an input in the vertex stage).
constexpr std::size_t AttributeBytes() {
    // Adds up to 3 + 3 + 2 + 4 + 4 = 16 floats, or 64 bytes. The static_assert below then fails
    // for a field without a row, and also for padding inside Vertex.
    std::size_t bytes = 0;
    for (const VertexAttribute& attribute : VERTEX_ATTRIBUTES)
        bytes += std::size_t(attribute.components) * sizeof(float);
    return bytes;
}
static_assert(AttributeBytes() == sizeof(Vertex),
              "every Vertex field has a row in VERTEX_ATTRIBUTES");

// Uploads bind on a unit no program samples from, so a texture first met in the middle of
// binding a material's samplers cannot replace one bound a moment before.
constexpr GLenum UPLOAD_UNIT = GL_TEXTURE0 + 15;

// The filters must be set here: GL's default minifying filter reads mipmaps, and with only level 0
// present the texture would be incomplete. The caller owns the returned name.
GLuint MakeSolid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(UPLOAD_UNIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::uint8_t pixel[4] = {r, g, b, a};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

}  // namespace

// Lowercases the name and looks for known software drivers anywhere in it, so "llvmpipe (LLVM
// ...)" matches. The space in "swr " keeps that short entry from matching longer words that begin
// with the same letters.
bool IsSoftwareRasterizer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view name :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr "}) {
        if (lower.find(name) != std::string::npos)
            return true;
    }
    return false;
}

// Borrows the program and the vertex array: the destructor deletes neither, so both must stay
// alive while cubemaps are uploaded. A null program is accepted and skips the convolution of the
// rougher cube levels.
GlResourceCache::GlResourceCache(const GlProgram* prefilterProgram, GLuint vao)
    : prefilter(prefilterProgram), fullscreenVao(vao) {
    white = MakeSolid(255, 255, 255, 255);
    // With the usual 2c - 1 decoding, 128 / 255 gives about 0.004 and 255 gives 1, so this is a
    // normal pointing straight along +z.
    flatNormal = MakeSolid(128, 128, 255, 255);
    glGenTextures(1, &whiteArray);
    glActiveTexture(UPLOAD_UNIT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, whiteArray);
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 whitePixel);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const bool extension = GlHasExtension("GL_EXT_texture_filter_anisotropic") ||
                           GlHasExtension("GL_ARB_texture_filter_anisotropic");
    const GLubyte* name = glGetString(GL_RENDERER);
    const std::string renderer = name ? reinterpret_cast<const char*>(name) : "";
    anisotropy = extension && !IsSoftwareRasterizer(renderer);
    if (extension && !anisotropy) {
        core::LogInfo("GlRenderer: anisotropic filtering off on the software rasterizer " +
                      renderer);
    }
}

// Render textures lose only their framebuffer here: their colour texture was made by Get(const
// Texture&) and goes with the textures map.
GlResourceCache::~GlResourceCache() {
    for (auto& [id, mesh] : meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
    for (auto& [id, texture] : textures) glDeleteTextures(1, &texture.texture);
    for (auto& [id, cube] : cubemaps) {
        glDeleteTextures(1, &cube.texture);
        glDeleteTextures(1, &cube.source);  // 0 (ignored) unless one was on its way
    }
    for (auto& [id, target] : renderTextures) glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &flatNormal);
    glDeleteTextures(1, &whiteArray);
}

// Each id is looked up in one map after another and the search stops at the first hit, so ids must
// be unique across all four kinds of resource. An id that was never uploaded here matches nothing
// and is skipped.
void GlResourceCache::CollectReleased() {
    for (std::uint64_t id : GpuResource::TakeReleased()) {
        if (auto mesh = meshes.find(id); mesh != meshes.end()) {
            glDeleteVertexArrays(1, &mesh->second.vao);
            glDeleteBuffers(1, &mesh->second.vbo);
            glDeleteBuffers(1, &mesh->second.ibo);
            meshes.erase(mesh);
        } else if (auto texture = textures.find(id); texture != textures.end()) {
            glDeleteTextures(1, &texture->second.texture);
            textures.erase(texture);
        } else if (auto cube = cubemaps.find(id); cube != cubemaps.end()) {
            glDeleteTextures(1, &cube->second.texture);
            glDeleteTextures(1, &cube->second.source);
            cubemaps.erase(cube);
        } else if (auto target = renderTextures.find(id); target != renderTextures.end()) {
            glDeleteFramebuffers(1, &target->second.framebuffer);
            renderTextures.erase(target);
        }
    }
}

const GlMesh& GlResourceCache::Get(const Mesh& mesh) {
    GlMesh& gl = meshes[mesh.Id()];
    if (gl.vao == 0 || gl.revision != mesh.Revision()) {
        UploadMesh(mesh, gl);
    }
    return gl;
}

void GlResourceCache::UploadMesh(const Mesh& mesh, GlMesh& gl) {
    ++uploads;
    bool first = gl.vao == 0;
    if (first) {
        glGenVertexArrays(1, &gl.vao);
        glGenBuffers(1, &gl.vbo);
        glGenBuffers(1, &gl.ibo);
    }
    // The vertex array has to be bound before the index buffer, because it records the
    // GL_ELEMENT_ARRAY_BUFFER binding as part of its own state.
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    const auto& vertices = mesh.Vertices();
    const auto& indices = mesh.Indices();
    GLenum usage = mesh.IsDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // Streamed meshes reuse their buffers while they fit, so a trail costs no allocation.
    if (mesh.IsDynamic() && vertices.size() <= gl.vertexCapacity && !first) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(Vertex)),
                        vertices.data());
    } else {
        // Dynamic meshes get twice what they need now, and at least 64 vertices: 100 vertices
        // reserve 200, later sizes up to 200 reuse that, and 201 reserve 402. Static meshes get
        // their exact size.
        std::size_t capacity =
            mesh.IsDynamic() ? std::max<std::size_t>(vertices.size() * 2, 64) : vertices.size();
        // Allocated without data because the capacity can exceed the vertex count; passing
        // vertices.data() with the larger size would read past its end.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity * sizeof(Vertex)), nullptr, usage);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(Vertex)),
                        vertices.data());
        gl.vertexCapacity = capacity;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
    if (mesh.IsDynamic() && indices.size() <= gl.indexCapacity && !first) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                        GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data());
    } else {
        std::size_t capacity =
            mesh.IsDynamic() ? std::max<std::size_t>(indices.size() * 2, 96) : indices.size();
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(capacity * sizeof(std::uint32_t)), nullptr,
                     usage);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                        GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data());
        gl.indexCapacity = capacity;
    }
    // Needed once only: each attribute pointer remembers gl.vbo, and glBufferData replaces that
    // buffer's storage without changing its name.
    if (first) {
        for (const VertexAttribute& attribute : VERTEX_ATTRIBUTES) {
            glEnableVertexAttribArray(attribute.location);
            glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE,
                                  GLsizei(sizeof(Vertex)),
                                  reinterpret_cast<void*>(attribute.offset));
        }
    }
    glBindVertexArray(0);
    gl.indexCount = GLsizei(indices.size());
    gl.revision = mesh.Revision();
}

GLuint GlResourceCache::Get(const Texture& texture) {
    GlTexture& gl = textures[texture.Id()];
    if (gl.texture == 0 || gl.revision != texture.Revision()) {
        UploadTexture(texture, gl);
    }
    return gl.texture;
}

void GlResourceCache::UploadTexture(const Texture& texture, GlTexture& gl) {
    if (!texture.IsRenderTarget())
        ++uploads;
    const bool fresh = gl.texture == 0;
    if (fresh) {
        glGenTextures(1, &gl.texture);
    }
    const GLenum target = texture.IsArray() ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    glActiveTexture(UPLOAD_UNIT);
    glBindTexture(target, gl.texture);
    GLenum internal = GL_RGBA8;
    GLenum layout = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    if (texture.Format() == TextureFormat::SRGBA8)
        internal = GL_SRGB8_ALPHA8;
    if (texture.Format() == TextureFormat::R8) {
        internal = GL_R8;
        layout = GL_RED;
    }
    if (texture.Format() == TextureFormat::RGBA16F) {
        internal = GL_RGBA16F;
        type = GL_HALF_FLOAT;
    }
    bool mipmaps = texture.filter == TextureFilter::TRILINEAR && !texture.IsRenderTarget();
    // A sub-image upload writes into existing storage, so size, layer count and format must all
    // match what was last allocated.
    const bool sameStorage = !fresh && gl.width == texture.Width() &&
                             gl.height == texture.Height() &&
                             gl.layers == texture.LayerCount() && gl.format == texture.Format();
    // Rows are packed tightly. With GL's default alignment of 4, a 5 pixel wide R8 image would be
    // read as 8 bytes a row instead of 5.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (texture.IsRenderTarget()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), texture.Width(), texture.Height(), 0,
                     GL_RGBA, type, nullptr);
    } else if (sameStorage && gl.revision >= texture.DirtyBase()) {
        // The copy held everything up to the band's start: send the written rows alone (a
        // glyph added to an atlas costs its rows, not the whole page).
        const DirtyRows& dirty = texture.Dirty();
        if (!dirty.IsEmpty()) {
            const std::size_t rowBytes =
                std::size_t(texture.Width()) * std::size_t(texture.BytesPerPixel());
            const std::size_t layerBytes = rowBytes * std::size_t(texture.Height());
            const std::uint8_t* pixels = texture.Pixels().data();
            // bottom is exclusive while lastLayer is inclusive, hence the + 1 below. With top 10
            // and bottom 26, one layer of a 512 wide R8 page counts 16 * 512 = 8192 bytes.
            const GLsizei rows = dirty.bottom - dirty.top;
            textureBytes += std::uint64_t(rows) * rowBytes *
                            std::uint64_t(dirty.lastLayer - dirty.firstLayer + 1);
            for (int layer = dirty.firstLayer; layer <= dirty.lastLayer; ++layer) {
                // Skips whole layers, then rows: for 64x64 RGBA8, layer 2 and top 8 start at 2 *
                // 16384 + 8 * 256 = 34816. Rows go at full width, so no row length needs setting.
                const std::uint8_t* start =
                    pixels + std::size_t(layer) * layerBytes + std::size_t(dirty.top) * rowBytes;
                if (texture.IsArray()) {
                    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, dirty.top, layer,
                                    texture.Width(), rows, 1, layout, GL_UNSIGNED_BYTE, start);
                } else {
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirty.top, texture.Width(), rows,
                                    layout, GL_UNSIGNED_BYTE, start);
                }
            }
        }
    } else if (texture.IsArray()) {
        textureBytes += texture.Pixels().size();
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GLint(internal), texture.Width(), texture.Height(),
                     texture.LayerCount(), 0, layout, GL_UNSIGNED_BYTE, texture.Pixels().data());
    } else {
        textureBytes += texture.Pixels().size();
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), texture.Width(), texture.Height(), 0,
                     layout, GL_UNSIGNED_BYTE, texture.Pixels().data());
    }
    if (!texture.IsRenderTarget())
        texture.MarkUploaded();
    gl.width = texture.Width();
    gl.height = texture.Height();
    gl.layers = texture.LayerCount();
    gl.format = texture.Format();
    // Must follow the level 0 upload, and runs after a partial one too, since the smaller levels
    // were derived from the old rows.
    if (mipmaps) {
        glGenerateMipmap(target);
    }
    // Filter, wrap and anisotropy are applied only during an upload, so a change to those fields
    // takes effect once the revision moves.
    GLint minFilter = texture.filter == TextureFilter::NEAREST    ? GL_NEAREST
                      : texture.filter == TextureFilter::BILINEAR ? GL_LINEAR
                                                                  : GL_LINEAR_MIPMAP_LINEAR;
    // A mipmap filter on a texture without mipmaps makes it incomplete. A trilinear render target
    // is such a case and gets plain linear.
    if (!mipmaps && minFilter == GL_LINEAR_MIPMAP_LINEAR)
        minFilter = GL_LINEAR;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER,
                    texture.filter == TextureFilter::NEAREST ? GL_NEAREST : GL_LINEAR);
    GLint wrap = texture.wrap == TextureWrap::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (anisotropy && mipmaps && texture.anisotropy > 1.0f) {
        GLfloat largest = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        std::min(largest, texture.anisotropy));
    }
    gl.revision = texture.Revision();
}

const GlCubemap& GlResourceCache::Get(const Cubemap& cubemap) {
    GlCubemap& gl = cubemaps[cubemap.Id()];
    // A cube not (fully) sent yet is sent whole now: it is about to be drawn.
    while (!UploadCubemapSlice(cubemap, gl)) {
    }
    return gl;
}

// Sends at most one slice and returns true once the cube is complete, so the work can be spread by
// calling it once a frame.
bool GlResourceCache::Prepare(const Cubemap& cubemap) {
    return UploadCubemapSlice(cubemap, cubemaps[cubemap.Id()]);
}

namespace {

// Below 4x4 a face holds too little to be worth a level; the last level is roughness 1.
int CubeLevels(int size) {
    // A size of 256 has log2 = 8, so 9 levels down to 1x1; dropping two leaves 7, the last being
    // 4x4. Sizes below 8 keep just level 0.
    const int levels = int(std::floor(std::log2(float(size)))) + 1;
    return std::max(1, levels - 2);
}

// Sends one face's texels, widened to RGBA, as level 0 of the bound cube's face.
void SendFace(const Cubemap& cubemap, int face, int size, std::vector<float>& rgba) {
    const auto& texels = cubemap.Face(face);
    for (std::size_t i = 0; i < texels.size() && i * 4 + 3 < rgba.size(); ++i) {
        rgba[i * 4] = texels[i].r;
        rgba[i * 4 + 1] = texels[i].g;
        rgba[i * 4 + 2] = texels[i].b;
        rgba[i * 4 + 3] = 1.0f;
    }
    // rgba must hold size * size * 4 floats, which is what the driver reads. A face without texels
    // still gets storage, with undefined contents, as a complete cube needs all six faces.
    glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA16F, size, size, 0,
                 GL_RGBA, GL_FLOAT, texels.empty() ? nullptr : rgba.data());
}

void CubeSampling(GLint minFilter) {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

}  // namespace

// The slices of a cube, so no frame sends a whole one: each face into the source (which keeps
// a full mip chain so the convolution can read wide lobes cheaply) and into level 0 of the
// cube drawn, the source's mips, then each rougher level convolved from the source.
bool GlResourceCache::UploadCubemapSlice(const Cubemap& cubemap, GlCubemap& gl) {
    // nextSlice 0 means no transfer is under way. The last slice records the revision, and both
    // tests must hold before the cube is taken as ready.
    const bool current = gl.texture != 0 && gl.revision == cubemap.Revision();
    if (current && gl.nextSlice == 0)
        return true;
    if (!current && gl.nextSlice != 0 && gl.pendingRevision != cubemap.Revision()) {
        // Changed while on its way: start again.
        glDeleteTextures(1, &gl.source);
        gl.source = 0;
        gl.nextSlice = 0;
    }
    const int size = std::max(1, cubemap.Size());
    const int usedLevels = CubeLevels(size);
    // Advanced before the work, so each call does the next step. For size 256, slice 0 makes the
    // names, 1 to 6 send the faces, 7 builds the source's mips and 8 to 13 render levels 1 to 6.
    const int slice = gl.nextSlice++;
    glActiveTexture(UPLOAD_UNIT);
    if (slice == 0) {
        ++uploads;
        gl.pendingRevision = cubemap.Revision();
        glGenTextures(1, &gl.source);
        if (gl.texture == 0)
            glGenTextures(1, &gl.texture);
        return false;
    }
    if (slice <= Cubemap::FACE_COUNT) {
        const int face = slice - 1;
        std::vector<float> rgba(std::size_t(size) * size * 4);
        glBindTexture(GL_TEXTURE_CUBE_MAP, gl.source);
        SendFace(cubemap, face, size, rgba);
        glBindTexture(GL_TEXTURE_CUBE_MAP, gl.texture);
        SendFace(cubemap, face, size, rgba);
        for (int level = 1; level < usedLevels; ++level) {
            const int levelSize = std::max(1, size >> level);
            glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGBA16F,
                         levelSize, levelSize, 0, GL_RGBA, GL_FLOAT, nullptr);
        }
        return false;
    }
    const int prefilterSlices = prefilter != nullptr ? usedLevels - 1 : 0;
    if (slice == Cubemap::FACE_COUNT + 1) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, gl.source);
        CubeSampling(GL_LINEAR_MIPMAP_LINEAR);
        // Waits for all six faces, as glGenerateMipmap needs a cube whose base level is complete.
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        glBindTexture(GL_TEXTURE_CUBE_MAP, gl.texture);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
        // The chain can stop short of 1x1, so without this limit GL would expect the missing
        // levels and treat the cube as incomplete.
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, usedLevels - 1);
        CubeSampling(GL_LINEAR_MIPMAP_LINEAR);
        if (prefilterSlices > 0)
            return false;
    } else {
        const int level = slice - (Cubemap::FACE_COUNT + 1);
        const int levelSize = std::max(1, size >> level);
        // Seven levels give 1/6 for level 1 and 1 for level 6. usedLevels is at least 2 here,
        // since a single level finishes in the branch above, so the division is never by zero.
        const float roughness = float(level) / float(usedLevels - 1);
        GLint previousFramebuffer = 0;
        GLint viewport[4];
        // Get can run this while a frame is being drawn, so the framebuffer binding and viewport
        // are saved and put back. The depth test, blending, culling and program stay as set here,
        // and later draws must set their own.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(prefilter->Handle());
        // The source goes to the unit the program samples, not UPLOAD_UNIT; a negative unit
        // becomes 0.
        glActiveTexture(GL_TEXTURE0 + std::max(0, prefilter->EngineSamplerUnit("uSource")));
        glBindTexture(GL_TEXTURE_CUBE_MAP, gl.source);
        glUniform1f(prefilter->Location("uSourceSize"), float(size));
        glBindVertexArray(fullscreenVao);
        glUniform1f(prefilter->Location("uRoughness"), roughness);
        glViewport(0, 0, levelSize, levelSize);
        for (int face = 0; face < Cubemap::FACE_COUNT; ++face) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                   GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), gl.texture,
                                   level);
            glUniform1i(prefilter->Location("uFace"), face);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
        glDeleteFramebuffers(1, &framebuffer);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        if (level < prefilterSlices)
            return false;
    }
    glDeleteTextures(1, &gl.source);
    gl.source = 0;
    gl.nextSlice = 0;
    // The inverse of the roughness above: roughness r sits at level r * maxLod, so 0.5 with 7
    // levels is level 3.
    gl.maxLod = float(usedLevels - 1);
    const auto& sh = cubemap.IrradianceSH();
    for (int i = 0; i < 9; ++i) {
        // Stores irradiance over pi, the light a white diffuse surface sends back: constant
        // radiance 1 has irradiance pi and comes out as 1.
        gl.sh[i] = sh[i] / std::numbers::pi_v<float>;
    }
    gl.revision = cubemap.Revision();
    return true;
}

GLuint GlResourceCache::Get(const RenderTexture& target) {
    GlRenderTexture& gl = renderTextures[target.Id()];
    // Fetched on each call, before the revision test, so the colour texture has its storage by the
    // time it is attached.
    GLuint color = Get(*target.Color());
    if (gl.framebuffer == 0 || gl.revision != target.Revision()) {
        if (gl.framebuffer == 0) {
            glGenFramebuffers(1, &gl.framebuffer);
        }
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        // Failure is only logged: the handle is still returned and the revision recorded, so the
        // message comes once per revision.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            core::LogError("GlRenderer: a render texture's framebuffer is incomplete");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        gl.revision = target.Revision();
    }
    return gl.framebuffer;
}

}  // namespace engine::render
