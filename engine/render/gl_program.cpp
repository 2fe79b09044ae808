#include "engine/render/gl_program.h"

#include "engine/core/log.h"
#include "engine/render/material.h"

namespace engine::render {

namespace {

GLuint CompileStage(GLenum stage, const std::string& text, const std::string& programName) {
    GLuint shader = glCreateShader(stage);
    const char* pointer = text.c_str();
    glShaderSource(shader, 1, &pointer, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string message(std::size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, message.data());
        core::LogError("GlProgram: " + programName +
                       (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                       " stage does not compile: " + message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Create(const ShaderSource& source, bool es) {
    std::string header = GlShaderLibrary::Header(es);
    GLuint vertex =
        CompileStage(GL_VERTEX_SHADER, header + std::string(source.vertex), source.name);
    GLuint fragment =
        CompileStage(GL_FRAGMENT_SHADER, header + std::string(source.fragment), source.name);
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0)
            glDeleteShader(vertex);
        if (fragment != 0)
            glDeleteShader(fragment);
        return nullptr;
    }
    std::unique_ptr<GlProgram> result(new GlProgram());
    result->name = source.name;
    result->program = glCreateProgram();
    glAttachShader(result->program, vertex);
    glAttachShader(result->program, fragment);
    glLinkProgram(result->program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(result->program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        GLint length = 0;
        glGetProgramiv(result->program, GL_INFO_LOG_LENGTH, &length);
        std::string message(std::size_t(std::max(length, 1)), '\0');
        glGetProgramInfoLog(result->program, length, nullptr, message.data());
        core::LogError("GlProgram: " + source.name + " does not link: " + message);
        return nullptr;
    }
    result->Introspect();
    return result;
}

GlProgram::~GlProgram() {
    if (program != 0) {
        glDeleteProgram(program);
    }
}

void GlProgram::Introspect() {
    uModel = glGetUniformLocation(program, "uModel");
    uViewProj = glGetUniformLocation(program, "uViewProj");
    uNormalMatrix = glGetUniformLocation(program, "uNormalMatrix");
    uCameraPos = glGetUniformLocation(program, "uCameraPos");
    uLightDir = glGetUniformLocation(program, "uLightDir");
    uLightColor = glGetUniformLocation(program, "uLightColor");
    uEnvMaxLod = glGetUniformLocation(program, "uEnvMaxLod");
    uEnvIntensity = glGetUniformLocation(program, "uEnvIntensity");
    uSH = glGetUniformLocation(program, "uSH[0]");

    glUseProgram(program);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buffer[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof(buffer), &length, &size, &type, buffer);
        std::string uniformName(buffer, std::size_t(length));
        bool sampler =
            type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_2D_ARRAY;
        GLint location = glGetUniformLocation(program, uniformName.c_str());
        if (sampler) {
            // Units are fixed per program, so binding a texture never needs a glUniform call.
            glUniform1i(location, nextUnit);
        }
        if (!uniformName.empty() && uniformName[0] == '_') {
            GlMaterialUniform uniform;
            uniform.propertyId = Material::PropertyToId(uniformName);
            uniform.location = location;
            uniform.type = type;
            uniform.defaultFloat = GlShaderLibrary::DefaultFloat(uniformName);
            uniform.defaultVector = GlShaderLibrary::DefaultVector(uniformName);
            uniform.defaultTexture = uniformName == "_BumpMap" ? 1 : 0;
            if (sampler) {
                uniform.unit = nextUnit;
            }
            materialUniforms.push_back(uniform);
        } else if (sampler) {
            engineSamplers.emplace_back(uniformName, nextUnit);
        }
        if (sampler) {
            ++nextUnit;
        }
    }
    glUseProgram(0);
}

int GlProgram::EngineSamplerUnit(const std::string& uniformName) const {
    for (const auto& [samplerName, unit] : engineSamplers) {
        if (samplerName == uniformName) {
            return unit;
        }
    }
    return -1;
}

}  // namespace engine::render
