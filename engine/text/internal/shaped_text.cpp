#include "engine/text/internal/shaped_text.h"

#include <algorithm>
#include <string>

#include <fribidi.h>
#include <hb.h>

#include "engine/text/internal/font_face.h"
#include "engine/text/internal/line_breaks.h"

namespace engine::text {

namespace {

bool IsWeakScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

bool IsFormat(char32_t cp) {
    return hb_unicode_general_category(hb_unicode_funcs_get_default(), cp) ==
           HB_UNICODE_GENERAL_CATEGORY_FORMAT;
}

}  // namespace

bool IsCollapsibleSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0x2002 || cp == 0x2003 || cp == 0x2009;
}

bool IsMark(char32_t cp) {
    const auto cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

void ShapeText(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, ShapedText& out) {
    ParseRichText(utf8, style.richText, style.bold, out.cps, out.attrs);
    // Controls have no glyphs and would draw missing-glyph boxes: a tab becomes a space, other
    // controls (the carriage return of a Windows-edited table among them) are dropped. Newlines
    // stay and end paragraphs.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.cps.size(); ++i) {
        char32_t cp = out.cps[i];
        if (cp == '\t') cp = ' ';
        const bool control = (cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp < 0xA0);
        if (control) continue;
        out.cps[kept] = cp;
        out.attrs[kept] = out.attrs[i];
        ++kept;
    }
    out.cps.resize(kept);
    out.attrs.resize(kept);
    const int n = int(out.cps.size());
    out.levels.assign(std::size_t(n), 0);
    out.breakAfter.assign(std::size_t(n), 0);
    out.advance.assign(std::size_t(n), 0.0f);
    out.runOf.assign(std::size_t(n), 0);
    out.runs.clear();
    out.paragraphs.clear();
    out.chain = fonts.Chain(style.language, false);
    out.boldChain = fonts.Chain(style.language, true);

    // Line-break opportunities for the whole string.
    internal::FindLineBreaks(out.cps.data(), n, style.language, out.breakAfter);

    // Paragraphs end at newlines (and the other hard breaks).
    for (int start = 0;;) {
        int end = start;
        while (end < n && out.cps[std::size_t(end)] != '\n' && out.cps[std::size_t(end)] != 0x2029 &&
               out.cps[std::size_t(end)] != 0x2028) {
            ++end;
        }
        out.paragraphs.push_back(ShapedParagraph{start, end, 0});
        if (end >= n) break;
        start = end + 1;
    }

    hb_buffer_t* buffer = hb_buffer_create();
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<hb_script_t> scripts;
    std::vector<FaceId> facesOf;
    const hb_language_t language = hb_language_from_string(style.language.c_str(), -1);
    for (ShapedParagraph& para : out.paragraphs) {
        const int len = para.end - para.start;
        FriBidiParType dir = style.direction == TextDirection::LTR   ? FRIBIDI_PAR_LTR
                             : style.direction == TextDirection::RTL ? FRIBIDI_PAR_RTL
                                                                     : FRIBIDI_PAR_ON;
        if (len == 0) {
            para.baseLevel = dir == FRIBIDI_PAR_RTL ? 1 : 0;
            continue;
        }
        const auto* text = reinterpret_cast<const FriBidiChar*>(out.cps.data() + para.start);
        types.resize(std::size_t(len));
        brackets.resize(std::size_t(len));
        levels.resize(std::size_t(len));
        fribidi_get_bidi_types(text, len, types.data());
        fribidi_get_bracket_types(text, len, types.data(), brackets.data());
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &dir,
                                                levels.data()) == 0) {
            std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
            dir = FRIBIDI_PAR_LTR;
        }
        para.baseLevel = FRIBIDI_IS_RTL(dir) ? 1 : 0;
        for (int i = 0; i < len; ++i) out.levels[std::size_t(para.start + i)] = std::uint8_t(levels[std::size_t(i)]);

        // Scripts: common and inherited characters (spaces, digits, marks) join their neighbours.
        scripts.resize(std::size_t(len));
        hb_script_t last = HB_SCRIPT_INVALID;
        for (int i = 0; i < len; ++i) {
            const hb_script_t s = hb_unicode_script(hb_unicode_funcs_get_default(), text[i]);
            scripts[std::size_t(i)] = IsWeakScript(s) ? last : s;
            if (!IsWeakScript(s)) last = s;
        }
        hb_script_t next = HB_SCRIPT_COMMON;
        for (int i = len - 1; i >= 0; --i) {
            if (scripts[std::size_t(i)] == HB_SCRIPT_INVALID) scripts[std::size_t(i)] = next;
            else next = scripts[std::size_t(i)];
        }

        // Faces: the first in the chain with the glyph; neutral characters stay with the face
        // before them when it has them, so a space or a digit does not split an Arabic run.
        facesOf.resize(std::size_t(len));
        for (int i = 0; i < len; ++i) {
            const char32_t cp = text[i];
            const CharAttr& attr = out.attrs[std::size_t(para.start + i)];
            const auto& chain = attr.bold ? out.boldChain : out.chain;
            const hb_script_t raw = hb_unicode_script(hb_unicode_funcs_get_default(), cp);
            FaceId face = -1;
            if (i > 0 && (IsWeakScript(raw) || IsFormat(cp)) &&
                out.attrs[std::size_t(para.start + i - 1)].bold == attr.bold) {
                const FaceId prev = facesOf[std::size_t(i - 1)];
                if (IsFormat(cp) || fonts.HasGlyph(prev, cp)) face = prev;
            }
            if (face < 0) face = fonts.FaceFor(cp, chain);
            facesOf[std::size_t(i)] = face;
        }

        // Runs, each shaped with the whole paragraph as context so joining crosses run edges.
        for (int i = 0; i < len;) {
            int j = i + 1;
            const CharAttr& a = out.attrs[std::size_t(para.start + i)];
            while (j < len) {
                const CharAttr& b = out.attrs[std::size_t(para.start + j)];
                if (levels[std::size_t(j)] != levels[std::size_t(i)] ||
                    scripts[std::size_t(j)] != scripts[std::size_t(i)] ||
                    facesOf[std::size_t(j)] != facesOf[std::size_t(i)] || b.size != a.size ||
                    b.bold != a.bold) {
                    break;
                }
                ++j;
            }
            ShapedRun run;
            run.start = para.start + i;
            run.end = para.start + j;
            run.level = std::uint8_t(levels[std::size_t(i)]);
            run.face = facesOf[std::size_t(i)];
            FontFace& face = fonts.Face(run.face);
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text), len, unsigned(i),
                                j - i);
            hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer, scripts[std::size_t(i)]);
            hb_buffer_set_language(buffer, language);
            hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
            hb_shape(face.hb, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            const float em = 1.0f / face.unitsPerEm;
            run.glyphs.resize(count);
            for (unsigned g = 0; g < count; ++g) {
                ShapedGlyph& sg = run.glyphs[g];
                sg.glyph = infos[g].codepoint;
                sg.cluster = para.start + int(infos[g].cluster);
                sg.advance = float(pos[g].x_advance) * em;
                if (face.syntheticBold && sg.advance > 0.0f) sg.advance += EMBOLDEN_EM;
                sg.xOffset = float(pos[g].x_offset) * em;
                sg.yOffset = float(pos[g].y_offset) * em;
                out.advance[std::size_t(sg.cluster)] += sg.advance;
            }
            const int runIndex = int(out.runs.size());
            for (int k = run.start; k < run.end; ++k) out.runOf[std::size_t(k)] = runIndex;
            out.runs.push_back(std::move(run));
            i = j;
        }
    }
    hb_buffer_destroy(buffer);
    // Newlines belong to no run: point them at the run before (or the first) for their size.
    for (const ShapedParagraph& para : out.paragraphs) {
        if (para.end < n) {
            out.runOf[std::size_t(para.end)] = para.end > 0 ? out.runOf[std::size_t(para.end - 1)] : 0;
        }
    }
}

}  // namespace engine::text
