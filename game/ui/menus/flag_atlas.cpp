/*
 * Reads a picture of many flags and a text index of their rectangles, then answers lookups by
 * country. Load fills the regions and makes the shared texture last, so an atlas that failed to
 * load has no texture and every lookup on it comes back empty. Region gives a rectangle within the
 * shared picture, while FlagTexture builds on it to copy one flag into a texture of its own, kept
 * for later calls.
 */
#include "game/ui/menus/flag_atlas.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/png_file.h"

namespace game::ui::menus {

std::string FlagAtlas::DefaultFolder() {
#ifdef TOSSMERE_FLAGS_DIR
    // A folder set at build time wins; the fallback is relative, so it depends on the working
    // directory.
    return TOSSMERE_FLAGS_DIR;
#else
    return "flags";
#endif
}

FlagAtlas FlagAtlas::Load(const std::string& folder) {
    FlagAtlas atlas;
    std::ifstream index(folder + "/flags.txt");
    if (!index) {
        engine::core::LogWarning("Flags: no flag atlas in " + folder +
                                 " (run scripts/install-deps.sh and build again); the coin "
                                 "list shows plain flags");
        return atlas;
    }
    std::optional<engine::render::Image> image = engine::render::PngFile::Load(folder + "/flags.png");
    if (!image) {
        engine::core::LogWarning("Flags: " + folder +
                                 "/flags.png cannot be read; the coin list shows plain flags");
        return atlas;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(index, line)) {
        // Counted before blank and # lines are skipped, so the warning below gives the line's real
        // place in the file.
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string country;
        float x = 0, y = 0, w = 0, h = 0;
        // A rectangle must lie inside the picture; a bad line leaves its country plain.
        if (!(fields >> country >> x >> y >> w >> h) || w <= 0 || h <= 0 || x < 0 || y < 0 ||
            x + w > float(image->width) || y + h > float(image->height)) {
            engine::core::LogWarning("Flags: " + folder + "/flags.txt line " +
                                     std::to_string(lineNumber) + " is not 'country x y w h' "
                                     "inside the picture; ignored");
            continue;
        }
        // Stored as corners, not sizes: "10 20 30 15" becomes (10, 20) to (40, 35). A country
        // listed twice keeps its last valid rectangle.
        atlas.regions[country] = {{x, y}, {x + w, y + h}};
    }
    atlas.texture =
        engine::render::Texture::FromImage(*image, engine::render::TextureFormat::RGBA8);
    atlas.texture->filter = engine::render::TextureFilter::BILINEAR;
    atlas.texture->wrap = engine::render::TextureWrap::CLAMP;
    return atlas;
}

std::optional<engine::ui::Rect> FlagAtlas::Region(const std::string& country) const {
    if (!texture)
        return std::nullopt;
    const auto found = regions.find(country);
    if (found == regions.end())
        return std::nullopt;
    return found->second;
}

}  // namespace game::ui::menus

namespace game::ui::menus {

std::shared_ptr<engine::render::Texture> FlagAtlas::FlagTexture(const std::string& country) const {
    // Although const, this method adds to cutOut below, so repeated calls share one texture per
    // country. Unknown countries are not remembered.
    if (const auto kept = cutOut.find(country); kept != cutOut.end())
        return kept->second;
    const std::optional<engine::ui::Rect> region = Region(country);
    if (!region)
        return nullptr;
    const int x = int(region->min.x), y = int(region->min.y);
    const int w = int(region->max.x) - x, h = int(region->max.y) - y;
    // Bytes per atlas row, four per RGBA8 pixel, so it must match the format chosen in Load. In an
    // atlas 64 wide, row 2 of a flag at (3, 5) starts at byte 7 * 256 + 12 = 1804.
    const int stride = texture->Width() * 4;
    engine::render::Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    const std::vector<std::uint8_t>& source = texture->Pixels();
    for (int row = 0; row < h; ++row)
        std::copy_n(source.begin() + std::ptrdiff_t((y + row) * stride + x * 4), w * 4,
                    image.pixels.begin() + std::ptrdiff_t(row * w * 4));
    auto flag = engine::render::Texture::FromImage(image, engine::render::TextureFormat::RGBA8);
    flag->filter = engine::render::TextureFilter::BILINEAR;
    // With its own clamped edges, smoothing cannot blend in a neighbouring flag.
    flag->wrap = engine::render::TextureWrap::CLAMP;
    cutOut[country] = flag;
    return flag;
}

}  // namespace game::ui::menus
