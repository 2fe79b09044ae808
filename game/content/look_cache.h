#pragma once
// Where the generated looks of coins, floors and surroundings are kept between runs: files in
// the data folder, one per look, made again when any input of the look changes (its key) or
// the way looks are made changes (the kind's format version, raised with the generator).

#include <memory>
#include <string>

#include "engine/assets/disk_cache.h"
#include "engine/render/texture.h"

namespace game::content {

class LookCache {
  public:
    /// The folder the caches use: the data folder's cache folder unless a test or tool sets
    /// another (main thread, before the first load). In the browser, without a folder set,
    /// looks are not kept: its cache folder is memory.
    static std::string folder;
    /// The cache of one kind of look ("coin-look", "floor-look", "env-look"). Main thread:
    /// the data folder is resolved here, so the cache itself may go to a worker.
    static engine::assets::DiskCache Of(const std::string& kind, std::uint32_t formatVersion);
};

/// A map factor times smaller each way, each texel the mean of the ones it covers; a normal
/// map's means are made unit length again so the relief keeps its slopes' directions. The
/// small looks every coin and floor keeps loaded are made with it.
std::shared_ptr<engine::render::Texture> ShrunkMap(const engine::render::Texture& full, int factor,
                                                   bool normals);

}  // namespace game::content
