#include "engine/render/gl_renderer.h"

// [SECTION] targets: the HDR scene target, the display-ready target and the temporary pool
// [SECTION] creation
// [SECTION] drawing the items and the sky
// [SECTION] screen effects: motion and depth, depth of field, motion blur, bloom
// [SECTION] tonemap, blur and presenting
// [SECTION] the screen overlay
// [SECTION] read-back

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <unordered_map>
#include <unordered_set>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/blur_plan.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_resource_cache.h"
#include "engine/render/gl_shader_library.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

namespace engine::render {

namespace {

// [SECTION] targets: the HDR scene target, the display-ready target and the temporary pool

struct GlTarget {
    GLuint framebuffer = 0;
    GLuint colorTexture = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    glm::ivec2 size{0, 0};
};

void Destroy(GlTarget& target) {
    if (target.framebuffer)
        glDeleteFramebuffers(1, &target.framebuffer);
    if (target.colorTexture)
        glDeleteTextures(1, &target.colorTexture);
    if (target.colorBuffer)
        glDeleteRenderbuffers(1, &target.colorBuffer);
    if (target.depthBuffer)
        glDeleteRenderbuffers(1, &target.depthBuffer);
    target = GlTarget{};
}

// A colour texture (or a multisampled colour buffer) with an optional depth buffer.
GlTarget MakeTarget(glm::ivec2 size, GLenum colorFormat, int samples, bool depth) {
    GlTarget target;
    target.size = size;
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    if (samples > 1) {
        glGenRenderbuffers(1, &target.colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, target.colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  target.colorBuffer);
    } else {
        glGenTextures(1, &target.colorTexture);
        glBindTexture(GL_TEXTURE_2D, target.colorTexture);
        GLenum type = colorFormat == GL_RGBA16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(colorFormat), size.x, size.y, 0, GL_RGBA, type,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               target.colorTexture, 0);
    }
    if (depth) {
        glGenRenderbuffers(1, &target.depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
        // Depth with stencil: materials mark and keep off one another through it.
        if (samples > 1) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x,
                                             size.y);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  target.depthBuffer);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        core::LogError("GlRenderer: an internal framebuffer is incomplete");
    }
    return target;
}

// Temporaries of the screen effects (HDR) and of the blur (display-ready), handed out and
// returned within one frame.
class TargetPool {
  public:
    ~TargetPool() {
        for (Entry& entry : entries) Destroy(entry.target);
    }
    const GlTarget& Acquire(glm::ivec2 size, GLenum format = GL_RGBA8) {
        for (Entry& entry : entries) {
            if (!entry.inUse && entry.target.size == size && entry.format == format) {
                entry.inUse = true;
                return entry.target;
            }
        }
        entries.push_back({MakeTarget(size, format, 1, false), format, true});
        return entries.back().target;
    }
    void Release(const GlTarget& target) {
        for (Entry& entry : entries) {
            if (entry.target.framebuffer == target.framebuffer)
                entry.inUse = false;
        }
    }
    /// Drops temporaries of other sizes (after a resize) so they do not pile up; the effects'
    /// smaller copies are made again at the new size.
    void Trim(glm::ivec2 keep) {
        std::erase_if(entries, [keep](Entry& entry) {
            if (entry.inUse || entry.target.size == keep)
                return false;
            Destroy(entry.target);
            return true;
        });
    }

  private:
    struct Entry {
        GlTarget target;
        GLenum format = GL_RGBA8;
        bool inUse = false;
    };
    // A deque keeps the references Acquire hands out valid while the pool grows.
    std::deque<Entry> entries;
};

struct DrawState {
    const GlProgram* program = nullptr;
    const Material* material = nullptr;
    BlendMode blend = BlendMode::OPAQUE;
    CullMode cull = CullMode::BACK;
    bool depthOffset = false;
    bool depthWrite = true;
    std::uint8_t stencilMark = 0;
    std::uint8_t stencilHide = 0;
};

// Leaves the stencil as a frame starts and ends: no test, every bit writable (for a clear).
void ResetStencil() {
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
}

}  // namespace

struct GlRenderer::Impl {
    GlRendererSettings settings;
    bool es = false;
    std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs;
    GlProgram* standard = nullptr;
    GLuint fullscreenVao = 0;
    std::unique_ptr<GlResourceCache> cache;
    GlTarget sceneMsaa;
    GlTarget sceneResolved;
    GlTarget display;
    // Motion and depth of the scene's opaque items, for motion blur and depth of field.
    GlTarget motion;
    TargetPool pool;
    glm::ivec2 targetSize{0, 0};
    int samples = 1;
    RenderStats stats;
    GLuint lastOutput = 0;
    glm::ivec2 lastOutputSize{0, 0};
    bool hasFrame = false;
    std::shared_ptr<Cubemap> gradientCube;
    glm::vec3 gradientKey[3]{};
    std::unordered_set<std::string> unknownShaders;
    std::vector<std::size_t> order;
    std::vector<float> depths;
    bool reportedGlError = false;

