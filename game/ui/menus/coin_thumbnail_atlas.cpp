#include "game/ui/menus/coin_thumbnail_atlas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/coin_art/coin_body.h"

namespace game::ui::menus {

namespace {

// The body a thumbnail is drawn from: the relief at the picture's own size (twice as fine
// costs nearly three times as long and does not show at list size), and the coarsest mesh,
// which the picture never shows (its outline comes from the shape, not the triangles).
coin_art::CoinArtQuality ThumbnailQuality(int size) {
    coin_art::CoinArtQuality quality;
    quality.faceSize = std::clamp(size, 64, 1024);
    quality.rings = 4;
    quality.segments = 32;
    return quality;
}

float ToSrgb(float linear) {
    const float v = std::clamp(linear, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

CoinThumbnails RenderCoinThumbnails(const content::CoinInfo& coin, int size) {
    CoinThumbnails result;
    // An entry without a body (a placeholder row) has nothing to picture.
    if (coin.coinAsset.empty())
        return result;
    const coin_art::CoinBody body =
        coin_art::CoinBodyGenerator::Make(coin.body, ThumbnailQuality(size));
    result.heads = coin_art::CoinBodyGenerator::Thumbnail(coin.body, body, true, size);
    result.tails = coin_art::CoinBodyGenerator::Thumbnail(coin.body, body, false, size);
    result.made = !result.heads.pixels.empty() && !result.tails.pixels.empty();
    return result;
}

glm::vec3 CoinStandInColor(const content::CoinInfo& coin) {
    const glm::vec3 metal = coin_art::CoinBodyGenerator::Metal(coin.body).core;
    return {ToSrgb(metal.r), ToSrgb(metal.g), ToSrgb(metal.b)};
}

CoinThumbnailAtlas::CoinThumbnailAtlas(int count, engine::assets::AssetStreamer::Mode mode)
    : coinCount(std::max(count, 0)),
      ready(std::size_t(std::max(count, 0)), false),
      streamer(std::make_unique<engine::assets::AssetStreamer>(mode)) {
    // Two cells a coin, row by row; at least one row so the texture is never empty.
    const int rows = std::max(1, (coinCount * 2 + COLUMNS - 1) / COLUMNS);
    texture = engine::render::Texture::FromImage(
        engine::render::Image::Filled(CELL * COLUMNS, CELL * rows, 4, 0),
        engine::render::TextureFormat::RGBA8);
    // Shown at about their own size: no mipmaps to rebuild on every coin copied in.
    texture->filter = engine::render::TextureFilter::BILINEAR;
    texture->wrap = engine::render::TextureWrap::CLAMP;
}

void CoinThumbnailAtlas::Render(const std::vector<content::CoinInfo>& coins) {
    const int count = std::min(coinCount, int(coins.size()));
    queued.assign(coins.begin(), coins.begin() + count);
    order.clear();
    for (int index = 0; index < count; ++index)
        order.push_back(index);
    pending = count;
    StartNext();
}

void CoinThumbnailAtlas::Prefer(const std::vector<int>& indices) {
    // Stable: the wanted ones first in the order given, then the rest as they were.
    std::vector<int> next;
    next.reserve(order.size());
    for (const int index : indices)
        if (std::find(order.begin(), order.end(), index) != order.end() &&
            std::find(next.begin(), next.end(), index) == next.end())
            next.push_back(index);
    for (const int index : order)
        if (std::find(next.begin(), next.end(), index) == next.end())
            next.push_back(index);
    order.swap(next);
}

void CoinThumbnailAtlas::StartNext() {
    if (inFlight || order.empty())
        return;
    const int index = order.front();
    order.erase(order.begin());
    inFlight = true;
    auto pictures = std::make_shared<CoinThumbnails>();
    engine::assets::LoadJob job;
    job.name = "thumbnail/" + queued[std::size_t(index)].uniqueID;
    // The job owns its copy of the entry: the worker touches nothing else.
    job.work = [pictures, coin = queued[std::size_t(index)]] {
        *pictures = RenderCoinThumbnails(coin, CELL);
        return pictures->made ? engine::assets::Step::DONE : engine::assets::Step::FAILED;
    };
    job.upload = [this, pictures, index] {
        for (const bool heads : {true, false}) {
            const engine::render::Image& image = heads ? pictures->heads : pictures->tails;
            const engine::ui::Rect cell = Region(index, heads);
            if (image.width == CELL && image.height == CELL && image.channels == 4)
                texture->Write(0, int(cell.min.x), int(cell.min.y), CELL, CELL,
                               image.pixels.data(), CELL * 4);
        }
        *pictures = {};
        return engine::assets::Step::DONE;
    };
    job.completed = [this, index, id = queued[std::size_t(index)].uniqueID](
                        engine::assets::LoadStatus status) {
        const bool made = status == engine::assets::LoadStatus::SUCCEEDED;
        if (!made)
            engine::core::LogWarning("Coin list: no thumbnail for " + id +
                                     "; its bar shows a plain disc");
        ready[std::size_t(index)] = made;
        --pending;
        inFlight = false;
        if (onReady)
            onReady(index, made);
    };
    streamer->Load(std::move(job));
}

void CoinThumbnailAtlas::Pump(double budgetSeconds) {
    if (pending <= 0)
        return;
    StartNext();
    streamer->Pump(budgetSeconds);
    // The next coin starts at once, so the worker is never idle between two.
    StartNext();
}

bool CoinThumbnailAtlas::IsReady(int index) const {
    return index >= 0 && index < coinCount && ready[std::size_t(index)];
}

engine::ui::Rect CoinThumbnailAtlas::Region(int index, bool heads) const {
    const int cell = std::clamp(index, 0, std::max(coinCount - 1, 0)) * 2 + (heads ? 0 : 1);
    const glm::vec2 corner(float((cell % COLUMNS) * CELL), float((cell / COLUMNS) * CELL));
    return {corner, corner + glm::vec2(float(CELL))};
}

}  // namespace game::ui::menus
