#pragma once
// The environments' generated surroundings (sky and reflections), loaded through the asset
// loader and kept for the whole run. References "sky/<look>" and "reflection/<look>" both name
// the HDR cubemap of a look: one cube serves as the sky and as the source of reflections, so
// the second of the two loads finds it made. The cube is read from the look cache or generated
// on the loader's worker, then sent to the GPU a face or a prefiltered level a slice on the main
// thread, so no frame sends a whole cube.

#include <atomic>
#include <memory>
#include <string>

#include "engine/assets/asset_streamer.h"
#include "engine/render/cubemap.h"

namespace engine::render {
class Renderer;
}

namespace game::content {

class EnvironmentAssets {
  public:
    /// Whether loads make surroundings: a run without a screen makes none (its loads
    /// complete at once). Set by the app before the first load.
    static bool made;
    /// Side of each face of the cube (the app sets it from its graphics quality).
    static int size;
    /// Where the uploads go; null: the first draw sends the cube whole.
    static engine::render::Renderer* gpu;

    /// The loaded cube of reference ("sky/room" or "reflection/room"); empty when it is not
    /// loaded (yet).
    static std::shared_ptr<const engine::render::Cubemap> Find(const std::string& reference);
    /// The load of reference. A reference that names no generated surroundings makes a load
    /// that fails.
    static engine::assets::LoadJob Job(const std::string& reference);
    /// Cubes generated (not read from the cache) since the start.
    static int Generated() { return generated.load(); }
    /// Forgets this run's cubes, as a new start would (the cache files stay).
    static void ForgetLoaded();

  private:
    static std::atomic<int> generated;
};

}  // namespace game::content
