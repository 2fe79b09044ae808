#include "engine/render/procedural/floor_look.h"

#include <algorithm>

#include "engine/render/mesh_primitives.h"

namespace engine::render {

FloorLook FloorLook::MakeWood(float planeSize, float tileSize, const WoodSettings& wood) {
    FloorLook look;
    float repeat = planeSize / std::max(tileSize, 1e-3f);
    look.mesh = MeshPrimitives::Plane(planeSize, repeat);
    WoodTextures textures = WoodTextureGenerator::Generate(wood);
    look.material = std::make_shared<Material>("Standard");
    look.material->SetTexture("_MainTex",
                              Texture::FromImage(textures.albedo, TextureFormat::SRGBA8));
    look.material->SetTexture("_BumpMap",
                              Texture::FromImage(textures.normal, TextureFormat::RGBA8));
    look.material->SetTexture("_RoughnessMap",
                              Texture::FromImage(textures.roughness, TextureFormat::RGBA8));
    look.material->SetFloat("_Roughness", 1.0f);
    look.material->SetFloat("_Metallic", 0.0f);
    look.material->SetFloat("_BumpScale", 1.0f);
    return look;
}

FloorLook FloorLook::Make(SurfaceKind kind, float planeSize, float tileSize, int textureSize,
                          bool highQuality) {
    FloorLook look;
    look.mesh = Plane(planeSize, tileSize);
    look.material = MakeMaterial(kind, textureSize, highQuality);
    return look;
}

std::shared_ptr<Mesh> FloorLook::Plane(float planeSize, float tileSize) {
    return MeshPrimitives::Plane(planeSize, planeSize / std::max(tileSize, 1e-3f));
}

std::shared_ptr<Material> FloorLook::MakeMaterial(SurfaceKind kind, int textureSize,
                                                  bool highQuality) {
    SurfaceTextures textures = SurfaceTextureGenerator::Generate(kind, textureSize);
    auto material = std::make_shared<Material>("Standard");
    material->SetTexture("_MainTex", Texture::FromImage(textures.albedo, TextureFormat::SRGBA8));
    material->SetFloat("_Metallic", textures.metallic);
    if (highQuality) {
        material->SetTexture("_BumpMap", Texture::FromImage(textures.normal, TextureFormat::RGBA8));
        material->SetTexture("_RoughnessMap",
                             Texture::FromImage(textures.roughness, TextureFormat::RGBA8));
        material->SetFloat("_Roughness", textures.roughnessScale);
        material->SetFloat("_BumpScale", textures.bumpScale);
    } else {
        // The map's mean keeps the surface as glossy overall as the detailed one.
        double sum = 0.0;
        const Image& r = textures.roughness;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) sum += r.At(x, y)[0];
        }
        const double mean = r.width * r.height > 0 ? sum / (255.0 * r.width * r.height) : 1.0;
        material->SetFloat("_Roughness", std::min(1.0f, textures.roughnessScale * float(mean)));
        material->SetFloat("_BumpScale", 0.0f);
    }
    return material;
}

}  // namespace engine::render
