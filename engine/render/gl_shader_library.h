#pragma once
// The GLSL sources of every program the GL backend draws with. Each body is written to
// compile under "#version 330 core" and "#version 300 es" alike; Header() supplies the line.

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine::render {

/// One program: a vertex and a fragment body without their #version line.
struct ShaderSource {
    std::string name;
    std::string_view vertex;
    std::string_view fragment;
};

class GlShaderLibrary {
  public:
    /// Every program, material shaders ("Standard", "Unlit", ...) and internal ones.
    static const std::vector<ShaderSource>& All();
    /// The program named name, or nullptr.
    static const ShaderSource* Find(std::string_view name);
    /// The version and precision lines for desktop GL 3.3 core or GLES 3.0.
    static std::string Header(bool es);
    /// The value a material property takes when a material does not set it.
    static float DefaultFloat(std::string_view name);
    static glm::vec4 DefaultVector(std::string_view name);
};

}  // namespace engine::render
