#include "engine/render/procedural/text_stamper.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace engine::render {

namespace {

// Glyphs are rasterised this tall and scaled while stamping, so small and large text alike
// come from a sharp bitmap.
constexpr int GLYPH_PIXELS = 160;

}  // namespace

struct TextStamper::Glyph {
    char code = 0;
    int width = 0;
    int height = 0;
    float bearingX = 0.0f;
    float bearingY = 0.0f;
    float advance = 0.0f;
    std::vector<float> coverage;
};

std::vector<std::string> TextStamper::DefaultFonts() {
    return {"/usr/share/fonts/truetype/noto/NotoSerif-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
            "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

TextStamper::TextStamper(const std::vector<std::string>& candidates) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        core::LogError("TextStamper: FreeType does not start; lettering is left out");
        return;
    }
    library = lib;
    for (const std::string& path : candidates) {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            continue;
        }
        FT_Face opened = nullptr;
        if (FT_New_Face(lib, path.c_str(), 0, &opened) == 0) {
            FT_Set_Pixel_Sizes(opened, 0, GLYPH_PIXELS);
            face = opened;
            break;
        }
    }
    if (face == nullptr) {
        core::LogWarning(
            "TextStamper: none of the lettering fonts is installed; lettering is left out");
        return;
    }
    const Glyph* capital = Load('H');
    capPixels =
        capital && capital->height > 0 ? float(capital->height) : float(GLYPH_PIXELS) * 0.7f;
}

TextStamper::~TextStamper() {
    if (face != nullptr)
        FT_Done_Face(static_cast<FT_Face>(face));
    if (library != nullptr)
        FT_Done_FreeType(static_cast<FT_Library>(library));
}

const TextStamper::Glyph* TextStamper::Load(char c) const {
    for (const auto& glyph : cache) {
        if (glyph->code == c)
            return glyph.get();
    }
    if (face == nullptr)
        return nullptr;
    auto ftFace = static_cast<FT_Face>(face);
    if (FT_Load_Char(ftFace, FT_ULong(static_cast<unsigned char>(c)), FT_LOAD_RENDER) != 0) {
        return nullptr;
    }
    auto glyph = std::make_unique<Glyph>();
    const FT_GlyphSlot slot = ftFace->glyph;
    glyph->code = c;
    glyph->width = int(slot->bitmap.width);
    glyph->height = int(slot->bitmap.rows);
    glyph->bearingX = float(slot->bitmap_left);
    glyph->bearingY = float(slot->bitmap_top);
    glyph->advance = float(slot->advance.x) / 64.0f;
    glyph->coverage.resize(std::size_t(glyph->width) * glyph->height);
    for (int y = 0; y < glyph->height; ++y) {
        for (int x = 0; x < glyph->width; ++x) {
            glyph->coverage[std::size_t(y) * glyph->width + x] =
                float(slot->bitmap.buffer[y * slot->bitmap.pitch + x]) / 255.0f;
        }
    }
    cache.push_back(std::move(glyph));
    return cache.back().get();
}

float TextStamper::Advance(const std::string& text, float scale, float letterSpacing) const {
    float total = 0.0f;
    for (char c : text) {
        const Glyph* glyph = Load(c);
        if (glyph)
            total += glyph->advance * scale + letterSpacing * capPixels * scale;
    }
    return total;
}

