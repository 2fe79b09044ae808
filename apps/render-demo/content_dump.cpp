// Writes the generated render content as PNG files, to look at and to ship where a platform
// cannot generate it at start: the two coin faces (height, normal, occlusion), the wooden
// floor's maps, and the six faces of the room environment (tonemapped for viewing).

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "apps/render-demo/content_dump.h"

#include "engine/core/log.h"
#include "engine/render/png_file.h"
#include "engine/render/procedural/environment_generator.h"
#include "engine/render/procedural/wood_texture_generator.h"

using namespace engine;
using game::coin_art::CoinFaceGenerator;

namespace {

render::Image Gray(const render::FloatImage& height) {
    render::Image image = render::Image::Filled(height.width, height.height, 1, 0);
    for (std::size_t i = 0; i < height.data.size(); ++i) {
        image.pixels[i] =
            std::uint8_t(std::lround(std::clamp(height.data[i], 0.0f, 1.0f) * 255.0f));
    }
    return image;
}

}  // namespace

game::coin_art::CoinFaceDesign DemoCoinDesign() {
    game::coin_art::CoinFaceDesign design;
    design.topLegend = "TOSSMERE";
    design.bottomLegend = "2024";
    design.numeral = "1";
    return design;
}

bool DumpContent(const std::string& out, int faceSize, int woodSize) {
    std::error_code error;
    std::filesystem::create_directories(out, error);
    bool ok = true;
    auto save = [&](const std::string& name, const render::Image& image) {
        ok = render::PngFile::Save(out + "/" + name, image) && ok;
    };

    game::coin_art::CoinMeshSettings coin;
    const game::coin_art::CoinFaceDesign design = DemoCoinDesign();
    render::FloatImage heads = CoinFaceGenerator::Heads(faceSize, design);
    render::FloatImage tails = CoinFaceGenerator::Tails(faceSize, design);
    float strength = CoinFaceGenerator::NormalStrength(coin, faceSize);
    save("coin_heads_height.png", Gray(heads));
    save("coin_tails_height.png", Gray(tails));
    save("coin_heads_normal.png", CoinFaceGenerator::NormalMap(heads, strength));
    save("coin_tails_normal.png", CoinFaceGenerator::NormalMap(tails, strength));
    save("coin_heads_occlusion.png", CoinFaceGenerator::OcclusionMap(heads, 1.0f - coin.rimWidth));

    render::WoodSettings woodSettings;
    woodSettings.size = woodSize;
    render::WoodTextures wood = render::WoodTextureGenerator::Generate(woodSettings);
    save("wood_albedo.png", wood.albedo);
    save("wood_roughness.png", wood.roughness);
    save("wood_normal.png", wood.normal);

    auto room = render::EnvironmentGenerator::Room(128);
    const char* faceNames[6] = {"px", "nx", "py", "ny", "pz", "nz"};
    for (int face = 0; face < render::Cubemap::FACE_COUNT; ++face) {
        render::Image image = render::Image::Filled(room->Size(), room->Size(), 3, 0);
        const auto& texels = room->Face(face);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                // Reinhard and display gamma, just for looking at the file.
                float v = texels[i][c] / (1.0f + texels[i][c]);
                image.pixels[i * 3 + c] =
                    std::uint8_t(std::lround(std::pow(v, 1.0f / 2.2f) * 255.0f));
            }
        }
        save(std::string("room_") + faceNames[face] + ".png", image);
    }
    core::LogInfo("render-demo: content written to " + out);
    return ok;
}
