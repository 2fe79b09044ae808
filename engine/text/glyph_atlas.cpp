#include "engine/text/glyph_atlas.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace engine::text {

namespace {
// Empty pixels between neighbours, so bilinear sampling never bleeds one glyph into another.
constexpr int GUTTER = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(int initialPageSize, int maxPageSize, int maxPages)
    : initialPageSize(initialPageSize), maxPageSize(maxPageSize), maxPages(maxPages) {
    TOSSMERE_ASSERT(initialPageSize > 0 && initialPageSize <= maxPageSize && maxPages > 0,
                    "GlyphAtlas needs 0 < initialPageSize <= maxPageSize and maxPages > 0");
}

void GlyphAtlas::AddPage() {
    AtlasPage page;
    page.width = page.height = initialPageSize;
    page.pixels.assign(std::size_t(initialPageSize) * initialPageSize, 0);
    page.revision = ++revision;
    pages.push_back(std::move(page));
    states.push_back(PageState{{SkylineNode{0, 0, initialPageSize}}});
}

void GlyphAtlas::Grow(std::size_t pageIndex) {
    // Doubling the height keeps every placed pixel where it was; the width doubles next, so
    // the page stays square or twice as high as wide.
    AtlasPage& page = pages[pageIndex];
    PageState& state = states[pageIndex];
    if (page.height <= page.width) {
        page.pixels.resize(std::size_t(page.width) * page.height * 2, 0);
        page.height *= 2;
    } else {
        std::vector<std::uint8_t> wider(std::size_t(page.width) * 2 * page.height, 0);
        for (int y = 0; y < page.height; ++y) {
            std::memcpy(&wider[std::size_t(y) * page.width * 2], &page.pixels[std::size_t(y) * page.width],
                        std::size_t(page.width));
        }
        state.skyline.push_back(SkylineNode{page.width, 0, page.width});
        page.width *= 2;
        page.pixels = std::move(wider);
    }
    page.revision = ++revision;
    // Normalised UVs of every placed glyph change with the page size.
    ++generation;
}

bool GlyphAtlas::FindPosition(const PageState& state, int pageWidth, int pageHeight, int width,
                              int height, int& outX, int& outY, std::size_t& outNode) const {
    // Bottom-left rule: the lowest top edge wins, then the narrowest node.
    int bestY = INT_MAX;
    int bestWidth = INT_MAX;
    bool found = false;
    for (std::size_t i = 0; i < state.skyline.size(); ++i) {
        const int x = state.skyline[i].x;
        if (x + width > pageWidth) break;
        int y = 0;
        int remaining = width;
        std::size_t j = i;
        while (remaining > 0) {
            y = std::max(y, state.skyline[j].y);
            remaining -= state.skyline[j].width;
            ++j;
        }
        if (y + height > pageHeight) continue;
        if (y < bestY || (y == bestY && state.skyline[i].width < bestWidth)) {
            bestY = y;
            bestWidth = state.skyline[i].width;
            outX = x;
            outY = y;
            outNode = i;
            found = true;
        }
    }
    return found;
}

void GlyphAtlas::Place(PageState& state, std::size_t node, int x, int y, int width, int height) {
    auto& sky = state.skyline;
    sky.insert(sky.begin() + std::ptrdiff_t(node), SkylineNode{x, y + height, width});
    // Shrink or remove the nodes the new one now covers.
    for (std::size_t i = node + 1; i < sky.size();) {
        const int prevEnd = sky[i - 1].x + sky[i - 1].width;
        if (sky[i].x >= prevEnd) break;
        const int shrink = prevEnd - sky[i].x;
        if (sky[i].width <= shrink) {
            sky.erase(sky.begin() + std::ptrdiff_t(i));
        } else {
            sky[i].x += shrink;
            sky[i].width -= shrink;
            break;
        }
    }
    for (std::size_t i = 0; i + 1 < sky.size();) {
        if (sky[i].y == sky[i + 1].y) {
            sky[i].width += sky[i + 1].width;
            sky.erase(sky.begin() + std::ptrdiff_t(i + 1));
        } else {
            ++i;
        }
    }
}

AtlasRect GlyphAtlas::Allocate(int width, int height) {
    const int w = std::max(width, 0) + GUTTER;
    const int h = std::max(height, 0) + GUTTER;
    if (w > maxPageSize || h > maxPageSize) return {};
    if (pages.empty()) AddPage();
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (std::size_t p = 0; p < pages.size(); ++p) {
            for (;;) {
                int x = 0, y = 0;
                std::size_t node = 0;
                if (FindPosition(states[p], pages[p].width, pages[p].height, w, h, x, y, node)) {
                    Place(states[p], node, x, y, w, h);
                    pages[p].lastUse = ++useClock;
                    return AtlasRect{int(p), x, y, width, height, pages[p].evictions};
                }
                if (pages[p].width >= maxPageSize && pages[p].height >= maxPageSize) break;
                Grow(p);
            }
        }
        if (int(pages.size()) < maxPages) {
            AddPage();
            --attempt;  // a fresh page always deserves a try
            continue;
        }
        std::size_t oldest = 0;
        for (std::size_t p = 1; p < pages.size(); ++p) {
            if (pages[p].lastUse < pages[oldest].lastUse)
                oldest = p;
        }
        if (!warnedFull) {
            // Once: a screen of text larger than the atlas would repeat it every frame.
            core::LogWarning("Glyph atlas full (" + std::to_string(maxPages) + " pages of " +
                             std::to_string(maxPageSize) +
                             " pixels): emptying the least recently used page; its text is "
                             "rasterised again when shown (logged once)");
            warnedFull = true;
        }
        Evict(oldest);
    }
    return {};
}