void TextStamper::Stamp(FloatImage& mask, const Glyph& glyph, glm::vec2 origin, glm::vec2 right,
                        glm::vec2 up, float scale) const {
    if (glyph.width == 0 || glyph.height == 0)
        return;
    // Unit-disc point to pixel and back: x right, y up, the disc filling the image.
    auto toPixel = [&](glm::vec2 p) {
        return glm::vec2((p.x + 1.0f) * 0.5f * float(mask.width),
                         (1.0f - p.y) * 0.5f * float(mask.height));
    };
    glm::vec2 corners[4] = {
        origin + right * (glyph.bearingX * scale) + up * (glyph.bearingY * scale),
        origin + right * ((glyph.bearingX + glyph.width) * scale) + up * (glyph.bearingY * scale),
        origin + right * (glyph.bearingX * scale) + up * ((glyph.bearingY - glyph.height) * scale),
        origin + right * ((glyph.bearingX + glyph.width) * scale) +
            up * ((glyph.bearingY - glyph.height) * scale)};
    glm::vec2 low(1e9f);
    glm::vec2 high(-1e9f);
    for (const glm::vec2& corner : corners) {
        low = glm::min(low, toPixel(corner));
        high = glm::max(high, toPixel(corner));
    }
    int x0 = std::max(0, int(std::floor(low.x)) - 1);
    int y0 = std::max(0, int(std::floor(low.y)) - 1);
    int x1 = std::min(mask.width - 1, int(std::ceil(high.x)) + 1);
    int y1 = std::min(mask.height - 1, int(std::ceil(high.y)) + 1);
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            glm::vec2 p((float(px) + 0.5f) / float(mask.width) * 2.0f - 1.0f,
                        1.0f - (float(py) + 0.5f) / float(mask.height) * 2.0f);
            glm::vec2 d = p - origin;
            float gx = glm::dot(d, right) / scale - glyph.bearingX - 0.5f;
            float gy = glyph.bearingY - glm::dot(d, up) / scale - 0.5f;
            if (gx < -1.0f || gy < -1.0f || gx > float(glyph.width) || gy > float(glyph.height))
                continue;
            int ix = int(std::floor(gx));
            int iy = int(std::floor(gy));
            float fx = gx - float(ix);
            float fy = gy - float(iy);
            auto at = [&](int x, int y) {
                if (x < 0 || y < 0 || x >= glyph.width || y >= glyph.height)
                    return 0.0f;
                return glyph.coverage[std::size_t(y) * glyph.width + x];
            };
            float value = (at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx) * (1 - fy) +
                          (at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx) * fy;
            float& out = mask.At(px, py);
            out = std::max(out, value);
        }
    }
}

void TextStamper::StampArc(FloatImage& mask, const std::string& text, float radius, float capHeight,
                           bool top, float letterSpacing) const {
    if (!IsReady() || text.empty() || radius <= 0.0f)
        return;
    float scale = capHeight / capPixels;
    float span = Advance(text, scale, letterSpacing) / radius;  // radians
    // Top: from the left end clockwise; bottom: from the left end anticlockwise.
    float angle = top ? (std::numbers::pi_v<float> * 0.5f) + span * 0.5f
                      : -(std::numbers::pi_v<float> * 0.5f) - span * 0.5f;
    for (char c : text) {
        const Glyph* glyph = Load(c);
        if (!glyph)
            continue;
        float width = glyph->advance * scale + letterSpacing * capPixels * scale;
        float mid = top ? angle - width * 0.5f / radius : angle + width * 0.5f / radius;
        glm::vec2 radial(std::cos(mid), std::sin(mid));
        glm::vec2 right = top ? glm::vec2(radial.y, -radial.x) : glm::vec2(-radial.y, radial.x);
        glm::vec2 up = top ? radial : -radial;
        // The pen sits half a glyph width before the middle of its slot on the baseline.
        glm::vec2 origin = radial * radius - right * (glyph->advance * scale * 0.5f);
        Stamp(mask, *glyph, origin, right, up, scale);
        angle = top ? angle - width / radius : angle + width / radius;
    }
}

void TextStamper::StampLine(FloatImage& mask, const std::string& text, glm::vec2 centre,
                            float capHeight) const {
    if (!IsReady() || text.empty())
        return;
    float scale = capHeight / capPixels;
    float width = Advance(text, scale, 0.0f);
    glm::vec2 pen = centre - glm::vec2(width * 0.5f, capHeight * 0.5f);
    for (char c : text) {
        const Glyph* glyph = Load(c);
        if (!glyph)
            continue;
        Stamp(mask, *glyph, pen, {1.0f, 0.0f}, {0.0f, 1.0f}, scale);
        pen.x += glyph->advance * scale;
    }
}

}  // namespace engine::render
