#include "engine/assets/look_codec.h"

#include <gtest/gtest.h>

#include "engine/render/procedural/environment_generator.h"
#include "engine/render/procedural/floor_look.h"

namespace engine::assets {
namespace {

using render::Material;

TEST(LookCodecTest, AFloorAndASkyComeBackAsTheyWere) {
    const render::FloorLook floor =
        render::FloorLook::Make(render::SurfaceKind::MARBLE, 40.0f, 10.0f, 32, true);
    floor.material->SetColor("_Color", {0.5f, 0.25f, 1.0f, 1.0f});
    floor.material->renderQueue = 1990;
    const auto sky = render::EnvironmentGenerator::Make("night", 8);
    ByteWriter out;
    LookCodec::PutMesh(out, *floor.mesh);
    ASSERT_TRUE(LookCodec::PutMaterial(out, *floor.material));
    LookCodec::PutCubemap(out, *sky);
    const std::vector<std::uint8_t> bytes = out.Take();

    ByteReader in(bytes);
    const auto mesh = LookCodec::GetMesh(in);
    const auto material = LookCodec::GetMaterial(in);
    const auto cube = LookCodec::GetCubemap(in);
    ASSERT_TRUE(in.ok());
    EXPECT_TRUE(in.AtEnd());
    ASSERT_TRUE(mesh && material && cube);

    EXPECT_EQ(mesh->Indices(), floor.mesh->Indices());
    ASSERT_EQ(mesh->Vertices().size(), floor.mesh->Vertices().size());
    EXPECT_EQ(mesh->Vertices().back().uv, floor.mesh->Vertices().back().uv);

    EXPECT_EQ(material->ShaderName(), floor.material->ShaderName());
    EXPECT_EQ(material->renderQueue, 1990);
    EXPECT_EQ(material->GetColor("_Color"), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(material->GetFloat("_Roughness"), floor.material->GetFloat("_Roughness"));
    ASSERT_EQ(material->Textures().size(), floor.material->Textures().size());
    for (const auto& [id, texture] : floor.material->Textures()) {
        const auto copy = material->GetTexture(Material::PropertyName(id));
        ASSERT_TRUE(copy) << Material::PropertyName(id);
        EXPECT_EQ(copy->Format(), texture->Format()) << Material::PropertyName(id);
        EXPECT_EQ(copy->Pixels(), texture->Pixels()) << Material::PropertyName(id);
    }

    ASSERT_EQ(cube->Size(), sky->Size());
    for (int face = 0; face < render::Cubemap::FACE_COUNT; ++face)
        EXPECT_EQ(cube->Face(face), sky->Face(face)) << "face " << face;
}

TEST(LookCodecTest, GreyMapsAreNarrowedToOneChannelAndTheRestKeptWhole) {
    const render::FloorLook floor =
        render::FloorLook::Make(render::SurfaceKind::SLATE, 40.0f, 10.0f, 32, true);
    const auto albedo = floor.material->GetTexture("_MainTex");
    const auto normal = floor.material->GetTexture("_BumpMap");
    const auto roughness = floor.material->GetTexture("_RoughnessMap");
    LookCodec::NarrowGreyMaps(*floor.material);
    EXPECT_EQ(floor.material->GetTexture("_MainTex"), albedo) << "colour is not linear";
    EXPECT_EQ(floor.material->GetTexture("_BumpMap"), normal) << "a normal map is not grey";
    const auto narrow = floor.material->GetTexture("_RoughnessMap");
    ASSERT_NE(narrow, roughness);
    EXPECT_EQ(narrow->Format(), render::TextureFormat::R8);
    ASSERT_EQ(narrow->Pixels().size(), roughness->Pixels().size() / 4);
    for (std::size_t i = 0; i < narrow->Pixels().size(); i += 97)
        ASSERT_EQ(narrow->Pixels()[i], roughness->Pixels()[i * 4]) << "pixel " << i;

    // And so it is stored and read back.
    ByteWriter out;
    ASSERT_TRUE(LookCodec::PutMaterial(out, *floor.material));
    const std::vector<std::uint8_t> bytes = out.Take();
    ByteReader in(bytes);
    const auto material = LookCodec::GetMaterial(in);
    ASSERT_TRUE(material && in.ok() && in.AtEnd());
    EXPECT_EQ(material->GetTexture("_RoughnessMap")->Format(), render::TextureFormat::R8);
    EXPECT_EQ(material->GetTexture("_RoughnessMap")->Pixels(), narrow->Pixels());
}

TEST(LookCodecTest, BytesCutAnywhereDecodeToNothing) {
    const render::FloorLook floor =
        render::FloorLook::Make(render::SurfaceKind::FELT, 20.0f, 10.0f, 16, false);
    ByteWriter out;
    LookCodec::PutMesh(out, *floor.mesh);
    ASSERT_TRUE(LookCodec::PutMaterial(out, *floor.material));
    const std::vector<std::uint8_t> bytes = out.Take();
    for (std::size_t cut :
         {std::size_t(0), std::size_t(7), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        ByteReader in(std::span<const std::uint8_t>(bytes).first(cut));
        const auto mesh = LookCodec::GetMesh(in);
        const auto material = in.ok() ? LookCodec::GetMaterial(in) : nullptr;
        EXPECT_FALSE(in.ok() && mesh && material) << "cut at " << cut << " of " << bytes.size();
    }
}

}  // namespace
}  // namespace engine::assets
