#include "engine/text/font_library.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_map>

#if !TOSSMERE_PACKAGED_FONTS
#include <fontconfig/fontconfig.h>
#endif
#include <hb-ft.h>
#include <hb-ot.h>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/text/internal/font_face.h"
#include "engine/text/internal/packaged_fonts.h"

namespace engine::text {

namespace {

// Tried after a language's own families, in this order, for characters its fonts lack: the
// scripts the game's languages write, so a mixed label (a Latin name in Arabic, a number in
// Devanagari) always finds a face. Missing ones are skipped without a log line.
const char* const COMMON_FALLBACKS[] = {
    "Noto Sans",          "Noto Sans Arabic",   "Noto Sans Hebrew", "Noto Sans Devanagari",
    "Noto Sans Thai",     "Noto Sans CJK JP",   "Noto Sans CJK KR", "Noto Sans Symbols",
    "Noto Sans Symbols2",
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '_') c = '-';
    }
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The families a language is written in first, before the common fallbacks.
std::vector<std::string> DefaultFamilies(const std::string& lang) {
    const std::string primary = lang.substr(0, lang.find('-'));
    if (primary == "ja") return {"Noto Sans CJK JP"};
    if (primary == "ko") return {"Noto Sans CJK KR"};
    if (primary == "zh") {
        const bool traditional = lang.find("-tw") != std::string::npos ||
                                 lang.find("-hant") != std::string::npos ||
                                 lang.find("-mo") != std::string::npos;
        if (lang.find("-hk") != std::string::npos) return {"Noto Sans CJK HK", "Noto Sans CJK TC"};
        return {traditional ? "Noto Sans CJK TC" : "Noto Sans CJK SC"};
    }
    if (primary == "ar" || primary == "fa" || primary == "ur") {
        return {"Noto Sans Arabic", "Noto Naskh Arabic"};
    }
    if (primary == "hi" || primary == "mr" || primary == "ne") return {"Noto Sans Devanagari"};
    if (primary == "he" || primary == "iw") return {"Noto Sans Hebrew"};
    if (primary == "th") return {"Noto Sans Thai"};
    return {"Noto Sans"};
}

struct Match {
    std::string path;
    int index = 0;
    std::string family;  // the first family name of the matched file
    bool familyMatches = false;
    bool isBold = false;
};

}  // namespace

struct FontLibrary::LanguageChain {
    std::string language;
    bool bold = false;
    std::vector<FaceId> faces;
};

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
#if TOSSMERE_PACKAGED_FONTS
    std::vector<internal::PackagedFont> packaged;
#else
    FcConfig* fc = nullptr;
#endif
    std::map<std::string, FaceId> byFamily;          // "family|b" lowered -> face
    std::map<std::string, FaceId> byFile;            // "path|index|synthetic" -> face
    std::map<std::string, std::vector<std::string>> languageFamilies;  // overrides
    std::unordered_map<char32_t, FaceId> missingGlyphFaces;            // per code point

#if TOSSMERE_PACKAGED_FONTS
    bool CanMatch() const { return !packaged.empty(); }

    bool MatchFamily(std::string_view family, bool bold, Match& out) const {
        bool familyMatches = false;
        const internal::PackagedFont* font =
            internal::MatchPackagedFont(packaged, family, bold, familyMatches);
        if (!font) return false;
        out.path = font->path;
        out.index = font->index;
        out.family = font->family;
        out.familyMatches = familyMatches;
        out.isBold = font->bold;
        return true;
    }

    // Opens each listed face in turn until one has the character: done once per missing code
    // point (FontLibrary caches the answer), over a handful of files.
    bool MatchCharacter(char32_t cp, Match& out) const {
        if (!ft) return false;
        for (const internal::PackagedFont& font : packaged) {
            FT_Face face = nullptr;
            if (FT_New_Face(ft, font.path.c_str(), font.index, &face) != 0) continue;
            const bool has = FT_Get_Char_Index(face, FT_ULong(cp)) != 0;
            FT_Done_Face(face);
            if (has) {
                out.path = font.path;
                out.index = font.index;
                out.family = font.family;
                out.familyMatches = false;
                out.isBold = font.bold;
                return true;
            }
        }
        return false;
    }
