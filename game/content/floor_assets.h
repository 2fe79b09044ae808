#pragma once
// The floors' generated materials, loaded through the asset loader and kept for the whole run.
// A reference "floor/<look>/hq" or "floor/<look>/lq" names the high- or low-quality material of
// a surface; its textures are read from the look cache or generated on the loader's worker,
// then sent to the GPU one per slice on the main thread. All floors share one plane.

#include <atomic>
#include <memory>
#include <string>

#include "engine/assets/asset_streamer.h"
#include "engine/render/procedural/floor_look.h"

namespace engine::render {
class Renderer;
}

namespace game::content {

class FloorAssets {
  public:
    /// The plane every floor is drawn on, world units: wide enough to reach the horizon, the
    /// texture repeating every TILE_SIZE.
    static constexpr float PLANE_SIZE = 400.0f;
    static constexpr float TILE_SIZE = 10.0f;

    /// Whether loads make materials: a run without a screen makes none (its loads complete
    /// at once). Set by the app before the first load.
    static bool made;
    /// Side of a high- and a low-quality floor's texture tile (the app sets them from its
    /// graphics quality).
    static int textureSize;
    static int lowTextureSize;
    /// Where the uploads go; null: the first draw uploads.
    static engine::render::Renderer* gpu;

    /// The loaded floor of reference; empty when it is not loaded (yet).
    static std::shared_ptr<const engine::render::FloorLook> Find(const std::string& reference);
    /// The load of reference. A reference that names no surface makes a load that fails.
    static engine::assets::LoadJob Job(const std::string& reference);
    /// The plane all floors share (made on first use, main thread).
    static std::shared_ptr<engine::render::Mesh> SharedPlane();
    /// Materials generated (not read from the cache) since the start.
    static int Generated() { return generated.load(); }
    /// Forgets this run's floors, as a new start would (the cache files stay).
    static void ForgetLoaded();

  private:
    static std::atomic<int> generated;
};

}  // namespace game::content
