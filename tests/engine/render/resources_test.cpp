#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/render/gl_resource_cache.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/null_renderer.h"
#include "engine/render/png_file.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace engine::render {
namespace {

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tossmere_render_" + name)).string();
}

TEST(Mesh, BadIndicesAreDroppedWithALogLine) {
    core::LogCapture log;
    std::vector<Vertex> vertices(3);
    Mesh mesh(vertices, {0, 1, 2, 0, 1, 7, 2, 1});
    EXPECT_EQ(mesh.TriangleCount(), 1u);
    EXPECT_TRUE(log.Contains("not a multiple of 3")) << log.Text();
    EXPECT_TRUE(log.Contains("index past the vertices")) << log.Text();
}

TEST(Mesh, ChangesMoveTheRevisionAndCopiesGetNewIds) {
    auto box = MeshPrimitives::Box({1, 2, 3});
    auto revision = box->Revision();
    box->RecalculateNormals();
    EXPECT_NE(box->Revision(), revision);
    Mesh copy = *box;
    EXPECT_NE(copy.Id(), box->Id());
    EXPECT_EQ(copy.LocalBounds().max, glm::vec3(0.5f, 1.0f, 1.5f));
}

TEST(Mesh, PrimitivesWindOutwardAndTangentsArePerpendicular) {
    for (auto mesh : {MeshPrimitives::Plane(4.0f), MeshPrimitives::Box({1, 1, 1}),
                      MeshPrimitives::Sphere(1.0f, 8, 16)}) {
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices();
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            glm::vec3 n = glm::cross(v[idx[t + 1]].position - v[idx[t]].position,
                                     v[idx[t + 2]].position - v[idx[t]].position);
            if (glm::length(n) < 1e-9f)
                continue;  // the sphere's poles
            ASSERT_GT(glm::dot(n, v[idx[t]].normal), 0.0f) << "triangle " << t / 3;
        }
        for (const Vertex& vertex : v) {
            EXPECT_NEAR(glm::dot(glm::vec3(vertex.tangent), vertex.normal), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::length(glm::vec3(vertex.tangent)), 1.0f, 1e-4f);
        }
    }
}

TEST(Material, NamedPropertiesWithFallbacks) {
    EXPECT_EQ(Material::PropertyToId("_Parameter"), Material::PropertyToId("_Parameter"));
    EXPECT_NE(Material::PropertyToId("_Color"), Material::PropertyToId("_Metallic"));
    EXPECT_EQ(Material::PropertyName(Material::PropertyToId("_Glossiness")), "_Glossiness");

    Material material("Standard");
    EXPECT_FLOAT_EQ(material.GetFloat("_Metallic", 0.25f), 0.25f);
    material.SetFloat("_Metallic", 1.0f);
    material.SetColor("_Color", {0.5f, 0.6f, 0.7f, 1.0f});
    material.SetMatrix("_Frame", glm::mat4(2.0f));
    auto texture = Texture::Solid({1, 0, 0, 1});
    material.SetTexture("_MainTex", texture);
    EXPECT_FLOAT_EQ(material.GetFloat("_Metallic"), 1.0f);
    EXPECT_EQ(material.GetColor("_Color"), glm::vec4(0.5f, 0.6f, 0.7f, 1.0f));
    EXPECT_EQ(material.GetMatrix(Material::PropertyToId("_Frame"))[0][0], 2.0f);
    EXPECT_EQ(material.GetTexture("_MainTex"), texture);
    material.SetTexture("_MainTex", nullptr);
    EXPECT_FALSE(material.HasProperty("_MainTex"));

    core::LogCapture log;
    material.SetFloat("_Roughness", std::nanf(""));
    EXPECT_FLOAT_EQ(material.GetFloat("_Roughness", 9.0f), 0.0f);
    EXPECT_TRUE(log.Contains("_Roughness")) << log.Text();
}