    // Per-frame values every program reads.
    glm::mat4 viewProj{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
    glm::vec3 lightColor{1.0f};
    const GlCubemap* environment = nullptr;
    float environmentIntensity = 1.0f;
    std::unordered_map<const GlProgram*, std::uint64_t> programFrame;

    GlProgram* Program(const std::string& name) {
        auto found = programs.find(name);
        return found == programs.end() ? nullptr : found->second.get();
    }
    void EnsureTargets(glm::ivec2 size);
    const GlCubemap& EnvironmentCube(const Environment& environment);
    void DrawItems(const RenderFrame& frame, bool transparent);
    void DrawItem(const RenderItem& item, DrawState& state);
    void ApplyMaterialUniforms(const GlProgram& program, const Material& material);
    void DrawOverlay(const RenderFrame& frame, GLuint framebuffer, glm::ivec2 size);
    void ApplyState(const Material& material, DrawState& state);
    void DrawSky(const RenderFrame& frame, const glm::mat4& view, const glm::mat4& projection);
    void Fullscreen(const GlProgram& program, GLuint source, glm::ivec2 sourceSize,
                    GLuint framebuffer, glm::ivec2 size);
    void Blur(const BlurSettings& blur, const GlTarget& source, GLuint destination,
              glm::ivec2 size);
    void BindSampler(const GlProgram& program, const char* name, GLuint texture);
    void PostPass(const GlProgram& program, GLuint source, glm::ivec2 sourceSize,
                  const GlTarget& to);
    void DrawMotion(const RenderFrame& frame, const glm::mat4& projection, glm::ivec2 size);
    GLuint DepthOfField(const DepthOfFieldSettings& dof, GLuint source, glm::ivec2 size,
                        std::vector<const GlTarget*>& held);
    GLuint MotionBlur(const MotionBlurSettings& blur, GLuint source, glm::ivec2 size,
                      std::vector<const GlTarget*>& held);
    GLuint Bloom(const BloomSettings& bloom, float exposure, GLuint source, glm::ivec2 size,
                 std::vector<const GlTarget*>& held);
    glm::mat4 previousViewProj{1.0f};
    std::vector<const GlTarget*> held;
};

// [SECTION] creation

GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    if (impl) {
        impl->cache.reset();
        Destroy(impl->sceneMsaa);
        Destroy(impl->sceneResolved);
        Destroy(impl->display);
        Destroy(impl->motion);
        if (impl->fullscreenVao)
            glDeleteVertexArrays(1, &impl->fullscreenVao);
    }
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const GlRendererSettings& settings) {
    if (GlVersion() < 30) {
        core::LogError("GlRenderer: no current OpenGL 3.3 or GLES 3.0 context");
        return nullptr;
    }
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    Impl& impl = *renderer->impl;
    impl.settings = settings;
    impl.es = !GlIsDesktop();
    for (const ShaderSource& source : GlShaderLibrary::All()) {
        std::unique_ptr<GlProgram> program = GlProgram::Create(source, impl.es);
        if (!program) {
            return nullptr;
        }
        impl.programs.emplace(source.name, std::move(program));
    }
    impl.standard = impl.Program("Standard");
    glGenVertexArrays(1, &impl.fullscreenVao);
    impl.cache =
        std::make_unique<GlResourceCache>(impl.Program("Hidden/Prefilter"), impl.fullscreenVao);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    impl.samples = std::clamp(settings.msaaSamples, 1, std::max(1, int(maxSamples)));
    if (!impl.es) {
        // Filtering across cube faces; GLES 3.0 always does this.
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    }
    core::LogInfo("GlRenderer: ready (" + std::string(impl.es ? "GLES" : "GL") + ", " +
                  std::to_string(impl.samples) + "x multisampling)");
    return renderer;
}

void GlRenderer::Impl::EnsureTargets(glm::ivec2 size) {
    if (size == targetSize && sceneResolved.framebuffer != 0) {
        return;
    }
    Destroy(sceneMsaa);
    Destroy(sceneResolved);
    Destroy(display);
    Destroy(motion);
    if (samples > 1) {
        sceneMsaa = MakeTarget(size, GL_RGBA16F, samples, true);
        sceneResolved = MakeTarget(size, GL_RGBA16F, 1, false);
    } else {
        sceneResolved = MakeTarget(size, GL_RGBA16F, 1, true);
    }
    display = MakeTarget(size, GL_RGBA8, 1, false);
    pool.Trim(size);
    targetSize = size;
}

