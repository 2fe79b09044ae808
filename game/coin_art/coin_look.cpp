#include "game/coin_art/coin_look.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/procedural/noise.h"

namespace game::coin_art {

using engine::render::FloatImage;
using engine::render::Image;
using engine::render::Material;
using engine::render::Noise;
using engine::render::Texture;
using engine::render::TextureFormat;
using engine::render::TextureWrap;

namespace {

// Places two square images of the same size side by side.
Image SideBySide(const Image& left, const Image& right) {
    Image atlas = Image::Filled(left.width * 2, left.height, 4, 255);
    for (int y = 0; y < left.height; ++y) {
        for (int x = 0; x < left.width; ++x) {
            std::copy(left.At(x, y), left.At(x, y) + 4, atlas.At(x, y));
            std::copy(right.At(x, y), right.At(x, y) + 4, atlas.At(x + left.width, y));
        }
    }
    return atlas;
}

// Struck coins are polished where the die pressed hardest (the relief's tops) and a little
// duller in the field, with fine hairline scratches from handling.
Image RoughnessFrom(const FloatImage& height, std::uint32_t seed) {
    Image image = Image::Filled(height.width, height.height, 4, 255);
    for (int y = 0; y < height.height; ++y) {
        for (int x = 0; x < height.width; ++x) {
            float h = height.At(x, y);
            float u = float(x) / float(height.width);
            float v = float(y) / float(height.height);
            float scratches = Noise::Value(u * 6.0f + v * 220.0f, v * 3.0f - u * 40.0f, seed);
            float hairline = std::clamp((scratches - 0.82f) * 6.0f, 0.0f, 1.0f);
            float mottling = Noise::Fractal(u * 12.0f, v * 12.0f, 3, seed + 5u);
            float rough = 1.12f - 0.35f * std::clamp(h * 1.4f, 0.0f, 1.0f) + 0.25f * hairline +
                          0.15f * (mottling - 0.5f);
            std::uint8_t value =
                std::uint8_t(std::lround(std::clamp(rough / 1.5f, 0.0f, 1.0f) * 255.0f));
            image.At(x, y)[0] = image.At(x, y)[1] = image.At(x, y)[2] = value;
        }
    }
    return image;
}

}  // namespace

std::shared_ptr<Material> CoinLook::MetalMaterial(glm::vec3 baseColor, float roughness,
                                                  std::shared_ptr<Texture> normal,
                                                  std::shared_ptr<Texture> occlusion,
                                                  std::shared_ptr<Texture> roughnessMap) {
    auto material = std::make_shared<Material>("Standard");
    material->SetColor("_Color", glm::vec4(baseColor, 1.0f));
    material->SetFloat("_Metallic", 1.0f);
    // The roughness map stores roughness / 1.5, so the factor here makes up for that.
    material->SetFloat("_Roughness", roughnessMap ? roughness * 1.5f : roughness);
    material->SetFloat("_BumpScale", 1.0f);
    material->SetFloat("_OcclusionStrength", 1.0f);
    material->SetTexture("_BumpMap", std::move(normal));
    material->SetTexture("_OcclusionMap", std::move(occlusion));
    material->SetTexture("_RoughnessMap", std::move(roughnessMap));
    return material;
}

namespace {

std::uint8_t ToSrgb(float linear) {
    float c = std::clamp(linear, 0.0f, 1.0f);
    float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return std::uint8_t(std::lround(s * 255.0f));
}

// The colour of each metal where it shows on a face: the core inside coreRadius (with a
// soft texel of blend at the join), the ring outside it, and the ring beyond the disc too,
// where the edge band reads its colour.
Image MetalMap(const CoinMetal& metal, int size) {
    Image image = Image::Filled(size, size, 4, 255);
    const float blend = 1.5f / float(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec2 p((float(x) + 0.5f) / float(size) * 2.0f - 1.0f,
                        1.0f - (float(y) + 0.5f) / float(size) * 2.0f);
            float t = std::clamp((glm::length(p) - metal.coreRadius) / blend + 0.5f, 0.0f, 1.0f);
            glm::vec3 c = glm::mix(metal.core, metal.ring, t);
            std::uint8_t* px = image.At(x, y);
            px[0] = ToSrgb(c.r);
            px[1] = ToSrgb(c.g);
            px[2] = ToSrgb(c.b);
        }
    }
    return image;
}

}  // namespace

CoinLook CoinLook::Make(const CoinMeshSettings& settings, const CoinMetal& metal,
                        const CoinFaceDesign& headsDesign, const CoinFaceDesign& tailsDesign,
                        int faceSize) {
    CoinLook look;
    look.heads = CoinFaceGenerator::Heads(faceSize, headsDesign);
    look.tails = CoinFaceGenerator::Tails(faceSize, tailsDesign);
    look.mesh = CoinMeshGenerator::Generate(settings, &look.heads, &look.tails);
    float strength = CoinFaceGenerator::NormalStrength(settings, look.heads.width);
    auto normal = Texture::FromImage(SideBySide(CoinFaceGenerator::NormalMap(look.heads, strength),
                                                CoinFaceGenerator::NormalMap(look.tails, strength)),
                                     TextureFormat::RGBA8);
    auto occlusion = Texture::FromImage(
        SideBySide(CoinFaceGenerator::OcclusionMap(look.heads, headsDesign.fieldRadius),
                   CoinFaceGenerator::OcclusionMap(look.tails, tailsDesign.fieldRadius)),
        TextureFormat::RGBA8);
    auto roughness = Texture::FromImage(
        SideBySide(RoughnessFrom(look.heads, 17u), RoughnessFrom(look.tails, 29u)),
        TextureFormat::RGBA8);
    std::shared_ptr<Texture> colour;
    if (metal.coreRadius > 0.0f) {
        // Both halves of the atlas see the coin from outside, so one map serves both faces.
        Image map = MetalMap(metal, std::max(16, faceSize / 4));
        colour = Texture::FromImage(SideBySide(map, map), TextureFormat::SRGBA8);
    }
    for (Texture* texture : {normal.get(), occlusion.get(), roughness.get(), colour.get()}) {
        if (texture)
            texture->wrap = TextureWrap::CLAMP;
    }
    const bool bimetal = colour != nullptr;
    look.material = MetalMaterial(bimetal ? glm::vec3(1.0f) : metal.core, metal.roughness, normal,
                                  occlusion, roughness);
    if (bimetal)
        look.material->SetTexture("_MainTex", colour);
    return look;
}

CoinLook CoinLook::Make(const CoinMeshSettings& settings, glm::vec3 baseColor,
                        const CoinFaceDesign& design, int faceSize) {
    // One metal, and the same design on both faces with its field out to the rim.
    CoinMetal metal;
    metal.core = baseColor;
    metal.coreRadius = 0.0f;
    metal.roughness = 0.3f;
    CoinFaceDesign faceDesign = design;
    faceDesign.fieldRadius = 1.0f - settings.rimWidth;
    return Make(settings, metal, faceDesign, faceDesign, faceSize);
}

}  // namespace game::coin_art
