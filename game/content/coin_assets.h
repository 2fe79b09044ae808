#pragma once
// The coins' generated bodies (mesh, faces, metal) and their sounds, loaded through the asset
// loader and kept for the whole run: the CPU work of a coin (its body and its sound set) runs
// in the loader's background work, then its mesh and textures go to the GPU one per slice on
// the main thread, so choosing a coin never makes a frame wait for it. A body made once is kept
// in the look cache and read from there at later starts; a sound set in its own cache file is
// read where the coin is handed over.
//
// What stays loaded for every coin is its small look: faces at most smallFaceSize a side and
// a mesh with flat faces at few segments (the normal map carries the relief), a few hundred
// kilobytes, so the whole catalogue fits in memory at once. The full-detail body (the quality's
// maps and relief mesh, tens of megabytes once uploaded) is read back from the look cache only
// for the coin on screen, in the background, and the last KEPT_DETAILED of them are kept; until
// it is in, the small look is drawn. Where looks are not kept on disk (the browser), every coin
// keeps its full body instead.

#include <cstddef>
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

    /// The largest side of each face's maps in a small look (a test may lower it before the
    /// first load), the segments of its mesh, and how many full-detail bodies are kept.
    static int smallFaceSize;
    static constexpr int SMALL_SEGMENTS = 96;
    static constexpr std::size_t KEPT_DETAILED = 2;

    /// The loaded body of the coin uniqueID (its small look); null when it is not loaded (yet).
    /// It carries no face reliefs (look.heads, look.tails): those only serve a thumbnail made
    /// with the body.
    static std::shared_ptr<const coin_art::CoinBody> Find(const std::string& uniqueID);
    /// Main thread, once a frame for the coin on screen: its full-detail body when that is in,
    /// else its small one (null when the coin is not loaded yet). Asking starts the full body's
    /// read from the look cache in the background (one coin at a time, the last asked first)
    /// and moves its GPU upload on by one slice, so no frame waits for it.
    static std::shared_ptr<const coin_art::CoinBody> FindDetailed(const std::string& uniqueID);
    /// Whether the coin's full-detail body is in (FindDetailed gives it).
    static bool HasDetail(const std::string& uniqueID);
    /// Seconds from the first FindDetailed of the last coin to get its full body to that body
    /// being in; negative before any.
    static double LastDetailSeconds();
    /// The load of the coin whose asset reference is reference ("coin/" + its uniqueID). A
    /// reference the catalogue lacks makes a load that fails.
    static engine::assets::LoadJob Job(const std::string& reference);
    /// The shape the sound synthesis takes from a coin's figures (SI units, its alloy's metal).
    static engine::audio::CoinShape SoundShape(const coin_art::CoinFacts& facts);
    /// Forgets this run's bodies, as a new start would.
    static void ForgetLoaded();
    /// Bodies and sound sets generated (not read from a cache) since the start.
    static int Generated();
};

}  // namespace game::content