const GlCubemap& GlRenderer::Impl::EnvironmentCube(const Environment& env) {
    if (env.reflection)
        return cache->Get(*env.reflection);
    if (env.sky)
        return cache->Get(*env.sky);
    // No cubemap: the gradient sky's own colours light the scene, made into a small cube.
    glm::vec3 key[3] = {env.skyTopColor, env.skyHorizonColor, env.skyBottomColor};
    if (!gradientCube || !std::equal(key, key + 3, gradientKey)) {
        std::copy(key, key + 3, gradientKey);
        gradientCube = Cubemap::FromFunction(32, [key](glm::vec3 d) {
            return d.y >= 0.0f ? glm::mix(key[1], key[0], std::pow(d.y, 0.6f))
                               : glm::mix(key[1], key[2], std::pow(-d.y, 0.4f));
        });
    }
    return cache->Get(*gradientCube);
}

// [SECTION] drawing the items and the sky

void GlRenderer::Impl::ApplyState(const Material& material, DrawState& state) {
    if (material.blend != state.blend) {
        state.blend = material.blend;
        switch (material.blend) {
            case BlendMode::OPAQUE:
                glDisable(GL_BLEND);
                break;
            case BlendMode::ALPHA:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::ADDITIVE:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case BlendMode::DARKEN:
                glEnable(GL_BLEND);
                glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
                break;
        }
    }
    bool depthWrite = material.blend == BlendMode::OPAQUE;
    if (depthWrite != state.depthWrite) {
        state.depthWrite = depthWrite;
        glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    }
    if (material.cull != state.cull) {
        state.cull = material.cull;
        if (material.cull == CullMode::NONE)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    }
    if (material.stencilMark != state.stencilMark || material.stencilHide != state.stencilHide) {
        state.stencilMark = material.stencilMark;
        state.stencilHide = material.stencilHide;
        const GLuint mark = material.stencilMark;
        const GLuint hide = material.stencilHide;
        if (mark == 0 && hide == 0) {
            ResetStencil();
        } else {
            // Passes where none of the hiding bits are set, and writes the marking bits
            // wherever a fragment is drawn (depth test passed).
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(hide ? GL_EQUAL : GL_ALWAYS, GLint(mark & ~hide), hide);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glStencilMask(mark);
        }
    }
    if (material.depthOffset != state.depthOffset) {
        state.depthOffset = material.depthOffset;
        if (material.depthOffset) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.0f, -4.0f);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }
}

void GlRenderer::Impl::ApplyMaterialUniforms(const GlProgram& program, const Material& material) {
    for (const GlMaterialUniform& uniform : program.MaterialUniforms()) {
        switch (uniform.type) {
            case GL_FLOAT:
                glUniform1f(uniform.location,
                            material.GetFloat(uniform.propertyId, uniform.defaultFloat));
                break;
            case GL_FLOAT_VEC4: {
                glm::vec4 value = material.GetColor(uniform.propertyId, uniform.defaultVector);
                glUniform4fv(uniform.location, 1, glm::value_ptr(value));
                break;
            }
            case GL_FLOAT_MAT4: {
                glm::mat4 value = material.GetMatrix(uniform.propertyId);
                glUniformMatrix4fv(uniform.location, 1, GL_FALSE, glm::value_ptr(value));
                break;
            }
            case GL_SAMPLER_2D: {
                std::shared_ptr<Texture> texture = material.GetTexture(uniform.propertyId);
                GLuint handle =
                    texture && !texture->IsArray()
                        ? cache->Get(*texture)
                        : (uniform.defaultTexture == 1 ? cache->FlatNormal() : cache->White());
                glActiveTexture(GLenum(GL_TEXTURE0 + uniform.unit));
                glBindTexture(GL_TEXTURE_2D, handle);
                break;
            }
            case GL_SAMPLER_2D_ARRAY: {
                std::shared_ptr<Texture> texture = material.GetTexture(uniform.propertyId);
                // A plain 2D texture cannot stand in for an array: the white layer does.
                GLuint handle = texture && texture->IsArray() ? cache->Get(*texture)
                                                              : cache->WhiteArray();
                glActiveTexture(GLenum(GL_TEXTURE0 + uniform.unit));
                glBindTexture(GL_TEXTURE_2D_ARRAY, handle);
                break;
            }
            default:
                break;
        }
    }
}

