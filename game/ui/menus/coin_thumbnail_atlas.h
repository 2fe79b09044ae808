#pragma once
// The coin list's pictures of every coin's two faces, rendered from each coin's own generated
// body (its relief, metal, rim and outline) and packed into one texture, so the whole list
// draws with one image texture for its thumbnails. The rendering runs on the atlas's own
// asset streamer: on a worker thread where there are threads, in small main-thread slices on
// the web; each finished coin's two pictures are copied into their cells on the main thread.
// A coin whose pictures are not (yet) there is drawn by its bar as a plain disc of its metal.
//
// RenderCoinThumbnails is the one place the pictures are made, so a cache of generated looks
// can sit in front of it.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/asset_streamer.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/rect.h"
#include "game/content/coin_info.h"

namespace game::ui::menus {

/// A coin's two face pictures (size x size, RGBA8 in sRGB, transparent round the coin).
struct CoinThumbnails {
    engine::render::Image heads;
    engine::render::Image tails;
    /// False when the coin has no body to picture: both images are then empty.
    bool made = false;
};

/// Renders coin's two faces from its generated body at size texels (worker-thread safe: it
/// reads only coin).
CoinThumbnails RenderCoinThumbnails(const content::CoinInfo& coin, int size);

/// The metal colour (sRGB, 0-1) a coin's stand-in disc is drawn in.
glm::vec3 CoinStandInColor(const content::CoinInfo& coin);

class CoinThumbnailAtlas {
  public:
    /// Texels per thumbnail side.
    static constexpr int CELL = 128;
    /// Cells per atlas row (the atlas is CELL * COLUMNS wide).
    static constexpr int COLUMNS = 16;

    /// An empty (transparent) atlas with cells for coinCount coins.
    explicit CoinThumbnailAtlas(
        int coinCount,
        engine::assets::AssetStreamer::Mode mode = engine::assets::AssetStreamer::DefaultMode());

    /// Takes the coins to picture (index i fills coin i's cells), made one at a time in
    /// catalogue order unless Prefer asks otherwise. Called once; coins past coinCount are
    /// ignored.
    void Render(const std::vector<content::CoinInfo>& coins);
    /// Makes these coins next, in this order (the ones on screen), ahead of the rest.
    void Prefer(const std::vector<int>& indices);
    /// Main thread, every frame: starts the next coin when none is being made and copies
    /// finished pictures in, within budgetSeconds of slices.
    void Pump(double budgetSeconds);
    /// Called (main thread) when coin index's pictures are in the texture, or failed.
    std::function<void(int index, bool made)> onReady;

    const std::shared_ptr<engine::render::Texture>& Texture() const { return texture; }
    /// Coin index's pictures are in the texture.
    bool IsReady(int index) const;
    /// The texels of coin index's heads or tails cell (top-left origin, as Image::SetRegion).
    engine::ui::Rect Region(int index, bool heads) const;
    /// Every coin has been rendered (or has failed).
    bool IsDone() const { return pending == 0; }
    /// Bytes the atlas holds on the CPU (its GPU copy is the same again).
    std::size_t Bytes() const { return texture ? texture->Pixels().size() : 0; }

  private:
    void StartNext();

    int coinCount;
    std::vector<content::CoinInfo> queued;
    // Coins not started yet, next first.
    std::vector<int> order;
    bool inFlight = false;
    int pending = 0;
    std::vector<bool> ready;
    std::shared_ptr<engine::render::Texture> texture;
    std::unique_ptr<engine::assets::AssetStreamer> streamer;
};

}  // namespace game::ui::menus
