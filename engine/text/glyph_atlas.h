#pragma once
// Single-channel pages of glyph coverage, packed with a skyline packer. A renderer mirrors
// the pages (one layer each of a layered texture, say) and copies only the rows each page
// marks as written since its last copy (AtlasPage::dirtyTop/dirtyBottom, MarkCopied).

#include <cstdint>
#include <vector>

namespace engine::text {

/// One page: coverage bytes (0 = empty, 255 = covered), rows top first.
struct AtlasPage {
    int width = 0;   ///< pixels
    int height = 0;  ///< pixels
    std::vector<std::uint8_t> pixels;  ///< width * height bytes
    /// Set from the atlas's counter each time pixels change or the page grows (never repeats,
    /// even across Clear): upload again when it differs from the one uploaded.
    std::uint64_t revision = 0;
    /// Rows [dirtyTop, dirtyBottom) were written since the last MarkCopied (empty when equal).
    int dirtyTop = 0;
    int dirtyBottom = 0;
    /// The atlas's use clock when a glyph on the page was last used (MarkUsed).
    std::uint64_t lastUse = 0;
    /// How many times the page was emptied to make room; a rect placed before is gone once
    /// this differs from its epoch.
    std::uint64_t evictions = 0;
};

/// A rectangle placed in the atlas, in pixels of its page.
struct AtlasRect {
    int page = -1;  ///< index into Pages(); -1 when nothing could be placed
    int x = 0;      ///< left column
    int y = 0;      ///< top row
    int width = 0;
    int height = 0;
    /// The page's eviction count when the rect was placed (see GlyphAtlas::Holds).
    std::uint64_t epoch = 0;
    /// Whether the rect was placed.
    bool IsValid() const { return page >= 0; }
};

/// The sizes of an atlas: pages start at initialPageSize square and grow to maxPageSize; at
/// most maxPages pages.
struct AtlasSettings {
    int initialPageSize = 512;
    int maxPageSize = 2048;
    int maxPages = 4;
};

/// Packs rectangles into pages; a full page first grows (doubling up to maxPageSize), then a new
/// page opens; when maxPages are full, the page whose glyphs were used least recently is
/// emptied for the new ones (logged once): Generation() changes, and text still showing
/// glyphs of that page rasterises them again when it is laid out again.
class GlyphAtlas {
  public:
    /// Pages start at initialPageSize square and grow to maxPageSize; at most maxPages pages.
    explicit GlyphAtlas(int initialPageSize = 512, int maxPageSize = 2048, int maxPages = 4);

    /// Reserves width x height pixels plus a one-pixel gutter; an invalid rect if it can never fit.
    AtlasRect Allocate(int width, int height);
    /// Copies a coverage bitmap (pitch bytes per row) into a rect returned by Allocate.
    void Write(const AtlasRect& rect, const std::uint8_t* bitmap, int pitch);
    /// Drops every page and rectangle; Generation() changes so cached UVs are re-derived.
    void Clear();
    /// Notes that a glyph on the page is in use (it was drawn or laid out), so the page is
    /// among the last to be emptied when the atlas is full.
    void MarkUsed(int page);
    /// Whether the rect still holds what was written into it (its page was not emptied since).
    bool Holds(const AtlasRect& rect) const;
    /// The mirror holds every page as it is now: the pages' dirty rows start empty again.
    void MarkCopied();

    /// The pages, for upload; valid until the next Allocate (a TextEngine::Layout may allocate).
    const std::vector<AtlasPage>& Pages() const { return pages; }
    /// The newest page revision: changes whenever any page must be uploaded again.
    std::uint64_t Revision() const { return revision; }
    /// Changes when rectangles move (a page grew or the atlas was cleared): layouts made before
    /// hold stale UVs and must be made again.
    std::uint64_t Generation() const { return generation; }
    /// Counts Clear() calls: when it changes, every rectangle handed out before is gone.
    std::uint64_t ClearCount() const { return clears; }
    /// Counts clears and pages emptied: when it changes, some rectangles handed out before
    /// may be gone (Holds tells which).
    std::uint64_t EvictionCount() const { return evictionCount; }

  private:
    struct SkylineNode {
        int x, y, width;
    };
    struct PageState {
        std::vector<SkylineNode> skyline;
    };
    bool FindPosition(const PageState& state, int pageWidth, int pageHeight, int width, int height,
                      int& outX, int& outY, std::size_t& outNode) const;
    void Place(PageState& state, std::size_t node, int x, int y, int width, int height);
    void Grow(std::size_t pageIndex);
    void AddPage();
    void Evict(std::size_t pageIndex);

    int initialPageSize;
    int maxPageSize;
    int maxPages;
    std::vector<AtlasPage> pages;
    std::vector<PageState> states;
    std::uint64_t revision = 0;
    std::uint64_t generation = 0;
    std::uint64_t clears = 0;
    std::uint64_t evictionCount = 0;
    std::uint64_t useClock = 0;
    bool warnedFull = false;
};

}  // namespace engine::text