void GlRenderer::Impl::DrawItem(const RenderItem& item, DrawState& state) {
    const Material& material = *item.material;
    GlProgram* program = Program(material.ShaderName());
    if (program == nullptr || material.ShaderName().starts_with("Hidden/")) {
        if (unknownShaders.insert(material.ShaderName()).second) {
            core::LogWarning("GlRenderer: no shader \"" + material.ShaderName() +
                             "\", drawing with Standard");
        }
        program = standard;
    }
    if (program != state.program) {
        state.program = program;
        state.material = nullptr;
        glUseProgram(program->Handle());
        // Frame-wide uniforms are set once per program per frame.
        std::uint64_t& stamp = programFrame[program];
        if (stamp != stats.frames) {
            stamp = stats.frames;
            glUniformMatrix4fv(program->uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            if (program->uCameraPos >= 0)
                glUniform3fv(program->uCameraPos, 1, glm::value_ptr(cameraPosition));
            if (program->uLightDir >= 0)
                glUniform3fv(program->uLightDir, 1, glm::value_ptr(lightDirection));
            if (program->uLightColor >= 0)
                glUniform3fv(program->uLightColor, 1, glm::value_ptr(lightColor));
            if (program->uEnvMaxLod >= 0)
                glUniform1f(program->uEnvMaxLod, environment->maxLod);
            if (program->uEnvIntensity >= 0)
                glUniform1f(program->uEnvIntensity, environmentIntensity);
            if (program->uSH >= 0)
                glUniform3fv(program->uSH, 9, glm::value_ptr(environment->sh[0]));
        }
        int unit = program->EngineSamplerUnit("uEnvMap");
        if (unit >= 0) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_CUBE_MAP, environment->texture);
        }
    }
    ApplyState(material, state);
    if (state.material != &material) {
        state.material = &material;
        ApplyMaterialUniforms(*program, material);
    }
    glUniformMatrix4fv(program->uModel, 1, GL_FALSE, glm::value_ptr(item.transform));
    if (program->uNormalMatrix >= 0) {
        glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.transform));
        glUniformMatrix3fv(program->uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    }
    const GlMesh& mesh = cache->Get(*item.mesh);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += std::uint64_t(mesh.indexCount / 3);
}

void GlRenderer::Impl::DrawItems(const RenderFrame& frame, bool transparent) {
    const glm::vec3 forward = frame.camera.Forward();
    order.clear();
    for (std::size_t i = 0; i < frame.items.size(); ++i) {
        const RenderItem& item = frame.items[i];
        if (item.mesh == nullptr || item.material == nullptr || item.mesh->IsEmpty()) {
            continue;
        }
        bool isTransparent =
            item.material->renderQueue >= 2500 || item.material->blend != BlendMode::OPAQUE;
        if (isTransparent == transparent) {
            order.push_back(i);
        }
    }
    if (transparent) {
        // Back to front by the depth of each item's origin, queue first.
        depths.resize(frame.items.size());
        for (std::size_t i : order) {
            glm::vec3 origin(frame.items[i].transform[3]);
            depths[i] = glm::dot(origin - frame.camera.position, forward);
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            int qa = frame.items[a].material->renderQueue;
            int qb = frame.items[b].material->renderQueue;
            return qa != qb ? qa < qb : depths[a] > depths[b];
        });
    } else {
        // Fewer program and material switches; queue order is kept.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const Material* ma = frame.items[a].material;
            const Material* mb = frame.items[b].material;
            if (ma->renderQueue != mb->renderQueue)
                return ma->renderQueue < mb->renderQueue;
            if (ma->ShaderName() != mb->ShaderName())
                return ma->ShaderName() < mb->ShaderName();
            return ma < mb;
        });
    }
    DrawState state;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    ResetStencil();
    for (std::size_t i : order) {
        DrawItem(frame.items[i], state);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    ResetStencil();
}

