#include "game/coin_art/coin_lettering.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <numbers>

#include <glm/glm.hpp>

#include "engine/text/text_engine.h"

namespace game::coin_art {

using engine::render::FloatImage;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// Capitals of the bold faces stand about this share of the em above the baseline.
constexpr float capShareOfEm = 0.70f;
// Glyphs are rasterised this many pixels per em: sharp enough for a 1024 face map, and the
// atlas keeps them for every coin after the first.
constexpr float emPixels = 96.0f;

engine::text::TextEngine& Engine() {
    static engine::text::TextEngine engine(256);
    return engine;
}

// Where a point of the text lands: s along the baseline from the text's middle, h above the
// baseline, both in unit-disc units; and back.
struct Placement {
    std::function<glm::vec2(float s, float h)> toDisc;
    std::function<glm::vec2(glm::vec2 p)> fromDisc;
    // The curve bends the glyph's box: sample its edges, not only its corners.
    bool curved = false;
};

float Stamp(FloatImage& mask, std::string_view utf8, const std::string& language, float capHeight,
            float letterSpacing, const Placement& place) {
    if (utf8.empty() || mask.IsEmpty() || capHeight <= 0.0f)
        return 0.0f;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    engine::text::TextStyle style;
    style.language = language;
    style.fontSize = emPixels;
    style.bold = true;
    style.wrap = false;
    auto layout = Engine().Layout(utf8, style);
    if (!layout || layout->quads.empty() || layout->lines.empty())
        return 0.0f;
    const auto& pages = Engine().Atlas().Pages();
    const float k = capHeight / (emPixels * capShareOfEm);  // unit-disc units per layout pixel
    const float spacing = letterSpacing * emPixels * capShareOfEm;
    const float baseline = layout->lines[0].baseline;
    const float total = layout->width + spacing * float(layout->quads.size() - 1);
    auto toPixel = [&](glm::vec2 p) {
        return glm::vec2((p.x + 1.0f) * 0.5f * float(mask.width),
                         (1.0f - p.y) * 0.5f * float(mask.height));
    };
    for (std::size_t i = 0; i < layout->quads.size(); ++i) {
        const engine::text::GlyphQuad& q = layout->quads[i];
        if (q.page >= pages.size() || q.x1 <= q.x0 || q.y1 <= q.y0)
            continue;
        const engine::text::AtlasPage& page = pages[q.page];
        const float shift = float(i) * spacing - total * 0.5f;
        auto sOf = [&](float x) { return (x + shift) * k; };
        auto hOf = [&](float y) { return (baseline - y) * k; };
        glm::vec2 low(1e9f), high(-1e9f);
        const int samples = place.curved ? 4 : 1;
        for (int a = 0; a <= samples; ++a) {
            for (int b = 0; b <= samples; ++b) {
                float x = q.x0 + (q.x1 - q.x0) * float(a) / float(samples);
                float y = q.y0 + (q.y1 - q.y0) * float(b) / float(samples);
                glm::vec2 px = toPixel(place.toDisc(sOf(x), hOf(y)));
                low = glm::min(low, px);
                high = glm::max(high, px);
            }
        }
        const int x0 = std::max(0, int(std::floor(low.x)) - 1);
        const int y0 = std::max(0, int(std::floor(low.y)) - 1);
        const int x1 = std::min(mask.width - 1, int(std::ceil(high.x)) + 1);
        const int y1 = std::min(mask.height - 1, int(std::ceil(high.y)) + 1);
        const float pageW = float(page.width);
        const float pageH = float(page.height);
        auto coverage = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= page.width || y >= page.height)
                return 0.0f;
            return float(page.pixels[std::size_t(y) * std::size_t(page.width) + std::size_t(x)]) /
                   255.0f;
        };
        for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
                glm::vec2 p((float(px) + 0.5f) / float(mask.width) * 2.0f - 1.0f,
                            1.0f - (float(py) + 0.5f) / float(mask.height) * 2.0f);
                glm::vec2 sh = place.fromDisc(p);
                float x = sh.x / k - shift;
                float y = baseline - sh.y / k;
                if (x < q.x0 || x > q.x1 || y < q.y0 || y > q.y1)
                    continue;
                // The texel of the atlas under that point, filtered between its neighbours.
                float u = (q.u0 + (x - q.x0) / (q.x1 - q.x0) * (q.u1 - q.u0)) * pageW - 0.5f;
                float v = (q.v0 + (y - q.y0) / (q.y1 - q.y0) * (q.v1 - q.v0)) * pageH - 0.5f;
                int iu = int(std::floor(u));
                int iv = int(std::floor(v));
                float fu = u - float(iu);
                float fv = v - float(iv);
                float value =
                    (coverage(iu, iv) * (1 - fu) + coverage(iu + 1, iv) * fu) * (1 - fv) +
                    (coverage(iu, iv + 1) * (1 - fu) + coverage(iu + 1, iv + 1) * fu) * fv;
                float& out = mask.At(px, py);
                out = std::max(out, value);
            }
        }
    }
    return total * k;
}

}  // namespace

float CoinLettering::StampArc(FloatImage& mask, std::string_view utf8, const std::string& language,
                              float radius, float capHeight, bool top, float letterSpacing) {
    if (radius <= 0.0f)
        return 0.0f;
    Placement place;
    place.curved = true;
    if (top) {
        place.toDisc = [radius](float s, float h) {
            float theta = PI * 0.5f - s / radius;
            return glm::vec2(std::cos(theta), std::sin(theta)) * (radius + h);
        };
        place.fromDisc = [radius](glm::vec2 p) {
            float theta = std::atan2(p.y, p.x);
            float a = PI * 0.5f - theta;
            a = a > PI ? a - 2.0f * PI : a;
            return glm::vec2(a * radius, glm::length(p) - radius);
        };
    } else {
        place.toDisc = [radius](float s, float h) {
            float theta = -PI * 0.5f + s / radius;
            return glm::vec2(std::cos(theta), std::sin(theta)) * (radius - h);
        };
        place.fromDisc = [radius](glm::vec2 p) {
            float theta = std::atan2(p.y, p.x);
            float a = theta + PI * 0.5f;
            a = a > PI ? a - 2.0f * PI : a;
            return glm::vec2(a * radius, radius - glm::length(p));
        };
    }
    return Stamp(mask, utf8, language, capHeight, letterSpacing, place) / radius;
}

float CoinLettering::StampLine(FloatImage& mask, std::string_view utf8, const std::string& language,
                               glm::vec2 centre, float capHeight) {
    Placement place;
    const float lift = capHeight * 0.5f;
    place.toDisc = [centre, lift](float s, float h) { return centre + glm::vec2(s, h - lift); };
    place.fromDisc = [centre, lift](glm::vec2 p) {
        return glm::vec2(p.x - centre.x, p.y - centre.y + lift);
    };
    return Stamp(mask, utf8, language, capHeight, 0.04f, place);
}

}  // namespace game::coin_art
