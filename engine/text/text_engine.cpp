#include "engine/text/text_engine.h"

// [SECTION] cache keys and entries
// [SECTION] glyph rasterising into the atlas
// [SECTION] line breaking and measuring
// [SECTION] the layout itself: cache lookups, shaping, then
//   [SECTION] overflow: shrink and ellipsis
//   [SECTION] emitting quads: visual order, alignment, caret boxes

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include "engine/core/log.h"
#include "engine/text/internal/font_face.h"
#include "engine/text/internal/shaped_text.h"

namespace engine::text {

namespace {

constexpr char32_t ELLIPSIS = 0x2026;
// Glyphs are rasterised at whole pixel sizes in this range; beyond it a label is a bug.
constexpr int MIN_PIXEL_SIZE = 1;
constexpr int MAX_PIXEL_SIZE = 1024;

// ---------------------------------------------------------------------------------------------
// [SECTION] cache keys and entries
// ---------------------------------------------------------------------------------------------

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t HashBytes(std::string_view s, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::uint64_t FloatBits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::uint64_t HashShapeKey(std::string_view text, const TextStyle& s) {
    std::uint64_t h = HashBytes(text);
    h = Mix(h, HashBytes(s.language));
    h = Mix(h, std::uint64_t(s.direction) | (std::uint64_t(s.richText) << 4) | (std::uint64_t(s.bold) << 5));
    return h;
}

bool SameShapeKey(const TextStyle& a, const TextStyle& b) {
    return a.language == b.language && a.direction == b.direction && a.richText == b.richText &&
           a.bold == b.bold;
}

std::uint64_t HashStyle(std::string_view text, const TextStyle& s) {
    std::uint64_t h = HashShapeKey(text, s);
    for (float f : {s.fontSize, s.pixelsPerUnit, s.boxWidth, s.boxHeight, s.minFontSize, s.lineSpacing}) {
        h = Mix(h, FloatBits(f));
    }
    h = Mix(h, std::uint64_t(s.wrap) | (std::uint64_t(s.overflow) << 1) | (std::uint64_t(s.align) << 4) |
                   (std::uint64_t(s.verticalAlign) << 8));
    h = Mix(h, s.color);
    return h;
}

struct LineInfo {
    int paragraph = 0;
    int start = 0;
    int end = 0;          // logical end, trailing spaces included
    int contentEnd = 0;   // end without trailing spaces
    float width = 0.0f;   // pixels, content only
    float ascent = 0.0f;  // pixels
    float descent = 0.0f;
    bool ellipsis = false;
};

struct Segment {
    int run = -1;  // -1: the ellipsis
    int from = 0, to = 0;
    std::uint8_t level = 0;
};

struct GlyphSlot {
    AtlasRect rect;
    int left = 0;
    int top = 0;
};

// Glyphs already in the atlas, by face, pixel size and glyph id.
struct RasterCache {
    std::uint64_t atlasClears = 0;
    std::unordered_map<std::uint64_t, GlyphSlot> glyphs;
    std::unordered_map<FaceId, std::pair<std::uint32_t, float>> ellipsisGlyph;  // glyph, ems
};

}  // namespace

struct ShapeEntry {
    std::string text;
    TextStyle style;
    ShapedText shaped;
    std::uint64_t lastUse = 0;
};

struct LayoutEntry {
    std::string text;
    TextStyle style;
    std::shared_ptr<TextLayout> layout;
    std::uint64_t lastUse = 0;
};

struct TextEngine::Impl {
    int capacity = 0;
    std::uint64_t clock = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<ShapeEntry>> shapes;
    std::unordered_map<std::uint64_t, std::unique_ptr<LayoutEntry>> layouts;
    RasterCache raster;
    std::vector<LineInfo> lines;
    std::vector<Segment> segments;

