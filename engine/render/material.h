#pragma once
// A shader chosen by name with named properties (floats, colours, textures, cubemaps,
// matrices). Names are interned to small ids once, so setting a property every frame costs
// no string work.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/cubemap.h"
#include "engine/render/texture.h"

namespace engine::render {

enum class BlendMode {
    OPAQUE,    ///< no blending, writes depth
    ALPHA,     ///< src·a + dst·(1 − a)
    ADDITIVE,  ///< src·a + dst
    DARKEN,    ///< dst·(1 − a): blob shadows
};

enum class CullMode { BACK, NONE };

class Material {
  public:
    /// Shaders the GL backend knows: "Standard" (metal/rough PBR with image-based light),
    /// "Unlit", "BlobShadow", "Trail", "Particle", "UI" (for RenderFrame::overlay draws).
    /// Another name falls back to "Standard".
    explicit Material(std::string shaderName = "Standard");

    /// The process-wide id of a property name; the same name always gives the same id.
    static int PropertyToId(std::string_view name);
    /// The name of an id from PropertyToId; empty for an unknown id.
    static const std::string& PropertyName(int id);

    const std::string& ShaderName() const { return shaderName; }

    /// Sets a float; a NaN or infinite value is logged and stored as 0.
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    /// The float, or fallback when it was never set.
    float GetFloat(int id, float fallback = 0.0f) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const {
        return GetFloat(PropertyToId(name), fallback);
    }
    /// Sets a colour or any four-component vector (linear RGBA for colours).
    void SetColor(int id, glm::vec4 value);
    void SetColor(std::string_view name, glm::vec4 value) { SetColor(PropertyToId(name), value); }
    glm::vec4 GetColor(int id, glm::vec4 fallback = glm::vec4(1.0f)) const;
    glm::vec4 GetColor(std::string_view name, glm::vec4 fallback = glm::vec4(1.0f)) const {
        return GetColor(PropertyToId(name), fallback);
    }
    /// Sets a 2D texture; null removes it (the shader then uses its default).
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
        SetTexture(PropertyToId(name), std::move(texture));
    }
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const {
        return GetTexture(PropertyToId(name));
    }
    /// Sets a cubemap (overrides the environment's reflection for this material).
    void SetCubemap(int id, std::shared_ptr<Cubemap> cubemap);
    void SetCubemap(std::string_view name, std::shared_ptr<Cubemap> cubemap) {
        SetCubemap(PropertyToId(name), std::move(cubemap));
    }
    std::shared_ptr<Cubemap> GetCubemap(int id) const;
    void SetMatrix(int id, const glm::mat4& value);
    void SetMatrix(std::string_view name, const glm::mat4& value) {
        SetMatrix(PropertyToId(name), value);
    }
    glm::mat4 GetMatrix(int id, const glm::mat4& fallback = glm::mat4(1.0f)) const;
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToId(name)); }

    const std::vector<std::pair<int, float>>& Floats() const { return floats; }
    const std::vector<std::pair<int, glm::vec4>>& Colors() const { return colors; }
    const std::vector<std::pair<int, std::shared_ptr<Texture>>>& Textures() const {
        return textures;
    }
    const std::vector<std::pair<int, std::shared_ptr<Cubemap>>>& Cubemaps() const {
        return cubemaps;
    }
    const std::vector<std::pair<int, glm::mat4>>& Matrices() const { return matrices; }

    BlendMode blend = BlendMode::OPAQUE;
    CullMode cull = CullMode::BACK;
    /// Draw order: lower first; opaque below 2500, blended from 2500 up (sorted back to front).
    int renderQueue = 2000;
    /// Pulls the surface toward the camera in depth, for decals lying on another surface.
    bool depthOffset = false;
    /// Stencil bits this material sets wherever it is drawn (0: none), so that items drawn
    /// after it (a later queue) can keep off it.
    std::uint8_t stencilMark = 0;
    /// Not drawn where any of these stencil bits are set (0: drawn everywhere): a trail that
    /// must never cover the object it follows, whatever their depths.
    std::uint8_t stencilHide = 0;

  private:
    std::string shaderName;
    std::vector<std::pair<int, float>> floats;
    std::vector<std::pair<int, glm::vec4>> colors;
    std::vector<std::pair<int, std::shared_ptr<Texture>>> textures;
    std::vector<std::pair<int, std::shared_ptr<Cubemap>>> cubemaps;
    std::vector<std::pair<int, glm::mat4>> matrices;
};

}  // namespace engine::render