#else
    bool CanMatch() const { return fc != nullptr; }

    bool MatchFamily(std::string_view family, bool bold, Match& out) const {
        FcPattern* pattern = FcPatternCreate();
        const std::string name(family);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        const bool found = Resolve(pattern, family, out);
        FcPatternDestroy(pattern);
        return found;
    }

    bool MatchCharacter(char32_t cp, Match& out) const {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, FcChar32(cp));
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        bool found = false;
        FcConfigSubstitute(fc, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(fc, pattern, &result)) {
            FcCharSet* has = nullptr;
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has &&
                FcCharSetHasChar(has, FcChar32(cp))) {
                found = Read(match, "", out);
            }
            FcPatternDestroy(match);
        }
        FcCharSetDestroy(set);
        FcPatternDestroy(pattern);
        return found;
    }

    bool Resolve(FcPattern* pattern, std::string_view family, Match& out) const {
        FcConfigSubstitute(fc, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(fc, pattern, &result);
        if (!match) return false;
        const bool ok = Read(match, family, out);
        FcPatternDestroy(match);
        return ok;
    }

    static bool Read(FcPattern* match, std::string_view family, Match& out) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
        out.path = reinterpret_cast<const char*>(file);
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out.index = index;
        FcChar8* name = nullptr;
        out.familyMatches = false;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (i == 0) out.family = reinterpret_cast<const char*>(name);
            if (EqualsIgnoreCase(reinterpret_cast<const char*>(name), family)) out.familyMatches = true;
        }
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        // fontconfig's synthetic-bold rule reports a regular-only face as bold and sets
        // embolden: that face is not bold, we embolden it ourselves.
        FcBool embolden = FcFalse;
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        out.isBold = weight >= FC_WEIGHT_DEMIBOLD && !embolden;
        return true;
    }
#endif
};

FontLibrary::FontLibrary() : impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl->ft) != 0) {
        core::LogError("FreeType could not start: no text can be drawn");
        impl->ft = nullptr;
    }
#if TOSSMERE_PACKAGED_FONTS
    impl->packaged = internal::ReadFontList(TOSSMERE_FONT_LIST);
#else
    impl->fc = FcInitLoadConfigAndFonts();
    if (!impl->fc) core::LogError("fontconfig could not start: no fonts can be found");
#endif
}

FontLibrary::~FontLibrary() {
    for (auto& face : faces) {
        if (face->hb) hb_font_destroy(face->hb);
        if (face->ft) FT_Done_Face(face->ft);
    }
    faces.clear();
    if (impl->ft) FT_Done_FreeType(impl->ft);
#if !TOSSMERE_PACKAGED_FONTS
    if (impl->fc) FcConfigDestroy(impl->fc);
#endif
}

FaceId FontLibrary::OpenFile(const std::string& path, int index, bool syntheticBold,
                             std::string family) {
    const std::string key = path + "|" + std::to_string(index) + (syntheticBold ? "|s" : "|");
    if (auto it = impl->byFile.find(key); it != impl->byFile.end()) return it->second;
    FT_Face ft = nullptr;
    if (!impl->ft || FT_New_Face(impl->ft, path.c_str(), index, &ft) != 0) {
        core::LogError("Font file could not be opened: " + path);
        return -1;
    }
    auto face = std::make_unique<FontFace>();
    face->family = std::move(family);
    face->path = path;
    face->index = index;
    face->ft = ft;
    face->unitsPerEm = ft->units_per_EM > 0 ? float(ft->units_per_EM) : 1000.0f;
    if (FT_IS_SCALABLE(ft)) {
        face->ascent = float(ft->ascender) / face->unitsPerEm;
        face->descent = float(-ft->descender) / face->unitsPerEm;
    }
    face->syntheticBold = syntheticBold;
    // Shaping in font units at a scale of one: the same positions serve every pixel size.
    hb_face_t* hbFace = hb_ft_face_create_referenced(ft);
    face->hb = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    hb_ot_font_set_funcs(face->hb);
    hb_font_set_scale(face->hb, int(face->unitsPerEm), int(face->unitsPerEm));
    faces.push_back(std::move(face));
    const FaceId id = FaceId(faces.size() - 1);
    impl->byFile.emplace(key, id);
    return id;
}