// A layered texture filled piece by piece: each write lands in its layer, cut to the layer's
// edges, and the rows written are kept for the backend until it has copied them.
TEST(Texture, ArrayWritesLandInTheirLayerAndMarkTheirRows) {
    auto texture = Texture::Array(8, 6, 3, TextureFormat::R8);
    ASSERT_TRUE(texture->IsArray());
    ASSERT_EQ(texture->Pixels().size(), 8u * 6 * 3);
    EXPECT_TRUE(texture->Dirty().IsEmpty());
    const std::uint8_t block[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3x3, pitch 3
    const std::uint64_t revision = texture->Revision();
    texture->Write(1, 6, 4, 3, 3, block, 3);  // hangs over the right and bottom edges
    EXPECT_GT(texture->Revision(), revision);
    const auto at = [&](int layer, int x, int y) {
        return texture->Pixels()[std::size_t(layer * 48 + y * 8 + x)];
    };
    EXPECT_EQ(at(1, 6, 4), 1);
    EXPECT_EQ(at(1, 7, 5), 5);
    EXPECT_EQ(at(0, 6, 4), 0) << "other layers untouched";
    EXPECT_EQ(at(2, 6, 4), 0);
    EXPECT_EQ(texture->Dirty().top, 4);
    EXPECT_EQ(texture->Dirty().bottom, 6) << "cut to the layer";
    texture->Write(2, 0, 1, 3, 1, block, 3);
    EXPECT_EQ(texture->Dirty().firstLayer, 1);
    EXPECT_EQ(texture->Dirty().lastLayer, 2);
    EXPECT_EQ(texture->Dirty().top, 1);
    EXPECT_EQ(texture->Dirty().bottom, 6);
    texture->MarkUploaded();
    EXPECT_TRUE(texture->Dirty().IsEmpty());
    EXPECT_EQ(texture->DirtyBase(), texture->Revision())
        << "a copy older than this needs the whole texture";
    texture->Write(0, 20, 20, 3, 3, block, 3);  // wholly outside: nothing changes
    EXPECT_TRUE(texture->Dirty().IsEmpty());
}

TEST(PngFile, RoundTripAndMissingFiles) {
    Image image = Image::Filled(5, 3, 4, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = image.At(x, y);
            p[0] = std::uint8_t(x * 50);
            p[1] = std::uint8_t(y * 100);
            p[2] = 7;
            p[3] = 255;
        }
    }
    std::string path = TempPath("roundtrip.png");
    ASSERT_TRUE(PngFile::Save(path, image));
    auto loaded = PngFile::Load(path);
    std::remove(path.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 5);
    EXPECT_EQ(loaded->height, 3);
    EXPECT_EQ(loaded->pixels, image.pixels);

    core::LogCapture log;
    EXPECT_FALSE(PngFile::Load(TempPath("missing.png")));
    auto fallback = Texture::FromPng(TempPath("missing.png"), TextureFormat::SRGBA8);
    EXPECT_EQ(fallback->Width(), 1);
    EXPECT_EQ(fallback->Pixels()[0], 255);  // magenta: impossible to miss on screen
    EXPECT_EQ(fallback->Pixels()[1], 0);
    EXPECT_TRUE(log.Contains("PngFile: cannot read")) << log.Text();
}

TEST(NullRenderer, CountsItemsAndReadsBackTheClearColour) {
    NullRenderer renderer;
    EXPECT_FALSE(renderer.ReadPixels());
    auto mesh = MeshPrimitives::Quad();
    Material material;
    Mesh empty;
    RenderFrame frame;
    frame.viewportSize = {4, 2};
    frame.clearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    frame.items = {{mesh.get(), &material, glm::mat4(1.0f)},
                   {&empty, &material, glm::mat4(1.0f)},
                   {mesh.get(), nullptr, glm::mat4(1.0f)}};
    renderer.Render(frame);
    EXPECT_EQ(renderer.Stats().drawCalls, 1);
    EXPECT_EQ(renderer.Stats().itemsSkipped, 2);
    EXPECT_EQ(renderer.Stats().triangles, 2u);
    auto pixels = renderer.ReadPixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 4);
    EXPECT_EQ(pixels->pixels[0], 255);
    EXPECT_EQ(pixels->pixels[1], 0);

    RenderTexture target(8, 6);
    frame.target = &target;
    renderer.Render(frame);
    EXPECT_EQ(renderer.ReadPixels()->width, 8);
}

TEST(Renderer, Rgb565KeepsFiveSixFiveLevels) {
    Image image = Image::Filled(1, 1, 4, 0);
    image.pixels = {130, 134, 0xFF, 0x10};
    Renderer::QuantizeToRgb565(image);
    // 130 lies nearest level 16 of 31 (132 when widened); 134 is level 33 of 63 already.
    EXPECT_EQ(image.pixels[0], 132);
    EXPECT_EQ(image.pixels[1], 134);
    EXPECT_EQ(image.pixels[2], 255);
    EXPECT_EQ(image.pixels[3], 0x10);
}

// Drivers named by GL_RENDERER: the CPU rasterisers must be told apart from GPUs whose names
// happen to share a word, or the floor loses its filtering on real hardware.
TEST(GlResourceCache, SoftwareRasterizersAreKnownByTheirRendererName) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"SWR (LLVM 12.0.0, 256 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6900 XT (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"Mali-G78", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSoftwareRasterizer(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace engine::render
