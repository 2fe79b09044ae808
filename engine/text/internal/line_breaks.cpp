#include "engine/text/internal/line_breaks.h"

#include <cctype>
#include <mutex>
#include <string>

#if !TOSSMERE_NO_UNIBREAK
#include <linebreak.h>
#endif

namespace engine::text::internal {

namespace {

// libunibreak tailors its rules by language; it knows the CJK ones by their primary subtag.
std::string PrimaryLanguage(std::string_view lang) {
    std::string primary(lang.substr(0, lang.find_first_of("-_")));
    for (char& c : primary) c = char(std::tolower(static_cast<unsigned char>(c)));
    return primary;
}

bool IsSpace(char32_t cp) {
    return cp == ' ' || cp == 0x3000 || cp == 0x2002 || cp == 0x2003 || cp == 0x2009 || cp == 0x1680;
}

bool IsHardBreak(char32_t cp) {
    return cp == '\n' || cp == '\r' || cp == 0x0B || cp == 0x0C || cp == 0x85 || cp == 0x2028 ||
           cp == 0x2029;
}

// Characters that may stand at either side of a break without a space: ideographs, kana,
// Hangul syllables and the CJK symbols among them.
bool IsIdeographic(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FFF) || (cp >= 0x3040 && cp <= 0x30FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF01 && cp <= 0xFF60) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// May not start a line: closing brackets and quotes, sentence punctuation and the iteration
// marks. Small kana and the prolonged-sound mark may start one, as in the Unicode algorithm's
// default (non-strict) Japanese.
bool IsNoBreakBefore(char32_t cp) {
    switch (cp) {
    case ')': case ']': case '}': case '!': case '?': case ',': case '.': case ':': case ';':
    case 0x00BB: case 0x2019: case 0x201D: case 0x203A: case 0x2026: case 0x3001: case 0x3002:
    case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x3015: case 0x3017:
    case 0x309D: case 0x309E: case 0x30FD: case 0x30FE: case 0x3005: case 0xFF09:
    case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B: case 0xFF3D:
    case 0xFF5D: case 0x060C: case 0x061B: case 0x061F: case 0x06D4: case 0x0964: case 0x0965:
    case '%': case 0x00A0: case 0x202F: case 0x2060: case 0xFEFF:
        return true;
    default:
        return false;
    }
}

// May not end a line: opening brackets and quotes, and the no-break spaces and joiners.
bool IsNoBreakAfter(char32_t cp) {
    switch (cp) {
    case '(': case '[': case '{': case 0x00AB: case 0x2018: case 0x201C: case 0x2039:
    case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016:
    case 0xFF08: case 0xFF3B: case 0xFF5B: case 0x00A0: case 0x202F: case 0x2060: case 0xFEFF:
    case 0x200D:
        return true;
    default:
        return false;
    }
}

bool IsLetterOrDigit(char32_t cp) {
    if (cp < 0x80)
        return std::isalnum(static_cast<int>(cp)) != 0;
    return !IsIdeographic(cp) && !IsSpace(cp) && !IsHardBreak(cp) && !IsNoBreakBefore(cp) &&
           !IsNoBreakAfter(cp);
}

}  // namespace

void FindLineBreaksByRules(const char32_t* cps, int n, std::string_view language,
                           std::vector<std::uint8_t>& breaks) {
    breaks.assign(static_cast<std::size_t>(n), 0);
    // Korean is written with spaces between words and wraps there, not between syllables.
    const bool ideographsBreak = PrimaryLanguage(language) != "ko";
    for (int i = 0; i < n; ++i) {
        const char32_t cp = cps[i];
        std::uint8_t& out = breaks[static_cast<std::size_t>(i)];
        if (i == n - 1) {
            out = 2;  // the end of the text ends its line, as in the Unicode algorithm
            break;
        }
        const char32_t next = cps[i + 1];
        if (IsHardBreak(cp)) {
            // CR LF is one break, after the LF.
            out = (cp == '\r' && next == '\n') ? 0 : 2;
            continue;
        }
        if (IsHardBreak(next) || IsSpace(next) || IsNoBreakBefore(next) || IsNoBreakAfter(cp))
            continue;
        if (IsSpace(cp) || cp == 0x200B) {
            // Spaces that open the text give no break: a line never starts empty.
            bool leading = true;
            for (int j = 0; j < i && leading; ++j) leading = IsSpace(cps[j]) || cps[j] == 0x200B;
            out = leading ? 0 : 1;
        } else if ((cp == '-' || cp == 0x2010 || cp == 0x00AD) && i > 0 &&
                   IsLetterOrDigit(cps[i - 1]) && IsLetterOrDigit(next) &&
                   !(next < 0x80 && std::isdigit(static_cast<int>(next)))) {
            out = 1;
        } else if (cp == 0x2014 || next == 0x2014) {
            out = 1;
        } else if (ideographsBreak && (IsIdeographic(cp) || IsIdeographic(next))) {
            out = 1;
        }
    }
}

void FindLineBreaks(const char32_t* cps, int n, std::string_view language,
                    std::vector<std::uint8_t>& breaks) {
#if TOSSMERE_NO_UNIBREAK
    FindLineBreaksByRules(cps, n, language, breaks);
#else
    static std::once_flag init;
    std::call_once(init, [] { init_linebreak(); });
    breaks.assign(static_cast<std::size_t>(n), 0);
    if (n <= 0)
        return;
    const std::string lang = PrimaryLanguage(language);
    std::vector<char> brks(static_cast<std::size_t>(n));
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(cps), std::size_t(n), lang.c_str(), brks.data());
    for (int i = 0; i < n; ++i) {
        const char b = brks[std::size_t(i)];
        breaks[std::size_t(i)] = b == LINEBREAK_MUSTBREAK ? 2 : b == LINEBREAK_ALLOWBREAK ? 1 : 0;
    }
    // Korean is written with spaces between words and wraps there, not between syllables.
    if (lang == "ko") {
        for (int i = 0; i < n; ++i) {
            const char32_t cp = cps[i];
            const bool space = cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0x2002 ||
                               cp == 0x2003 || cp == 0x2009;
            if (breaks[std::size_t(i)] == 1 && !space)
                breaks[std::size_t(i)] = 0;
        }
    }
#endif
}

}  // namespace engine::text::internal
