#pragma once
// A linked GL program with its uniforms found once: the engine's own (by name) and the
// material properties (names starting with '_'), which are keyed by property id.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/gl_api.h"
#include "engine/render/gl_shader_library.h"

namespace engine::render {

/// One material property the program reads.
struct GlMaterialUniform {
    int propertyId = -1;
    GLint location = -1;
    GLenum type = 0;
    /// Texture unit for samplers.
    int unit = -1;
    float defaultFloat = 0.0f;
    glm::vec4 defaultVector{1.0f};
    /// Which default texture a sampler gets when unset: 0 white, 1 flat normal.
    int defaultTexture = 0;
};

class GlProgram {
  public:
    /// Compiles and links source with the desktop or ES header; nullptr with a log line
    /// naming the program and the compiler's message on failure.
    static std::unique_ptr<GlProgram> Create(const ShaderSource& source, bool es);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Handle() const { return program; }
    const std::string& Name() const { return name; }
    /// Location of an engine uniform, -1 when the program does not use it.
    GLint Location(const char* uniformName) const {
        return glGetUniformLocation(program, uniformName);
    }
    const std::vector<GlMaterialUniform>& MaterialUniforms() const { return materialUniforms; }
    /// Units of the samplers the engine binds ("uEnvMap", "uSource", "uSky"), -1 when absent.
    int EngineSamplerUnit(const std::string& uniformName) const;

    // Engine uniform locations, found at link time.
    GLint uModel = -1;
    GLint uViewProj = -1;
    GLint uNormalMatrix = -1;
    GLint uCameraPos = -1;
    GLint uLightDir = -1;
    GLint uLightColor = -1;
    GLint uEnvMaxLod = -1;
    GLint uEnvIntensity = -1;
    GLint uSH = -1;

  private:
    GlProgram() = default;
    void Introspect();
    GLuint program = 0;
    std::string name;
    std::vector<GlMaterialUniform> materialUniforms;
    std::vector<std::pair<std::string, int>> engineSamplers;
};

}  // namespace engine::render
