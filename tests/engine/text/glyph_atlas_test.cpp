#include "engine/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine::text {
namespace {

using core::Random;

bool Overlap(const AtlasRect& a, const AtlasRect& b) {
    // Allocate reserves a one-pixel gutter to the right and below each rect.
    return a.page == b.page && a.x < b.x + b.width + 1 && b.x < a.x + a.width + 1 &&
           a.y < b.y + b.height + 1 && b.y < a.y + a.height + 1;
}

TEST(GlyphAtlas, RandomGlyphSizesNeverOverlapAndStayInsideTheirPage) {
    Random::Seed(7);
    GlyphAtlas atlas(128, 256, 8);
    std::vector<AtlasRect> rects;
    for (int i = 0; i < 600; ++i) {
        const AtlasRect r = atlas.Allocate(Random::Range(1, 24), Random::Range(1, 30));
        ASSERT_TRUE(r.IsValid()) << "allocation " << i;
        rects.push_back(r);
    }
    ASSERT_EQ(atlas.ClearCount(), 0u) << "600 small glyphs must fit in 8 pages of 256";
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const AtlasPage& page = atlas.Pages()[std::size_t(rects[i].page)];
        EXPECT_LE(rects[i].x + rects[i].width, page.width);
        EXPECT_LE(rects[i].y + rects[i].height, page.height);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            ASSERT_FALSE(Overlap(rects[i], rects[j]))
                << "rect " << i << " (" << rects[i].page << ": " << rects[i].x << "," << rects[i].y << " "
                << rects[i].width << "x" << rects[i].height << ") overlaps rect " << j << " ("
                << rects[j].page << ": " << rects[j].x << "," << rects[j].y << " " << rects[j].width
                << "x" << rects[j].height << ")";
        }
    }
}

TEST(GlyphAtlas, GrowsThenPagesThenEmptiesTheLeastRecentlyUsedPageWhenFull) {
    core::LogCapture log;
    GlyphAtlas atlas(64, 128, 2);
    const std::uint64_t generation = atlas.Generation();
    // 31x31 plus the gutter: 4 per 64-pixel page, 16 per 128-pixel page.
    std::vector<AtlasRect> rects;
    for (int i = 0; i < 5; ++i) rects.push_back(atlas.Allocate(31, 31));
    EXPECT_EQ(atlas.Pages().size(), 1u);
    EXPECT_GT(atlas.Pages()[0].height, 64) << "the first page grows before a second opens";
    EXPECT_NE(atlas.Generation(), generation) << "growing changes normalised UVs";
    for (int i = 5; i < 17; ++i) rects.push_back(atlas.Allocate(31, 31));
    EXPECT_EQ(atlas.Pages().size(), 2u);
    EXPECT_EQ(rects.back().page, 1);
    for (int i = 17; i < 32; ++i) rects.push_back(atlas.Allocate(31, 31));
    EXPECT_EQ(atlas.EvictionCount(), 0u);
    for (const AtlasRect& r : rects) ASSERT_TRUE(atlas.Holds(r));

    // Both pages full; the first page's glyphs are still shown, the second's are not.
    atlas.MarkUsed(0);
    const std::uint64_t beforeFull = atlas.Generation();
    const AtlasRect afterFull = atlas.Allocate(31, 31);
    ASSERT_TRUE(afterFull.IsValid()) << "a full atlas makes room rather than failing";
    EXPECT_EQ(afterFull.page, 1) << "the least recently used page is emptied";
    EXPECT_EQ(atlas.EvictionCount(), 1u);
    EXPECT_EQ(atlas.ClearCount(), 0u) << "not everything";
    EXPECT_NE(atlas.Generation(), beforeFull) << "layouts on the emptied page are made again";
    EXPECT_TRUE(atlas.Holds(afterFull));
    for (const AtlasRect& r : rects) {
        EXPECT_EQ(atlas.Holds(r), r.page == 0) << "rect on page " << r.page;
    }
    const AtlasPage& emptied = atlas.Pages()[1];
    EXPECT_EQ(emptied.dirtyTop, 0) << "the whole emptied page is copied again";
    EXPECT_EQ(emptied.dirtyBottom, emptied.height);

    EXPECT_FALSE(atlas.Allocate(500, 10).IsValid()) << "larger than a page can ever be";
    EXPECT_TRUE(log.Contains("Glyph atlas full")) << "said, not silent";
    for (int i = 0; i < 80; ++i) atlas.Allocate(31, 31);  // full several times more
    EXPECT_GE(atlas.EvictionCount(), 3u);
    EXPECT_EQ(log.Count("Glyph atlas full"), 1) << "once: it could repeat every frame";
}

// What a mirror of the pages copies: the rows written since it last copied, per page.
TEST(GlyphAtlas, WritesMarkTheirRowsUntilTheMirrorCopiesThem) {
    GlyphAtlas atlas(64, 64, 2);
    const std::vector<std::uint8_t> ink(20 * 20, 200);
    const AtlasRect a = atlas.Allocate(20, 10);
    const AtlasRect b = atlas.Allocate(20, 20);
    atlas.Write(a, ink.data(), 20);
    EXPECT_EQ(atlas.Pages()[0].dirtyTop, a.y);
    EXPECT_EQ(atlas.Pages()[0].dirtyBottom, a.y + 10);
    atlas.Write(b, ink.data(), 20);
    EXPECT_EQ(atlas.Pages()[0].dirtyTop, std::min(a.y, b.y));
    EXPECT_EQ(atlas.Pages()[0].dirtyBottom, std::max(a.y + 10, b.y + 20)) << "the band of both";
    atlas.MarkCopied();
    EXPECT_EQ(atlas.Pages()[0].dirtyTop, atlas.Pages()[0].dirtyBottom) << "nothing left to copy";
    // Fill the first row of glyphs so the next lands lower: its band starts there.
    AtlasRect low;
    do {
        low = atlas.Allocate(20, 10);
    } while (low.y == 0);
    atlas.Write(low, ink.data(), 20);
    EXPECT_EQ(atlas.Pages()[std::size_t(low.page)].dirtyTop, low.y);
    EXPECT_GT(low.y, 0);
}

TEST(GlyphAtlas, WriteCopiesRowsAndBumpsTheRevision) {
    GlyphAtlas atlas(64, 64, 1);
    const AtlasRect r = atlas.Allocate(3, 2);
    const std::uint64_t before = atlas.Revision();
    const std::uint8_t bitmap[] = {1, 2, 3, 99, 4, 5, 6, 99};  // pitch 4
    atlas.Write(r, bitmap, 4);
    EXPECT_GT(atlas.Revision(), before);
    EXPECT_EQ(atlas.Pages()[0].revision, atlas.Revision());
    const auto& px = atlas.Pages()[0].pixels;
    const int w = atlas.Pages()[0].width;
    EXPECT_EQ(px[std::size_t(r.y * w + r.x + 2)], 3);
    EXPECT_EQ(px[std::size_t((r.y + 1) * w + r.x)], 4);
    EXPECT_EQ(px[std::size_t(r.y * w + r.x + 3)], 0) << "the pitch padding is not copied";
}

}  // namespace
}  // namespace engine::text
