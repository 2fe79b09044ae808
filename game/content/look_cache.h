#pragma once
// Where the generated looks of coins, floors and surroundings are kept between runs: files in
// the data folder, one per look, made again when any input of the look changes (its key) or
// the way looks are made changes (the kind's format version, raised with the generator).

#include <string>

#include "engine/assets/disk_cache.h"

namespace game::content {

class LookCache {
  public:
    /// The folder the caches use: the data folder unless a test or tool sets another
    /// (main thread, before the first load). In the browser, without a folder set, looks are
    /// not kept: the data folder there is saved whole to the browser's storage.
    static std::string folder;
    /// The cache of one kind of look ("coin-look", "floor-look", "env-look"). Main thread:
    /// the data folder is resolved here, so the cache itself may go to a worker.
    static engine::assets::DiskCache Of(const std::string& kind, std::uint32_t formatVersion);
};

}  // namespace game::content
