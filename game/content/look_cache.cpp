#include "game/content/look_cache.h"

#include "engine/platform/data_folder.h"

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

}  // namespace game::content