void GlyphAtlas::Write(const AtlasRect& rect, const std::uint8_t* bitmap, int pitch) {
    TOSSMERE_ASSERT(rect.IsValid() && std::size_t(rect.page) < pages.size(),
                    "GlyphAtlas::Write takes a rect from this atlas's Allocate");
    if (!rect.IsValid() || std::size_t(rect.page) >= pages.size()) return;
    AtlasPage& page = pages[std::size_t(rect.page)];
    for (int row = 0; row < rect.height; ++row) {
        std::memcpy(&page.pixels[std::size_t(rect.y + row) * page.width + rect.x],
                    bitmap + std::ptrdiff_t(row) * pitch, std::size_t(rect.width));
    }
    if (page.dirtyTop >= page.dirtyBottom) {
        page.dirtyTop = rect.y;
        page.dirtyBottom = rect.y + rect.height;
    } else {
        page.dirtyTop = std::min(page.dirtyTop, rect.y);
        page.dirtyBottom = std::max(page.dirtyBottom, rect.y + rect.height);
    }
    page.revision = ++revision;
}

void GlyphAtlas::Evict(std::size_t pageIndex) {
    AtlasPage& page = pages[pageIndex];
    std::fill(page.pixels.begin(), page.pixels.end(), std::uint8_t(0));
    states[pageIndex] = PageState{{SkylineNode{0, 0, page.width}}};
    ++page.evictions;
    page.dirtyTop = 0;
    page.dirtyBottom = page.height;
    page.revision = ++revision;
    ++generation;
    ++evictionCount;
}

void GlyphAtlas::MarkUsed(int page) {
    if (page >= 0 && std::size_t(page) < pages.size())
        pages[std::size_t(page)].lastUse = ++useClock;
}

bool GlyphAtlas::Holds(const AtlasRect& rect) const {
    return rect.IsValid() && std::size_t(rect.page) < pages.size() &&
           pages[std::size_t(rect.page)].evictions == rect.epoch;
}

void GlyphAtlas::MarkCopied() {
    for (AtlasPage& page : pages) page.dirtyTop = page.dirtyBottom = 0;
}

void GlyphAtlas::Clear() {
    pages.clear();
    states.clear();
    ++revision;
    ++generation;
    ++clears;
    ++evictionCount;
}

}  // namespace engine::text
