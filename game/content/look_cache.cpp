#include "game/content/look_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace game::content {

std::string LookCache::folder;

engine::assets::DiskCache LookCache::Of(const std::string& kind, std::uint32_t formatVersion) {
#if defined(__EMSCRIPTEN__)
    // The browser's cache folder is memory, and tens of megabytes of looks per coin would
    // only sit there beside the textures made from them.
    if (folder.empty())
        return engine::assets::DiskCache("", kind, formatVersion);
#endif
    return engine::assets::DiskCache(folder.empty() ? engine::platform::DataFolder::CachePath() : folder,
                                     kind, formatVersion);
}

std::shared_ptr<engine::render::Texture> ShrunkMap(const engine::render::Texture& full, int factor,
                                                   bool normals) {
    const int channels = full.BytesPerPixel();
    const int width = std::max(1, full.Width() / factor);
    const int height = std::max(1, full.Height() / factor);
    const int fx = full.Width() / width;
    const int fy = full.Height() / height;
    const std::vector<std::uint8_t>& source = full.Pixels();
    engine::render::Image image = engine::render::Image::Filled(width, height, channels, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int sy = y * fy; sy < (y + 1) * fy; ++sy) {
                const std::uint8_t* row =
                    &source[(std::size_t(sy) * full.Width() + std::size_t(x * fx)) * channels];
                for (int sx = 0; sx < fx; ++sx)
                    for (int c = 0; c < channels; ++c) sum[c] += float(row[sx * channels + c]);
            }
            const float count = float(fx * fy);
            for (float& c : sum) c /= count;
            if (normals && channels == 4) {
                float n[3];
                float length = 0.0f;
                for (int c = 0; c < 3; ++c) {
                    n[c] = sum[c] / 255.0f * 2.0f - 1.0f;
                    length += n[c] * n[c];
                }
                length = std::sqrt(length);
                if (length > 1e-4f)
                    for (int c = 0; c < 3; ++c) sum[c] = (n[c] / length * 0.5f + 0.5f) * 255.0f;
            }
            std::uint8_t* px = image.At(x, y);
            for (int c = 0; c < channels; ++c)
                px[c] = std::uint8_t(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    }
    auto small = engine::render::Texture::FromImage(image, full.Format());
    small->filter = full.filter;
    small->wrap = full.wrap;
    small->anisotropy = full.anisotropy;
    return small;
}

bool UploadSlice(engine::render::Renderer* gpu, const engine::render::Mesh* mesh,
                 const engine::render::Material* material, int step) {
    if (mesh) {
        if (step == 0) {
            if (gpu)
                gpu->Prepare(*mesh);
            return false;
        }
        --step;
    }
    const std::size_t texture = static_cast<std::size_t>(step);
    if (!material || texture >= material->Textures().size())
        return true;
    if (const auto& map = material->Textures()[texture].second; gpu && map) {
        gpu->Prepare(*map);
        // The GPU holds it now and nothing writes it again.
        map->ReleasePixels();
    }
    return false;
}

}  // namespace game::content
