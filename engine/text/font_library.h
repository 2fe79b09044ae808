#pragma once
// Font faces found through fontconfig by family, with a fallback chain per language and per
// missing glyph. A family that is not installed is replaced by the nearest installed face with
// one error line, so text never disappears. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

/// Index of a loaded face in its FontLibrary; stable for the library's life.
using FaceId = int;

struct FontFace;  // FreeType and HarfBuzz objects, private to the module

class FontLibrary {
  public:
    /// Starts FreeType and fontconfig; faces open lazily, on first use.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The face of family (its bold style when bold); a family that is not installed logs one
    /// error line and yields the face fontconfig offers instead (synthetic bold when no bold style).
    FaceId FindFace(std::string_view family, bool bold = false);
    /// Replaces the families tried first for language (e.g. "ar" -> {"Noto Naskh Arabic"}) and its
    /// regions; call before laying out text in it (or clear the TextEngine's caches after).
    void SetLanguageFamilies(std::string_view language, std::vector<std::string> families);
    /// The faces tried in order for text in language: its own families, then the common
    /// fallbacks of every script the game writes. Never empty.
    const std::vector<FaceId>& Chain(std::string_view language, bool bold);
    /// The first face of chain that has cp; else any installed face that has it (fontconfig by
    /// character); else chain.front(), which draws its missing-glyph box.
    FaceId FaceFor(char32_t cp, const std::vector<FaceId>& chain);
    /// Whether face has a glyph for cp.
    bool HasGlyph(FaceId face, char32_t cp) const;
    /// The family name and file path a face came from (for logs and tests).
    std::string Describe(FaceId face) const;

    /// The loaded face (module-internal use).
    FontFace& Face(FaceId face);
    /// How many faces are open.
    int FaceCount() const { return int(faces.size()); }

  private:
    FaceId OpenFile(const std::string& path, int index, bool syntheticBold, std::string family);
    struct LanguageChain;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::vector<std::unique_ptr<LanguageChain>> chains;
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine::text