FaceId FontLibrary::FindFace(std::string_view family, bool bold) {
    const std::string key = Lower(family) + (bold ? "|b" : "|");
    if (auto it = impl->byFamily.find(key); it != impl->byFamily.end()) return it->second;
    FaceId id = -1;
    Match match;
    if (impl->CanMatch() && impl->MatchFamily(family, bold, match)) {
        if (!match.familyMatches) {
            core::LogError("Font family '" + std::string(family) + "' is not installed; using '" +
                           match.family + "' (" + match.path + ") instead");
        }
        id = OpenFile(match.path, match.index, bold && !match.isBold, match.family);
    }
    if (id < 0 && !faces.empty()) {
        core::LogError("No font for '" + std::string(family) + "'; using " + Describe(0));
        id = 0;
    }
    if (id >= 0) impl->byFamily.emplace(key, id);
    return id;
}

void FontLibrary::SetLanguageFamilies(std::string_view language, std::vector<std::string> families) {
    const std::string lang = Lower(language);
    impl->languageFamilies[lang] = std::move(families);
    // Chains already built for this language or one of its regions ("ar" -> "ar-EG") go.
    chains.erase(std::remove_if(chains.begin(), chains.end(),
                                [&](const auto& c) {
                                    const std::string other = Lower(c->language);
                                    return other == lang || other.rfind(lang + "-", 0) == 0;
                                }),
                 chains.end());
}

const std::vector<FaceId>& FontLibrary::Chain(std::string_view language, bool bold) {
    for (const auto& chain : chains) {
        if (chain->bold == bold && chain->language == language) return chain->faces;
    }
    auto chain = std::make_unique<LanguageChain>();
    chain->language = std::string(language);
    chain->bold = bold;
    const std::string lang = Lower(language);
    std::vector<std::string> own;
    if (auto it = impl->languageFamilies.find(lang); it != impl->languageFamilies.end()) {
        own = it->second;
    } else if (auto primary = impl->languageFamilies.find(lang.substr(0, lang.find('-')));
               primary != impl->languageFamilies.end()) {
        own = primary->second;
    } else {
        own = DefaultFamilies(lang);
    }
    auto add = [&](FaceId id) {
        if (id >= 0 && std::find(chain->faces.begin(), chain->faces.end(), id) == chain->faces.end()) {
            chain->faces.push_back(id);
        }
    };
    for (const auto& family : own) add(FindFace(family, bold));
    for (const char* family : COMMON_FALLBACKS) {
        const std::string key = Lower(family) + (bold ? "|b" : "|");
        if (impl->byFamily.count(key)) {
            add(impl->byFamily[key]);
            continue;
        }
        Match match;
        if (impl->CanMatch() && impl->MatchFamily(family, bold, match) && match.familyMatches) {
            add(FindFace(family, bold));
        }
    }
    if (chain->faces.empty()) {
        // Nothing of ours is installed: whatever fontconfig calls sans-serif still draws.
        add(FindFace("sans-serif", bold));
    }
    TOSSMERE_ASSERT(!chain->faces.empty(),
                    "No font face at all: install fonts-noto-core (scripts/install-deps.sh)");
    chains.push_back(std::move(chain));
    return chains.back()->faces;
}

bool FontLibrary::HasGlyph(FaceId face, char32_t cp) const {
    if (face < 0 || face >= FaceId(faces.size())) return false;
    return FT_Get_Char_Index(faces[std::size_t(face)]->ft, FT_ULong(cp)) != 0;
}

FaceId FontLibrary::FaceFor(char32_t cp, const std::vector<FaceId>& chain) {
    for (FaceId id : chain) {
        if (HasGlyph(id, cp)) return id;
    }
    if (auto it = impl->missingGlyphFaces.find(cp); it != impl->missingGlyphFaces.end()) {
        return it->second >= 0 ? it->second : chain.front();
    }
    FaceId id = -1;
    Match match;
    if (impl->CanMatch() && impl->MatchCharacter(cp, match)) {
        id = OpenFile(match.path, match.index, false, match.family);
        if (!HasGlyph(id, cp)) id = -1;
    }
    impl->missingGlyphFaces.emplace(cp, id);
    return id >= 0 ? id : chain.front();
}

std::string FontLibrary::Describe(FaceId face) const {
    if (face < 0 || face >= FaceId(faces.size())) return "(no face)";
    const auto& f = *faces[std::size_t(face)];
    return f.family + (f.syntheticBold ? " (emboldened)" : "") + " [" + f.path + "]";
}

FontFace& FontLibrary::Face(FaceId face) {
    TOSSMERE_ASSERT(face >= 0 && face < FaceId(faces.size()),
                    "FontLibrary::Face takes an id this library returned");
    return *faces[std::size_t(std::clamp(face, 0, FaceId(faces.size()) - 1))];
}

}  // namespace engine::text
