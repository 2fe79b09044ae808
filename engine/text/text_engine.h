#pragma once
// Lays out strings into glyph quads over a shared glyph atlas. Shaping results and finished
// layouts are cached by string and style, so laying out unchanged text each frame allocates
// nothing. Main thread only.
//
// A renderer draws TextLayout::quads from GlyphAtlas::Pages(), mirroring the pages and copying
// the rows each marks as written (engine/ui_text keeps them as the layers of one R8 texture).
// Not done yet, said plainly:
// - colour emoji (bitmap faces) keep their advance but draw nothing;
// - a paragraph is shaped once and cut into lines, not reshaped per line: a word broken inside
//   because it is wider than the box keeps the joined forms it had at the cut;
// - no justification, hyphenation, vertical text, tab stops (a tab is a space) or dictionary
//   line breaks (Thai, Khmer);

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/text/font_library.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_layout.h"

namespace engine::text {

class TextEngine {
  public:
    /// Owns its fonts, atlas and caches; at most cacheCapacity layouts are kept (least recently
    /// used go first).
    explicit TextEngine(int cacheCapacity = 2048, const AtlasSettings& atlasSettings = {});
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    /// The layout of utf8 (tags read when style.richText) in style, rasterising glyphs it needs.
    /// Unchanged text returns the cached layout without allocating; a label may keep the
    /// pointer, which stays valid (and unchanged) after the cache lets go of it.
    std::shared_ptr<const TextLayout> Layout(std::string_view utf8, const TextStyle& style);
    /// Forgets every cached shaping and layout (the atlas keeps its glyphs).
    void ClearCaches();

    /// The fonts, to set a language's families before its first layout.
    FontLibrary& Fonts() { return fonts; }
    /// The atlas the quads' UVs point into; upload a page when its revision changes.
    const GlyphAtlas& Atlas() const { return atlas; }
    /// The same, for the mirror that marks what it has copied (GlyphAtlas::MarkCopied).
    GlyphAtlas& Atlas() { return atlas; }
    /// Layouts made since the start (cache misses), for tests and benchmarks.
    std::uint64_t LayoutsMade() const { return layoutsMade; }
    /// Strings shaped since the start (shaping-cache misses).
    std::uint64_t ShapingsMade() const { return shapingsMade; }

  private:
    struct Impl;
    FontLibrary fonts;
    GlyphAtlas atlas;
    std::unique_ptr<Impl> impl;
    std::uint64_t layoutsMade = 0;
    std::uint64_t shapingsMade = 0;
};

}  // namespace engine::text