    template <typename Map>
    void Evict(Map& map) {
        if (int(map.size()) <= capacity) return;
        // Drop the least recently used quarter, so eviction runs rarely.
        std::vector<std::uint64_t> uses;
        uses.reserve(map.size());
        for (auto& [key, entry] : map) uses.push_back(entry->lastUse);
        const std::size_t cut = uses.size() / 4;
        std::nth_element(uses.begin(), uses.begin() + std::ptrdiff_t(cut), uses.end());
        const std::uint64_t limit = uses[cut];
        for (auto it = map.begin(); it != map.end();) {
            it = it->second->lastUse < limit ? map.erase(it) : std::next(it);
        }
    }
};

TextEngine::TextEngine(int cacheCapacity, const AtlasSettings& atlasSettings)
    : atlas(atlasSettings.initialPageSize, atlasSettings.maxPageSize, atlasSettings.maxPages),
      impl(std::make_unique<Impl>()) {
    impl->capacity = std::max(cacheCapacity, 16);
}

TextEngine::~TextEngine() = default;

void TextEngine::ClearCaches() {
    impl->shapes.clear();
    impl->layouts.clear();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] glyph rasterising into the atlas
// ---------------------------------------------------------------------------------------------

namespace {

const GlyphSlot& RasterGlyph(RasterCache& impl, FontLibrary& fonts, GlyphAtlas& atlas,
                             FaceId faceId, std::uint32_t glyph, int px) {
    const std::uint64_t key = (std::uint64_t(faceId & 0xFFF) << 44) | (std::uint64_t(px & 0xFFF) << 32) | glyph;
    if (auto it = impl.glyphs.find(key); it != impl.glyphs.end()) {
        // Blank glyphs (a space) hold no rect; the others are good while their page was not
        // emptied for newer glyphs.
        if (!it->second.rect.IsValid() || atlas.Holds(it->second.rect)) {
            atlas.MarkUsed(it->second.rect.page);
            return it->second;
        }
        impl.glyphs.erase(it);
    }
    GlyphSlot slot;
    FontFace& face = fonts.Face(faceId);
    if (face.pixelSize != px) {
        FT_Set_Pixel_Sizes(face.ft, 0, FT_UInt(px));
        face.pixelSize = px;
    }
    // Light hinting snaps only vertically, so the advances HarfBuzz computed unhinted still hold.
    if (FT_Load_Glyph(face.ft, glyph, FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot g = face.ft->glyph;
        if (face.syntheticBold && g->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Embolden(&g->outline, FT_Pos(float(px) * EMBOLDEN_EM * 64.0f));
        }
        if (g->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(g, FT_RENDER_MODE_LIGHT) == 0) {
            const FT_Bitmap& bm = g->bitmap;
            if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.pitch > 0) {
                slot.rect = atlas.Allocate(int(bm.width), int(bm.rows));
                if (atlas.ClearCount() != impl.atlasClears) {
                    // The atlas was full and started again: every slot cached before is gone.
                    impl.glyphs.clear();
                    impl.atlasClears = atlas.ClearCount();
                }
                if (slot.rect.IsValid()) atlas.Write(slot.rect, bm.buffer, bm.pitch);
            }
            slot.left = g->bitmap_left;
            slot.top = g->bitmap_top;
        }
    }
    return impl.glyphs.emplace(key, slot).first->second;
}

std::pair<std::uint32_t, float> EllipsisGlyph(RasterCache& impl, FontLibrary& fonts, FaceId face) {
    if (auto it = impl.ellipsisGlyph.find(face); it != impl.ellipsisGlyph.end()) return it->second;
    FontFace& f = fonts.Face(face);
    const std::uint32_t glyph = FT_Get_Char_Index(f.ft, ELLIPSIS);
    const float advance = float(hb_font_get_glyph_h_advance(f.hb, glyph)) / f.unitsPerEm;
    return impl.ellipsisGlyph.emplace(face, std::make_pair(glyph, advance)).first->second;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] line breaking and measuring
// ---------------------------------------------------------------------------------------------

struct Measure {
    const ShapedText& s;
    const TextStyle& style;
    FontLibrary& fonts;
    float scale = 1.0f;  // SHRINK's factor on every size

    float Px(int cp) const {
        const float size = s.attrs[std::size_t(cp)].size > 0.0f ? s.attrs[std::size_t(cp)].size : style.fontSize;
        return size * scale * style.pixelsPerUnit;
    }
    FaceId FaceOf(int cp) const {
        return s.runs.empty() ? s.chain.front() : s.runs[std::size_t(s.runOf[std::size_t(cp)])].face;
    }
    float Width(int from, int to) const {
        float w = 0.0f;
        for (int i = from; i < to; ++i) w += s.advance[std::size_t(i)] * Px(i);
        return w;
    }
    int TrimSpaces(int start, int end) const {
        while (end > start && IsCollapsibleSpace(s.cps[std::size_t(end - 1)])) --end;
        return end;
    }
    void Finish(LineInfo& line) const {
        line.contentEnd = TrimSpaces(line.start, line.end);
        line.width = Width(line.start, line.contentEnd);
        line.ascent = line.descent = 0.0f;
        for (int i = line.start; i < line.contentEnd; ++i) {
            const FontFace& f = fonts.Face(FaceOf(i));
            line.ascent = std::max(line.ascent, f.ascent * Px(i));
            line.descent = std::max(line.descent, f.descent * Px(i));
        }
        // An empty line, or one of spaces, still takes the height of the style's first face.
        const FontFace& base = fonts.Face(s.chain.front());
        const float px = style.fontSize * scale * style.pixelsPerUnit;
        if (line.contentEnd == line.start) {
            line.ascent = base.ascent * px;
            line.descent = base.descent * px;
        }
    }

