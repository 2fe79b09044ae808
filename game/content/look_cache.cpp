#include "game/content/look_cache.h"

#include "engine/platform/data_folder.h"

namespace game::content {

std::string LookCache::folder;

engine::assets::DiskCache LookCache::Of(const std::string& kind, std::uint32_t formatVersion) {
    return engine::assets::DiskCache(folder.empty() ? engine::platform::DataFolder::Path() : folder,
                                     kind, formatVersion);
}

}  // namespace game::content