void GlRenderer::Impl::DrawSky(const RenderFrame& frame, const glm::mat4& view,
                               const glm::mat4& projection) {
    const GlProgram& sky = *Program("Hidden/Sky");
    glUseProgram(sky.Handle());
    glm::mat4 inverse = glm::inverse(projection * view);
    glUniformMatrix4fv(sky.Location("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky.Location("uCameraPos"), 1, glm::value_ptr(frame.camera.position));
    const Environment& env = frame.environment;
    glUniform1f(sky.Location("uHasSky"), env.sky ? 1.0f : 0.0f);
    glUniform1f(sky.Location("uSkyIntensity"), env.skyIntensity);
    glUniform3fv(sky.Location("uSkyTop"), 1, glm::value_ptr(env.skyTopColor));
    glUniform3fv(sky.Location("uSkyHorizon"), 1, glm::value_ptr(env.skyHorizonColor));
    glUniform3fv(sky.Location("uSkyBottom"), 1, glm::value_ptr(env.skyBottomColor));
    int unit = sky.EngineSamplerUnit("uSky");
    if (unit >= 0) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_CUBE_MAP,
                      env.sky ? cache->Get(*env.sky).texture : environment->texture);
    }
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(fullscreenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// [SECTION] screen effects: motion and depth, depth of field, motion blur, bloom

void GlRenderer::Impl::BindSampler(const GlProgram& program, const char* name, GLuint texture) {
    const int unit = program.EngineSamplerUnit(name);
    if (unit < 0)
        return;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlRenderer::Impl::PostPass(const GlProgram& program, GLuint source, glm::ivec2 sourceSize,
                                const GlTarget& to) {
    Fullscreen(program, source, sourceSize, to.framebuffer, to.size);
    ++stats.postPasses;
    stats.postPixels += std::uint64_t(to.size.x) * std::uint64_t(to.size.y);
}

void GlRenderer::Impl::DrawMotion(const RenderFrame& frame, const glm::mat4& projection,
                                  glm::ivec2 size) {
    if (motion.framebuffer == 0)
        motion = MakeTarget(size, GL_RGBA16F, 1, true);
    const float shutter = frame.post.motionBlur.enabled
                              ? std::clamp(frame.post.motionBlur.shutter, 0.0f, 4.0f)
                              : 0.0f;
    glBindFramebuffer(GL_FRAMEBUFFER, motion.framebuffer);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.0f, 0.0f, frame.camera.farClip, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const GlProgram& program = *Program("Hidden/Motion");
    glUseProgram(program.Handle());
    glUniformMatrix4fv(program.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(program.Location("uPrevViewProj"), 1, GL_FALSE,
                       glm::value_ptr(previousViewProj));
    glUniform1f(program.Location("uShutter"), shutter);
    const GLint previousModel = program.Location("uPrevModel");
    CullMode cull = CullMode::BACK;
    glEnable(GL_CULL_FACE);
    for (const RenderItem& item : frame.items) {
        if (item.mesh == nullptr || item.material == nullptr || item.mesh->IsEmpty())
            continue;
        if (item.material->renderQueue >= 2500 || item.material->blend != BlendMode::OPAQUE)
            continue;
        if (item.material->cull != cull) {
            cull = item.material->cull;
            if (cull == CullMode::NONE)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
        }
        glUniformMatrix4fv(program.uModel, 1, GL_FALSE, glm::value_ptr(item.transform));
        glUniformMatrix4fv(previousModel, 1, GL_FALSE,
                           glm::value_ptr(item.hasPrevious ? item.previousTransform
                                                           : item.transform));
        const GlMesh& mesh = cache->Get(*item.mesh);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.motionDraws;
    }
    // What no item covers is the sky, moved by the camera's turning alone.
    const GlProgram& sky = *Program("Hidden/MotionSky");
    glUseProgram(sky.Handle());
    const glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(sky.Location("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniformMatrix4fv(sky.Location("uPrevViewProj"), 1, GL_FALSE,
                       glm::value_ptr(previousViewProj));
    glUniform1f(sky.Location("uShutter"), shutter);
    glUniform1f(sky.Location("uFar"), frame.camera.farClip);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(fullscreenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.motionDraws;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    (void)projection;
}

GLuint GlRenderer::Impl::DepthOfField(const DepthOfFieldSettings& dof, GLuint source,
                                      glm::ivec2 size, std::vector<const GlTarget*>& out) {
    const GlTarget& to = pool.Acquire(size, GL_RGBA16F);
    out.push_back(&to);
    const GlProgram& program = *Program("Hidden/DepthOfField");
    glUseProgram(program.Handle());
    BindSampler(program, "uMotion", motion.colorTexture);
    glUniform1f(program.Location("uFocus"), std::max(1e-3f, dof.focusDistance));
    glUniform1f(program.Location("uRange"), std::max(0.0f, dof.focusRange));
    glUniform1f(program.Location("uStrength"), std::max(0.0f, dof.strength));
    const float radius = std::clamp(dof.maxRadius, 0.0f, 0.1f);
    const float aspect = float(size.x) / float(std::max(1, size.y));
    glUniform2f(program.Location("uRadius"), radius / aspect, radius);
    glUniform1i(program.Location("uTaps"), std::clamp(dof.taps, 1, 48));
    PostPass(program, source, size, to);
    return to.colorTexture;
}

GLuint GlRenderer::Impl::MotionBlur(const MotionBlurSettings& blur, GLuint source,
                                    glm::ivec2 size, std::vector<const GlTarget*>& out) {
    constexpr int TILE = 8;
    const glm::ivec2 tileSize = glm::max((size + TILE - 1) / TILE, glm::ivec2(1));
    const GlTarget& tiles = pool.Acquire(tileSize, GL_RGBA16F);
    out.push_back(&tiles);
    const GlProgram& tileMax = *Program("Hidden/TileMax");
    // Tiles are read texel by texel; a linear filter would blend a coin's motion away.
    PostPass(tileMax, motion.colorTexture, size, tiles);
    const GlTarget& to = pool.Acquire(size, GL_RGBA16F);
    out.push_back(&to);
    const GlProgram& program = *Program("Hidden/MotionBlur");
    glUseProgram(program.Handle());
    BindSampler(program, "uMotion", motion.colorTexture);
    BindSampler(program, "uTiles", tiles.colorTexture);
    glUniform1i(program.Location("uSamples"), std::clamp(blur.sampleCount, 2, 16));
    glUniform1f(program.Location("uMaxBlur"), std::clamp(blur.maxBlur, 0.0f, 0.5f));
    PostPass(program, source, size, to);
    return to.colorTexture;
}

GLuint GlRenderer::Impl::Bloom(const BloomSettings& bloom, float exposure, GLuint source,
                               glm::ivec2 size, std::vector<const GlTarget*>& out) {
    const int levels = std::clamp(bloom.levels, 1, 8);
    std::vector<const GlTarget*> chain;
    glm::ivec2 levelSize = size;
    for (int i = 0; i < levels; ++i) {
        levelSize = glm::max(levelSize / 2, glm::ivec2(1));
        chain.push_back(&pool.Acquire(levelSize, GL_RGBA16F));
        out.push_back(chain.back());
    }
    const GlProgram& prefilter = *Program("Hidden/BloomPrefilter");
    glUseProgram(prefilter.Handle());
    glUniform1f(prefilter.Location("uExposure"), std::max(0.0f, exposure));
    glUniform1f(prefilter.Location("uThreshold"), std::max(0.0f, bloom.threshold));
    glUniform1f(prefilter.Location("uKnee"), std::max(1e-3f, bloom.knee));
    PostPass(prefilter, source, size, *chain[0]);
    const GlProgram& down = *Program("Hidden/BloomDown");
    for (std::size_t i = 1; i < chain.size(); ++i)
        PostPass(down, chain[i - 1]->colorTexture, chain[i - 1]->size, *chain[i]);
    // Back up the chain, each smaller copy added onto the larger one.
    const GlProgram& up = *Program("Hidden/BloomUp");
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    for (std::size_t i = chain.size() - 1; i > 0; --i)
        PostPass(up, chain[i]->colorTexture, chain[i]->size, *chain[i - 1]);
    glDisable(GL_BLEND);
    return chain[0]->colorTexture;
}

// [SECTION] tonemap, blur and presenting

void GlRenderer::Impl::Fullscreen(const GlProgram& program, GLuint source, glm::ivec2 sourceSize,
                                  GLuint framebuffer, glm::ivec2 size) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    glUseProgram(program.Handle());
    int unit = std::max(0, program.EngineSamplerUnit("uSource"));
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, source);
    GLint texel = program.Location("uSourceTexel");
    if (texel >= 0) {
        glUniform2f(texel, 1.0f / float(std::max(1, sourceSize.x)),
                    1.0f / float(std::max(1, sourceSize.y)));
    }
    glBindVertexArray(fullscreenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::Impl::Blur(const BlurSettings& blur, const GlTarget& source, GLuint destination,
                            glm::ivec2 size) {
    BlurPlan plan = BlurPlan::Make(blur, size);
    const GlProgram& copy = *Program("Hidden/Copy");
    if (plan.copyOnly) {
        Fullscreen(copy, source.colorTexture, size, destination, size);
        ++stats.blurPasses;
        return;
    }
    // Pass 0 reduces; passes 1 and 2 are the one separable blur, vertical then horizontal.
    const GlProgram& reduce = *Program("Hidden/BlurReduce");
    const GlProgram& separable = *Program("Hidden/Blur");
    const GLint direction = separable.Location("uDirection");
    const int parameterId = Material::PropertyToId("_Parameter");
    auto draw = [&](const BlurPass& pass, GLuint from, glm::ivec2 fromSize, const GlTarget& to) {
        const GlProgram& program = pass.pass == 0 ? reduce : separable;
        glUseProgram(program.Handle());
        for (const GlMaterialUniform& uniform : program.MaterialUniforms()) {
            if (uniform.propertyId == parameterId)
                glUniform1f(uniform.location, pass.parameter);
        }
        if (pass.pass != 0)
            glUniform2f(direction, pass.pass == 2 ? 1.0f : 0.0f, pass.pass == 1 ? 1.0f : 0.0f);
        Fullscreen(program, from, fromSize, to.framebuffer, to.size);
        ++stats.blurPasses;
    };
    const GlTarget* a = &pool.Acquire(plan.workSize);
    draw(plan.passes[0], source.colorTexture, size, *a);
    for (std::size_t i = 1; i + 1 < plan.passes.size(); i += 2) {
        const GlTarget* b = &pool.Acquire(plan.workSize);
        draw(plan.passes[i], a->colorTexture, plan.workSize, *b);
        pool.Release(*a);
        a = &pool.Acquire(plan.workSize);
        draw(plan.passes[i + 1], b->colorTexture, plan.workSize, *a);
        pool.Release(*b);
    }
    Fullscreen(copy, a->colorTexture, plan.workSize, destination, size);
    ++stats.blurPasses;
    pool.Release(*a);
}

void GlRenderer::Render(const RenderFrame& frame) {
    Impl& m = *impl;
    try {
        m.cache->CollectReleased();
        const std::uint64_t uploadsBefore = m.cache->Uploads();
        const std::uint64_t bytesBefore = m.cache->TextureBytesUploaded();
        ++m.stats.frames;
        m.stats.itemsSubmitted = int(frame.items.size());
        m.stats.itemsSkipped = 0;
        m.stats.drawCalls = 0;
        m.stats.triangles = 0;
        m.stats.blurPasses = 0;
        m.stats.postPasses = 0;
        m.stats.postPixels = 0;
        m.stats.motionDraws = 0;
        for (const RenderItem& item : frame.items) {
            if (item.mesh == nullptr || item.material == nullptr || item.mesh->IsEmpty())
                ++m.stats.itemsSkipped;
        }
        glm::ivec2 size = frame.target ? glm::ivec2(frame.target->Width(), frame.target->Height())
                                       : glm::max(frame.viewportSize, glm::ivec2(1));
        m.EnsureTargets(size);

        const float aspect = float(size.x) / float(size.y);
        const glm::mat4 view = frame.camera.ViewMatrix();
        const glm::mat4 projection = frame.camera.ProjectionMatrix(aspect);
        m.viewProj = projection * view;
        m.previousViewProj = frame.hasPreviousCamera ? frame.previousViewProjection : m.viewProj;
        m.cameraPosition = frame.camera.position;
        glm::vec3 direction = frame.light.direction;
        m.lightDirection = glm::dot(direction, direction) > 1e-12f ? glm::normalize(direction)
                                                                   : glm::vec3(0, -1, 0);
        m.lightColor = frame.light.color * frame.light.intensity;
        m.environment = &m.EnvironmentCube(frame.environment);
        m.environmentIntensity = frame.environment.reflectionIntensity;

        const GlTarget& scene = m.samples > 1 ? m.sceneMsaa : m.sceneResolved;
        glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        // Outward faces wind clockwise on screen in the engine's left-handed frame.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b,
                     frame.clearColor.a);
        ResetStencil();
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        m.DrawItems(frame, false);
        if (frame.drawSky) {
            m.DrawSky(frame, view, projection);
        }
        m.DrawItems(frame, true);
        glBindVertexArray(0);

        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        if (m.samples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneMsaa.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.sceneResolved.framebuffer);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }

        // The screen effects work on the HDR picture: depth of field first (the lens), then
        // the shutter's smear, then the glow of what is still bright.
        const PostProcessSettings& post = frame.post;
        GLuint hdr = m.sceneResolved.colorTexture;
        // A frame dropped half way leaves its temporaries taken.
        for (const GlTarget* target : m.held) m.pool.Release(*target);
        m.held.clear();
        if (post.NeedsMotionAndDepth())
            m.DrawMotion(frame, projection, size);
        if (post.depthOfField.enabled)
            hdr = m.DepthOfField(post.depthOfField, hdr, size, m.held);
        if (post.motionBlur.enabled)
            hdr = m.MotionBlur(post.motionBlur, hdr, size, m.held);
        GLuint bloom = 0;
        if (post.bloom.enabled)
            bloom = m.Bloom(post.bloom, frame.environment.exposure, hdr, size, m.held);

        GLuint output = frame.target ? m.cache->Get(*frame.target) : m.display.framebuffer;
        const GlProgram& tonemap = *m.Program("Hidden/Tonemap");
        glUseProgram(tonemap.Handle());
        glUniform1f(tonemap.Location("uExposure"), std::max(0.0f, frame.environment.exposure));
        glUniform1f(tonemap.Location("uBloomIntensity"),
                    bloom ? std::max(0.0f, post.bloom.intensity) : 0.0f);
        m.BindSampler(tonemap, "uBloom", bloom ? bloom : m.cache->White());
        if (frame.blur.enabled) {
            const GlTarget& source = m.pool.Acquire(size);
            m.Fullscreen(tonemap, hdr, size, source.framebuffer, size);
            m.Blur(frame.blur, source, output, size);
            m.pool.Release(source);
        } else {
            m.Fullscreen(tonemap, hdr, size, output, size);
        }
        for (const GlTarget* target : m.held) m.pool.Release(*target);
        m.held.clear();
        // The UI goes over the finished picture, blur included.
        m.DrawOverlay(frame, output, size);
        if (!frame.target) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m.display.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);
        glUseProgram(0);
        m.stats.uploads = int(m.cache->Uploads() - uploadsBefore);
        m.stats.textureBytesUploaded = m.cache->TextureBytesUploaded() - bytesBefore;
        m.lastOutput = output;
        m.lastOutputSize = size;
        m.hasFrame = true;
        GLenum error = glGetError();
        if (error != GL_NO_ERROR && !m.reportedGlError) {
            m.reportedGlError = true;
            core::LogError("GlRenderer: GL error " + std::to_string(error) +
                           " in a frame (reported once)");
        }
    } catch (const std::exception& e) {
        core::LogError(std::string("GlRenderer: frame dropped: ") + e.what());
    }
}

// [SECTION] the screen overlay

void GlRenderer::Impl::DrawOverlay(const RenderFrame& frame, GLuint framebuffer, glm::ivec2 size) {
    stats.overlayDraws = 0;
    if (frame.overlay.empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Pixels, origin bottom left, as the overlay's vertices are given.
    const glm::mat4 pixels(glm::vec4(2.0f / float(size.x), 0.0f, 0.0f, 0.0f),
                           glm::vec4(0.0f, 2.0f / float(size.y), 0.0f, 0.0f),
                           glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(-1.0f, -1.0f, 0.0f, 1.0f));
    const glm::mat4 identity(1.0f);
    const GlProgram* current = nullptr;
    const Material* currentMaterial = nullptr;
    bool clipping = false;
    for (const OverlayDraw& draw : frame.overlay) {
        if (draw.mesh == nullptr || draw.material == nullptr || draw.mesh->IsEmpty())
            continue;
        const auto total = std::uint32_t(draw.mesh->Indices().size());
        const std::uint32_t first = std::min(draw.firstIndex, total);
        const std::uint32_t count =
            draw.indexCount == 0 ? total - first : std::min(draw.indexCount, total - first);
        if (count == 0)
            continue;
        const GlProgram* program = Program(draw.material->ShaderName());
        if (program == nullptr || draw.material->ShaderName().starts_with("Hidden/"))
            program = Program("UI");
        if (program != current) {
            current = program;
            currentMaterial = nullptr;
            glUseProgram(program->Handle());
            glUniformMatrix4fv(program->uViewProj, 1, GL_FALSE, glm::value_ptr(pixels));
            glUniformMatrix4fv(program->uModel, 1, GL_FALSE, glm::value_ptr(identity));
            // The scene's matrix must be set again if a later frame's scene uses the program.
            programFrame[program] = 0;
        }
        if (draw.material != currentMaterial) {
            currentMaterial = draw.material;
            ApplyMaterialUniforms(*program, *draw.material);
        }
        if (draw.clip != clipping) {
            clipping = draw.clip;
            if (clipping)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
        }
        if (clipping) {
            glScissor(draw.clipRect.x, draw.clipRect.y, std::max(0, draw.clipRect.z),
                      std::max(0, draw.clipRect.w));
        }
        const GlMesh& mesh = cache->Get(*draw.mesh);
        glBindVertexArray(mesh.vao);
        glDrawElements(
            GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(std::uintptr_t(first) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        ++stats.overlayDraws;
        stats.triangles += count / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// [SECTION] read-back

std::optional<Image> GlRenderer::ReadPixels() {
    Impl& m = *impl;
    if (!m.hasFrame) {
        return std::nullopt;
    }
    Image image = Image::Filled(m.lastOutputSize.x, m.lastOutputSize.y, 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.lastOutput);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's first row is the bottom one; images keep the top row first.
    std::size_t rowBytes = std::size_t(image.width) * 4;
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* top = image.pixels.data() + std::size_t(y) * rowBytes;
        std::uint8_t* bottom = image.pixels.data() + std::size_t(image.height - 1 - y) * rowBytes;
        std::copy(top, top + rowBytes, row.data());
        std::copy(bottom, bottom + rowBytes, top);
        std::copy(row.data(), row.data() + rowBytes, bottom);
    }
    return image;
}

const RenderStats& GlRenderer::Stats() const {
    return impl->stats;
}

void GlRenderer::Prepare(const Mesh& mesh) {
    if (impl->cache)
        impl->cache->Get(mesh);
}

void GlRenderer::Prepare(const Texture& texture) {
    if (impl->cache && !texture.IsRenderTarget())
        impl->cache->Get(texture);
}

bool GlRenderer::Prepare(const Cubemap& cube) {
    return !impl->cache || impl->cache->Prepare(cube);
}

void GlRenderer::Flush() {
    glFlush();
}

void GlRenderer::Finish() {
    glFinish();
}

}  // namespace engine::render