    // Greedy breaking of every paragraph into lines no wider than limit (when wrapping).
    void Break(float limit, bool wrap, std::vector<LineInfo>& lines) const {
        lines.clear();
        for (int p = 0; p < int(s.paragraphs.size()); ++p) {
            const ShapedParagraph& para = s.paragraphs[std::size_t(p)];
            int start = para.start;
            do {
                LineInfo line;
                line.paragraph = p;
                line.start = start;
                line.end = para.end;
                if (wrap) {
                    float width = 0.0f;
                    int lastBreak = -1;
                    for (int i = start; i < para.end; ++i) {
                        const float w = s.advance[std::size_t(i)] * Px(i);
                        if (width + w > limit && !IsCollapsibleSpace(s.cps[std::size_t(i)]) && i > start) {
                            if (lastBreak > start) {
                                line.end = lastBreak;
                            } else {
                                // One word wider than the box: break inside it, never before a mark.
                                int cut = i;
                                while (cut > start + 1 && IsMark(s.cps[std::size_t(cut)])) --cut;
                                line.end = cut;
                            }
                            break;
                        }
                        width += w;
                        if (s.breakAfter[std::size_t(i)] != 0) lastBreak = i + 1;
                    }
                }
                Finish(line);
                lines.push_back(line);
                start = line.end;
            } while (start < para.end);
        }
    }
};

// Reverses runs of segments at or above each level, from the highest down to the lowest odd
// one (the bidi algorithm's rule for reordering a line).
void ReorderSegments(std::vector<Segment>& segs) {
    if (segs.empty()) return;
    std::uint8_t highest = 0, lowestOdd = 255;
    for (const Segment& seg : segs) {
        highest = std::max(highest, seg.level);
        if (seg.level & 1) lowestOdd = std::min(lowestOdd, seg.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < segs.size();) {
            if (segs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < segs.size() && segs[j].level >= level) ++j;
            std::reverse(segs.begin() + std::ptrdiff_t(i), segs.begin() + std::ptrdiff_t(j));
            i = j;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] the layout itself
// ---------------------------------------------------------------------------------------------

std::shared_ptr<const TextLayout> TextEngine::Layout(std::string_view utf8, const TextStyle& style) {
    Impl& m = *impl;
    ++m.clock;
    const std::uint64_t key = HashStyle(utf8, style);
    LayoutEntry* entry = nullptr;
    if (auto it = m.layouts.find(key); it != m.layouts.end()) {
        entry = it->second.get();
        if (entry->text == utf8 && entry->style == style) {
            entry->lastUse = m.clock;
            if (entry->layout && entry->layout->atlasGeneration == atlas.Generation()) {
                // Still shown: its pages are in use, so a full atlas empties others first.
                for (std::uint64_t bits = entry->layout->atlasPages; bits != 0; bits &= bits - 1)
                    atlas.MarkUsed(std::countr_zero(bits));
                return entry->layout;
            }
        } else {
            entry->text.assign(utf8);  // a hash collision: this string takes the slot
            entry->style = style;
        }
    } else {
        m.Evict(m.layouts);
        auto fresh = std::make_unique<LayoutEntry>();
        fresh->text.assign(utf8);
        fresh->style = style;
        entry = fresh.get();
        m.layouts.emplace(key, std::move(fresh));
    }
    entry->lastUse = m.clock;
    ++layoutsMade;

    // Shaping, from its own cache: the same string at another size or width is not shaped again.
    const std::uint64_t shapeKey = HashShapeKey(utf8, style);
    ShapeEntry* shape = nullptr;
    if (auto it = m.shapes.find(shapeKey);
        it != m.shapes.end() && it->second->text == utf8 && SameShapeKey(it->second->style, style)) {
        shape = it->second.get();
    } else {
        if (it == m.shapes.end()) m.Evict(m.shapes);
        auto fresh = std::make_unique<ShapeEntry>();
        fresh->text.assign(utf8);
        fresh->style = style;
        ShapeText(fonts, utf8, style, fresh->shaped);
        ++shapingsMade;
        shape = fresh.get();
        m.shapes[shapeKey] = std::move(fresh);
    }
    shape->lastUse = m.clock;
    const ShapedText& s = shape->shaped;
    // A layout someone still holds is never changed under them: it gets a successor instead.
    if (!entry->layout || entry->layout.use_count() > 1) entry->layout = std::make_shared<TextLayout>();
    TextLayout& out = *entry->layout;

    const float ppu = style.pixelsPerUnit > 0.0f ? style.pixelsPerUnit : 1.0f;
    TextStyle st = style;
    st.pixelsPerUnit = ppu;
    const float inf = std::numeric_limits<float>::infinity();
    const float widthLimit = style.boxWidth > 0.0f ? style.boxWidth * ppu : inf;
    const float heightLimit = style.boxHeight > 0.0f ? style.boxHeight * ppu : inf;
    const bool wrap = style.wrap && style.boxWidth > 0.0f;
    // Half a pixel of slack: the sums of float advances should not push a fitting line out.
    constexpr float SLACK = 0.5f;

    Measure measure{s, st, fonts, 1.0f};
    auto total = [&](float& width, float& height) {
        width = height = 0.0f;
        for (const LineInfo& l : m.lines) {
            width = std::max(width, l.width);
            height += (l.ascent + l.descent) * st.lineSpacing;
        }
    };

    // ---------------------------------------------------------------------------------------------
    // [SECTION] overflow: shrink and ellipsis
    // ---------------------------------------------------------------------------------------------
    float width = 0.0f, height = 0.0f;
    measure.Break(widthLimit, wrap, m.lines);
    total(width, height);
    out.overflows = width > widthLimit + SLACK || height > heightLimit + SLACK;
    out.truncated = false;
    float usedSize = style.fontSize;
    if (style.overflow == TextOverflow::SHRINK && out.overflows && style.fontSize > 0.0f) {
        // The largest whole pixel size that fits, found by bisection between the minimum and the
        // asked-for size.
        const int basePx = std::max(int(std::floor(style.fontSize * ppu)), MIN_PIXEL_SIZE);
        int lo = std::clamp(int(std::ceil(style.minFontSize * ppu)), MIN_PIXEL_SIZE, basePx);
        int hi = basePx - 1;
        int best = -1;
        auto fits = [&](int px) {
            measure.scale = float(px) / (style.fontSize * ppu);
            measure.Break(widthLimit, wrap, m.lines);
            total(width, height);
            return width <= widthLimit + SLACK && height <= heightLimit + SLACK;
        };
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        const int px = best > 0 ? best
                                : std::clamp(int(std::ceil(style.minFontSize * ppu)), MIN_PIXEL_SIZE, basePx);
        out.overflows = !fits(px);
        usedSize = style.fontSize * measure.scale;
    }
    if (style.overflow == TextOverflow::ELLIPSIS && out.overflows && !m.lines.empty()) {
        std::size_t kept = 0;
        float h = 0.0f;
        while (kept < m.lines.size()) {
            const float lh = (m.lines[kept].ascent + m.lines[kept].descent) * st.lineSpacing;
            if (kept > 0 && h + lh > heightLimit + SLACK) break;
            h += lh;
            ++kept;
        }
        const bool dropped = kept < m.lines.size();
        m.lines.resize(kept);
        for (std::size_t k = 0; k < kept; ++k) {
            LineInfo& line = m.lines[k];
            const bool last = k + 1 == kept;
            if (!(line.width > widthLimit + SLACK || (last && dropped))) continue;
            const int lastCp = std::max(line.contentEnd - 1, line.start);
            const FaceId face = s.cps.empty() ? s.chain.front()
                                              : (fonts.HasGlyph(measure.FaceOf(lastCp), ELLIPSIS)
                                                     ? measure.FaceOf(lastCp)
                                                     : fonts.FaceFor(ELLIPSIS, s.chain));
            const float e = EllipsisGlyph(m.raster, fonts, face).second * (s.cps.empty() ? 0.0f : measure.Px(lastCp));
            int end = line.contentEnd;
            while (end > line.start && measure.Width(line.start, end) + e > widthLimit + SLACK) {
                do {
                    --end;
                } while (end > line.start && IsMark(s.cps[std::size_t(end)]));
            }
            line.contentEnd = measure.TrimSpaces(line.start, end);
            line.width = measure.Width(line.start, line.contentEnd) + e;
            line.ellipsis = true;
            out.truncated = true;
        }
        total(width, height);
        out.overflows = width > widthLimit + SLACK;
    }

    // ---------------------------------------------------------------------------------------------
    // [SECTION] emitting quads: visual order, alignment, caret boxes
    // ---------------------------------------------------------------------------------------------
    const float containerWidth = std::isfinite(widthLimit) ? widthLimit : width;
    const float containerHeight = std::isfinite(heightLimit) ? heightLimit : height;
    float y = style.verticalAlign == VerticalAlign::TOP      ? 0.0f
              : style.verticalAlign == VerticalAlign::MIDDLE ? (containerHeight - height) * 0.5f
                                                             : containerHeight - height;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t evictionsBefore = atlas.EvictionCount();
        out.quads.clear();
        out.lines.clear();
        const float unplaced = std::numeric_limits<float>::quiet_NaN();
        out.chars.assign(s.cps.size(), CharBox{unplaced, unplaced, 0, false});
        float lineY = y;
        for (const LineInfo& line : m.lines) {
            const ShapedParagraph& para = s.paragraphs[std::size_t(line.paragraph)];
            const bool rtl = para.baseLevel & 1;
            TextLine tl;
            tl.start = line.start;
            tl.end = (line.end == para.end && para.end < int(s.cps.size())) ? para.end + 1 : line.end;
            tl.width = line.width;
            tl.height = (line.ascent + line.descent) * st.lineSpacing;
            tl.top = lineY;
            tl.baseline = lineY + (tl.height - (line.ascent + line.descent)) * 0.5f + line.ascent;
            tl.rtl = rtl;
            HorizontalAlign align = style.align;
            if (align == HorizontalAlign::START) align = rtl ? HorizontalAlign::RIGHT : HorizontalAlign::LEFT;
            if (align == HorizontalAlign::END) align = rtl ? HorizontalAlign::LEFT : HorizontalAlign::RIGHT;
            tl.left = align == HorizontalAlign::LEFT     ? 0.0f
                      : align == HorizontalAlign::CENTER ? (containerWidth - line.width) * 0.5f
                                                         : containerWidth - line.width;
            lineY += tl.height;

            m.segments.clear();
            for (int r = line.start < line.contentEnd ? s.runOf[std::size_t(line.start)] : int(s.runs.size());
                 r < int(s.runs.size()) && s.runs[std::size_t(r)].start < line.contentEnd; ++r) {
                const ShapedRun& run = s.runs[std::size_t(r)];
                m.segments.push_back(Segment{r, std::max(run.start, line.start),
                                             std::min(run.end, line.contentEnd), run.level});
            }
            if (line.ellipsis) m.segments.push_back(Segment{-1, line.contentEnd, line.contentEnd, para.baseLevel});
            ReorderSegments(m.segments);

            float pen = tl.left;
            const int lineIndex = int(out.lines.size());
            auto mark = [&](int cp, float x0, float x1, bool rtlChar) {
                CharBox& box = out.chars[std::size_t(cp)];
                if (std::isnan(box.left)) {
                    box = CharBox{x0, x1, lineIndex, rtlChar};
                } else {
                    box.left = std::min(box.left, x0);
                    box.right = std::max(box.right, x1);
                }
            };
            auto place = [&](FaceId face, const ShapedGlyph& g, int colorCp, float px) {
                const int ipx = std::clamp(int(std::lround(px)), MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
                const GlyphSlot& slot = RasterGlyph(m.raster, fonts, atlas, face, g.glyph, ipx);
                if (slot.rect.IsValid()) {
                    const CharAttr* attr = colorCp >= 0 ? &s.attrs[std::size_t(colorCp)] : nullptr;
                    GlyphQuad q;
                    q.x0 = std::round(pen + g.xOffset * px) + float(slot.left);
                    q.y0 = std::round(tl.baseline - g.yOffset * px) - float(slot.top);
                    q.x1 = q.x0 + float(slot.rect.width);
                    q.y1 = q.y0 + float(slot.rect.height);
                    // Atlas pixels for now; normalised once every glyph is placed (pages may grow).
                    q.u0 = float(slot.rect.x);
                    q.v0 = float(slot.rect.y);
                    q.u1 = float(slot.rect.x + slot.rect.width);
                    q.v1 = float(slot.rect.y + slot.rect.height);
                    q.color = attr && attr->hasColor ? attr->color : style.color;
                    q.page = std::uint16_t(slot.rect.page);
                    q.face = std::uint16_t(face);
                    q.glyph = g.glyph;
                    q.cluster = std::uint32_t(std::max(g.cluster, 0));
                    out.quads.push_back(q);
                }
                pen += g.advance * px;
            };
            for (const Segment& seg : m.segments) {
                if (seg.run < 0) {
                    const int lastCp = std::max(line.contentEnd - 1, line.start);
                    if (s.cps.empty()) continue;
                    const FaceId face = fonts.HasGlyph(measure.FaceOf(lastCp), ELLIPSIS)
                                            ? measure.FaceOf(lastCp)
                                            : fonts.FaceFor(ELLIPSIS, s.chain);
                    const auto [glyph, advance] = EllipsisGlyph(m.raster, fonts, face);
                    ShapedGlyph g;
                    g.glyph = glyph;
                    g.cluster = line.contentEnd;
                    g.advance = advance;
                    place(face, g, lastCp, measure.Px(lastCp));
                    continue;
                }
                const ShapedRun& run = s.runs[std::size_t(seg.run)];
                for (const ShapedGlyph& g : run.glyphs) {
                    if (g.cluster < seg.from || g.cluster >= seg.to) continue;
                    const float x = pen;
                    place(run.face, g, g.cluster, measure.Px(g.cluster));
                    mark(g.cluster, x, pen, run.level & 1);
                }
            }
            // Code points that share a glyph (ligatures, conjuncts) split its span equally.
            for (int i = line.start; i < line.contentEnd;) {
                int j = i + 1;
                while (j < line.contentEnd && std::isnan(out.chars[std::size_t(j)].left)) ++j;
                CharBox head = out.chars[std::size_t(i)];
                if (std::isnan(head.left)) head = CharBox{tl.left, tl.left, lineIndex, rtl};
                const float share = (head.right - head.left) / float(j - i);
                for (int k = i; k < j; ++k) {
                    const float offset = share * float(k - i);
                    out.chars[std::size_t(k)] =
                        head.rtl ? CharBox{head.right - offset - share, head.right - offset, lineIndex, true}
                                 : CharBox{head.left + offset, head.left + offset + share, lineIndex, false};
                }
                i = j;
            }
            // Trailing spaces run on past the line's end; text the ellipsis cut has no width.
            float edge = rtl ? tl.left : tl.left + line.width;
            for (int i = line.contentEnd; i < tl.end; ++i) {
                const char32_t cp = s.cps[std::size_t(i)];
                const float w = IsCollapsibleSpace(cp) ? s.advance[std::size_t(i)] * measure.Px(i) : 0.0f;
                out.chars[std::size_t(i)] = rtl ? CharBox{edge - w, edge, lineIndex, true}
                                                : CharBox{edge, edge + w, lineIndex, false};
                edge += rtl ? -w : w;
            }
            out.lines.push_back(tl);
        }
        // Lines the ellipsis dropped: their text sits, without width, at the end of the last.
        for (CharBox& box : out.chars) {
            if (!std::isnan(box.left) || out.lines.empty()) continue;
            const TextLine& last = out.lines.back();
            const float x = last.rtl ? last.left : last.left + last.width;
            box = CharBox{x, x, int(out.lines.size()) - 1, last.rtl};
        }
        if (atlas.EvictionCount() == evictionsBefore) break;
        // The atlas emptied a page while this layout was being placed: its first quads may
        // point at glyphs that are gone, so place them all again.
    }
    out.atlasPages = 0;
    for (GlyphQuad& q : out.quads) {
        out.atlasPages |= std::uint64_t(1) << std::min<int>(q.page, 63);
        const AtlasPage& page = atlas.Pages()[q.page];
        const float iw = 1.0f / float(page.width), ih = 1.0f / float(page.height);
        q.u0 *= iw, q.u1 *= iw, q.v0 *= ih, q.v1 *= ih;
    }
    out.text = s.cps;
    out.width = width;
    out.height = height;
    out.lineCount = int(out.lines.size());
    out.fontSize = usedSize;
    out.atlasGeneration = atlas.Generation();
    return entry->layout;
}

}  // namespace engine::text
