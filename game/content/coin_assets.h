#pragma once
// The coins' generated bodies (mesh, faces, metal) and their sounds, loaded through the asset
// loader and kept for the whole run: the CPU work of a coin (its body and its sound set) runs
// in the loader's background work, then its mesh and textures go to the GPU one per slice on
// the main thread, so choosing a coin never makes a frame wait for it. A body made once is kept
// in the look cache and read from there at later starts; a sound set in its own cache file is
// read where the coin is handed over.

#include <atomic>
#include <memory>
#include <string>

#include "engine/assets/asset_streamer.h"
#include "engine/audio/modal_synth.h"
#include "game/coin_art/coin_body.h"

namespace engine::render {
class Renderer;
}

namespace game::content {

struct CoinInfo;

class CoinAssets {
  public:
    /// What a coin's load makes. A run without a screen (the simulator, most tests) makes
    /// nothing: its bodies are physics only and its sounds are made where they are played.
    struct Made {
        bool looks = false;
        bool sounds = false;
    };
    /// Set by the app before the first load.
    static Made made;
    /// The detail the looks are made at (the app sets it from its graphics quality).
    static coin_art::CoinArtQuality quality;
    /// Where the uploads go; null: nothing is uploaded ahead of the first draw.
    static engine::render::Renderer* gpu;

    /// The loaded body of the coin uniqueID; null when it is not loaded (yet). It carries no
    /// face reliefs (look.heads, look.tails): those only serve a thumbnail made with the body.
    static std::shared_ptr<const coin_art::CoinBody> Find(const std::string& uniqueID);
    /// The load of the coin whose asset reference is reference ("coin/" + its uniqueID). A
    /// reference the catalogue lacks makes a load that fails.
    static engine::assets::LoadJob Job(const std::string& reference);
    /// The shape the sound synthesis takes from a coin's figures (SI units, its alloy's metal).
    static engine::audio::CoinShape SoundShape(const coin_art::CoinFacts& facts);
    /// Forgets this run's bodies, as a new start would.
    static void ForgetLoaded();
    /// Bodies and sound sets generated (not read from a cache) since the start.
    static int Generated() { return generated.load(); }

  private:
    static std::atomic<int> generated;
};

}  // namespace game::content
