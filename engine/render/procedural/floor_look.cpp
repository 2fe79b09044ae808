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

}  // namespace engine::render
