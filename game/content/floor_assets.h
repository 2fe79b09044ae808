#pragma once
// The floors' generated materials, loaded through the asset loader and kept for the whole run.
// A reference "floor/<look>/hq" or "floor/<look>/lq" names the high- or low-quality material of
// a surface; its textures are read from the look cache or generated on the loader's worker,
// then sent to the GPU one per slice on the main thread. All floors share one plane.
//
// A high-quality floor keeps only a small copy of its maps loaded (lowTextureSize a side, made
// from the full ones and cached beside them), so every floor fits in memory at once; the full
// maps (about 9 MB a floor) are read back from the look cache in the background only for the
// floor in use, and the last KEPT_DETAILED of them kept. Where looks are not kept on disk (the
// browser), every floor keeps its full maps instead.

#include <atomic>
#include <cstddef>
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

    /// How many full-detail high-quality floors stay loaded.
    static constexpr std::size_t KEPT_DETAILED = 1;

    /// The loaded floor of reference (a high-quality one's small copy); empty when it is not
    /// loaded (yet).
    static std::shared_ptr<const engine::render::FloorLook> Find(const std::string& reference);
    /// Main thread, once a frame for the floor in use: its full-detail look when that is in,
    /// else its small one (null when it is not loaded yet). Asking starts the full maps' read
    /// from the look cache in the background and moves their upload on by one map a call, so
    /// no frame waits for them.
    static std::shared_ptr<const engine::render::FloorLook> FindDetailed(
        const std::string& reference);
    /// Whether the floor's full detail is in (FindDetailed gives it).
    static bool HasDetail(const std::string& reference);
    /// The load of reference. A reference that names no surface makes a load that fails.
    static engine::assets::LoadJob Job(const std::string& reference);
    /// The plane all floors share (made on first use, main thread).
    static std::shared_ptr<engine::render::Mesh> SharedPlane();
    /// Materials generated (not read from the cache) since the start.
    static int Generated();
    /// Forgets this run's floors, as a new start would (the cache files stay).
    static void ForgetLoaded();
};

}  // namespace game::content
