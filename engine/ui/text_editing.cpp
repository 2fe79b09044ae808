#include "engine/ui/text_editing.h"

#include <algorithm>
#include <iterator>

#include "engine/core/utf8.h"

namespace engine::ui {

namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Code points that extend the character before them: general categories Mn, Mc and Me,
// ZWNJ, ZWJ, the emoji skin-tone modifiers and the tag characters (Unicode 14).
constexpr CodeRange EXTEND[] = {
    {0x300, 0x36F}, {0x483, 0x489}, {0x591, 0x5BD}, {0x5BF, 0x5BF}, {0x5C1, 0x5C2},
    {0x5C4, 0x5C5}, {0x5C7, 0x5C7}, {0x610, 0x61A}, {0x64B, 0x65F}, {0x670, 0x670},
    {0x6D6, 0x6DC}, {0x6DF, 0x6E4}, {0x6E7, 0x6E8}, {0x6EA, 0x6ED}, {0x711, 0x711},
    {0x730, 0x74A}, {0x7A6, 0x7B0}, {0x7EB, 0x7F3}, {0x7FD, 0x7FD}, {0x816, 0x819},
    {0x81B, 0x823}, {0x825, 0x827}, {0x829, 0x82D}, {0x859, 0x85B}, {0x898, 0x89F},
    {0x8CA, 0x8E1}, {0x8E3, 0x903}, {0x93A, 0x93C}, {0x93E, 0x94F}, {0x951, 0x957},
    {0x962, 0x963}, {0x981, 0x983}, {0x9BC, 0x9BC}, {0x9BE, 0x9C4}, {0x9C7, 0x9C8},
    {0x9CB, 0x9CD}, {0x9D7, 0x9D7}, {0x9E2, 0x9E3}, {0x9FE, 0x9FE}, {0xA01, 0xA03},
    {0xA3C, 0xA3C}, {0xA3E, 0xA42}, {0xA47, 0xA48}, {0xA4B, 0xA4D}, {0xA51, 0xA51},
    {0xA70, 0xA71}, {0xA75, 0xA75}, {0xA81, 0xA83}, {0xABC, 0xABC}, {0xABE, 0xAC5},
    {0xAC7, 0xAC9}, {0xACB, 0xACD}, {0xAE2, 0xAE3}, {0xAFA, 0xAFF}, {0xB01, 0xB03},
    {0xB3C, 0xB3C}, {0xB3E, 0xB44}, {0xB47, 0xB48}, {0xB4B, 0xB4D}, {0xB55, 0xB57},
    {0xB62, 0xB63}, {0xB82, 0xB82}, {0xBBE, 0xBC2}, {0xBC6, 0xBC8}, {0xBCA, 0xBCD},
    {0xBD7, 0xBD7}, {0xC00, 0xC04}, {0xC3C, 0xC3C}, {0xC3E, 0xC44}, {0xC46, 0xC48},
    {0xC4A, 0xC4D}, {0xC55, 0xC56}, {0xC62, 0xC63}, {0xC81, 0xC83}, {0xCBC, 0xCBC},
    {0xCBE, 0xCC4}, {0xCC6, 0xCC8}, {0xCCA, 0xCCD}, {0xCD5, 0xCD6}, {0xCE2, 0xCE3},
    {0xD00, 0xD03}, {0xD3B, 0xD3C}, {0xD3E, 0xD44}, {0xD46, 0xD48}, {0xD4A, 0xD4D},
    {0xD57, 0xD57}, {0xD62, 0xD63}, {0xD81, 0xD83}, {0xDCA, 0xDCA}, {0xDCF, 0xDD4},
    {0xDD6, 0xDD6}, {0xDD8, 0xDDF}, {0xDF2, 0xDF3}, {0xE31, 0xE31}, {0xE34, 0xE3A},
    {0xE47, 0xE4E}, {0xEB1, 0xEB1}, {0xEB4, 0xEBC}, {0xEC8, 0xECD}, {0xF18, 0xF19},
    {0xF35, 0xF35}, {0xF37, 0xF37}, {0xF39, 0xF39}, {0xF3E, 0xF3F}, {0xF71, 0xF84},
    {0xF86, 0xF87}, {0xF8D, 0xF97}, {0xF99, 0xFBC}, {0xFC6, 0xFC6}, {0x102B, 0x103E},
    {0x1056, 0x1059}, {0x105E, 0x1060}, {0x1062, 0x1064}, {0x1067, 0x106D}, {0x1071, 0x1074},
    {0x1082, 0x108D}, {0x108F, 0x108F}, {0x109A, 0x109D}, {0x135D, 0x135F}, {0x1712, 0x1715},
    {0x1732, 0x1734}, {0x1752, 0x1753}, {0x1772, 0x1773}, {0x17B4, 0x17D3}, {0x17DD, 0x17DD},
    {0x180B, 0x180D}, {0x180F, 0x180F}, {0x1885, 0x1886}, {0x18A9, 0x18A9}, {0x1920, 0x192B},
    {0x1930, 0x193B}, {0x1A17, 0x1A1B}, {0x1A55, 0x1A5E}, {0x1A60, 0x1A7C}, {0x1A7F, 0x1A7F},
    {0x1AB0, 0x1ACE}, {0x1B00, 0x1B04}, {0x1B34, 0x1B44}, {0x1B6B, 0x1B73}, {0x1B80, 0x1B82},
    {0x1BA1, 0x1BAD}, {0x1BE6, 0x1BF3}, {0x1C24, 0x1C37}, {0x1CD0, 0x1CD2}, {0x1CD4, 0x1CE8},
    {0x1CED, 0x1CED}, {0x1CF4, 0x1CF4}, {0x1CF7, 0x1CF9}, {0x1DC0, 0x1DFF}, {0x200C, 0x200D},
    {0x20D0, 0x20F0}, {0x2CEF, 0x2CF1}, {0x2D7F, 0x2D7F}, {0x2DE0, 0x2DFF}, {0x302A, 0x302F},
    {0x3099, 0x309A}, {0xA66F, 0xA672}, {0xA674, 0xA67D}, {0xA69E, 0xA69F}, {0xA6F0, 0xA6F1},
    {0xA802, 0xA802}, {0xA806, 0xA806}, {0xA80B, 0xA80B}, {0xA823, 0xA827}, {0xA82C, 0xA82C},
    {0xA880, 0xA881}, {0xA8B4, 0xA8C5}, {0xA8E0, 0xA8F1}, {0xA8FF, 0xA8FF}, {0xA926, 0xA92D},
    {0xA947, 0xA953}, {0xA980, 0xA983}, {0xA9B3, 0xA9C0}, {0xA9E5, 0xA9E5}, {0xAA29, 0xAA36},
    {0xAA43, 0xAA43}, {0xAA4C, 0xAA4D}, {0xAA7B, 0xAA7D}, {0xAAB0, 0xAAB0}, {0xAAB2, 0xAAB4},
    {0xAAB7, 0xAAB8}, {0xAABE, 0xAABF}, {0xAAC1, 0xAAC1}, {0xAAEB, 0xAAEF}, {0xAAF5, 0xAAF6},
    {0xABE3, 0xABEA}, {0xABEC, 0xABED}, {0xFB1E, 0xFB1E}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0x101FD, 0x101FD}, {0x102E0, 0x102E0}, {0x10376, 0x1037A}, {0x10A01, 0x10A03},
    {0x10A05, 0x10A06}, {0x10A0C, 0x10A0F}, {0x10A38, 0x10A3A}, {0x10A3F, 0x10A3F},
    {0x10AE5, 0x10AE6}, {0x10D24, 0x10D27}, {0x10EAB, 0x10EAC}, {0x10F46, 0x10F50},
    {0x10F82, 0x10F85}, {0x11000, 0x11002}, {0x11038, 0x11046}, {0x11070, 0x11070},
    {0x11073, 0x11074}, {0x1107F, 0x11082}, {0x110B0, 0x110BA}, {0x110C2, 0x110C2},
    {0x11100, 0x11102}, {0x11127, 0x11134}, {0x11145, 0x11146}, {0x11173, 0x11173},
    {0x11180, 0x11182}, {0x111B3, 0x111C0}, {0x111C9, 0x111CC}, {0x111CE, 0x111CF},
    {0x1122C, 0x11237}, {0x1123E, 0x1123E}, {0x112DF, 0x112EA}, {0x11300, 0x11303},
    {0x1133B, 0x1133C}, {0x1133E, 0x11344}, {0x11347, 0x11348}, {0x1134B, 0x1134D},
    {0x11357, 0x11357}, {0x11362, 0x11363}, {0x11366, 0x1136C}, {0x11370, 0x11374},
    {0x11435, 0x11446}, {0x1145E, 0x1145E}, {0x114B0, 0x114C3}, {0x115AF, 0x115B5},
    {0x115B8, 0x115C0}, {0x115DC, 0x115DD}, {0x11630, 0x11640}, {0x116AB, 0x116B7},
    {0x1171D, 0x1172B}, {0x1182C, 0x1183A}, {0x11930, 0x11935}, {0x11937, 0x11938},
    {0x1193B, 0x1193E}, {0x11940, 0x11940}, {0x11942, 0x11943}, {0x119D1, 0x119D7},
    {0x119DA, 0x119E0}, {0x119E4, 0x119E4}, {0x11A01, 0x11A0A}, {0x11A33, 0x11A39},
    {0x11A3B, 0x11A3E}, {0x11A47, 0x11A47}, {0x11A51, 0x11A5B}, {0x11A8A, 0x11A99},
    {0x11C2F, 0x11C36}, {0x11C38, 0x11C3F}, {0x11C92, 0x11CA7}, {0x11CA9, 0x11CB6},
    {0x11D31, 0x11D36}, {0x11D3A, 0x11D3A}, {0x11D3C, 0x11D3D}, {0x11D3F, 0x11D45},
    {0x11D47, 0x11D47}, {0x11D8A, 0x11D8E}, {0x11D90, 0x11D91}, {0x11D93, 0x11D97},
    {0x11EF3, 0x11EF6}, {0x16AF0, 0x16AF4}, {0x16B30, 0x16B36}, {0x16F4F, 0x16F4F},
    {0x16F51, 0x16F87}, {0x16F8F, 0x16F92}, {0x16FE4, 0x16FE4}, {0x16FF0, 0x16FF1},
    {0x1BC9D, 0x1BC9E}, {0x1CF00, 0x1CF2D}, {0x1CF30, 0x1CF46}, {0x1D165, 0x1D169},
    {0x1D16D, 0x1D172}, {0x1D17B, 0x1D182}, {0x1D185, 0x1D18B}, {0x1D1AA, 0x1D1AD},
    {0x1D242, 0x1D244}, {0x1DA00, 0x1DA36}, {0x1DA3B, 0x1DA6C}, {0x1DA75, 0x1DA75},
    {0x1DA84, 0x1DA84}, {0x1DA9B, 0x1DA9F}, {0x1DAA1, 0x1DAAF}, {0x1E000, 0x1E006},
    {0x1E008, 0x1E018}, {0x1E01B, 0x1E021}, {0x1E023, 0x1E024}, {0x1E026, 0x1E02A},
    {0x1E130, 0x1E136}, {0x1E2AE, 0x1E2AE}, {0x1E2EC, 0x1E2EF}, {0x1E8D0, 0x1E8D6},
    {0x1E944, 0x1E94A}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

bool InRanges(const CodeRange* begin, const CodeRange* end, char32_t cp) {
    const CodeRange* it =
        std::upper_bound(begin, end, cp, [](char32_t v, const CodeRange& r) { return v < r.first; });
    return it != begin && cp <= std::prev(it)->last;
}

// Pictographs that a ZWJ joins into one emoji; a cut-down of Extended_Pictographic that
// holds every emoji block.
bool IsPictograph(char32_t cp) {
    if (cp >= 0x1F000 && cp <= 0x1FAFF)
        return !(cp >= 0x1F1E6 && cp <= 0x1F1FF) && !(cp >= 0x1F3FB && cp <= 0x1F3FF);
    return (cp >= 0x2600 && cp <= 0x27BF) || (cp >= 0x2190 && cp <= 0x21FF) ||
           (cp >= 0x2300 && cp <= 0x23FF) || (cp >= 0x2B00 && cp <= 0x2BFF) || cp == 0x00A9 ||
           cp == 0x00AE || cp == 0x203C || cp == 0x2049 || cp == 0x2122 || cp == 0x3030 ||
           cp == 0x303D;
}

bool IsRegionalIndicator(char32_t cp) {
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

enum class Hangul { NONE, L, V, T, LV, LVT };

Hangul HangulOf(char32_t cp) {
    if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0xA960 && cp <= 0xA97C))
        return Hangul::L;
    if ((cp >= 0x1160 && cp <= 0x11A7) || (cp >= 0xD7B0 && cp <= 0xD7C6))
        return Hangul::V;
    if ((cp >= 0x11A8 && cp <= 0x11FF) || (cp >= 0xD7CB && cp <= 0xD7FB))
        return Hangul::T;
    if (cp >= 0xAC00 && cp <= 0xD7A3)
        return (cp - 0xAC00) % 28 == 0 ? Hangul::LV : Hangul::LVT;
    return Hangul::NONE;
}

// Whether the pair (before, after) stays in one character; riRun counts the regional
// indicators that end at before, since the last boundary.
bool Joins(char32_t before, char32_t after, int riRun) {
    if (before == '\r' && after == '\n')
        return true;
    if (IsControl(before) || IsControl(after))
        return false;
    const Hangul a = HangulOf(before), b = HangulOf(after);
    if (a == Hangul::L && (b == Hangul::L || b == Hangul::V || b == Hangul::LV || b == Hangul::LVT))
        return true;
    if ((a == Hangul::LV || a == Hangul::V) && (b == Hangul::V || b == Hangul::T))
        return true;
    if ((a == Hangul::LVT || a == Hangul::T) && b == Hangul::T)
        return true;
    if (IsGraphemeExtend(after))
        return true;
    if (before == 0x200D && IsPictograph(after))
        return true;
    if (IsRegionalIndicator(before) && IsRegionalIndicator(after))
        return riRun % 2 == 1;
    return false;
}

std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    return 4;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one sequence of possibly bad UTF-8 at text[at]; sets length to the bytes used
// (at least 1) and returns U+FFFD for a malformed, overlong, surrogate or cut sequence.
char32_t DecodeOne(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t need = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        need = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return 0xFFFD;
    }
    for (std::size_t i = 1; i <= need; ++i) {
        if (at + i >= text.size() || !IsContinuation(static_cast<unsigned char>(text[at + i]))) {
            length = i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    length = need + 1;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    return cp;
}

enum class WordClass { SPACE, PUNCTUATION, IDEOGRAPH, WORD };

WordClass ClassOf(char32_t cp) {
    if (cp == ' ' || cp == '\t' || cp == '\n' || cp == 0xA0 || cp == 0x3000 ||
        (cp >= 0x2000 && cp <= 0x200A))
        return WordClass::SPACE;
    if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
        (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0x20000 && cp <= 0x3FFFF))
        return WordClass::IDEOGRAPH;
    if ((cp >= '!' && cp <= '/') || (cp >= ':' && cp <= '@') || (cp >= '[' && cp <= '`') ||
        (cp >= '{' && cp <= '~') ||
        (cp >= 0xA1 && cp <= 0xBF && cp != 0xAA && cp != 0xB5 && cp != 0xBA) ||
        (cp >= 0x2010 && cp <= 0x205E) || (cp >= 0x3001 && cp <= 0x303F) ||
        (cp >= 0xFF01 && cp <= 0xFF0F) || (cp >= 0xFF1A && cp <= 0xFF20) || cp == 0x060C ||
        cp == 0x061B || cp == 0x061F || cp == 0x06D4 || cp == 0x0964 || cp == 0x0965)
        return WordClass::PUNCTUATION;
    return WordClass::WORD;
}

bool IsAsciiDigit(char32_t cp) {
    return cp >= '0' && cp <= '9';
}

bool IsEmailCharacter(char32_t cp) {
    // Addresses may hold letters of any script (internationalised mail), never spaces or
    // the punctuation that needs quoting.
    if (cp >= 0x80)
        return ClassOf(cp) == WordClass::WORD || ClassOf(cp) == WordClass::IDEOGRAPH;
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || IsAsciiDigit(cp))
        return true;
    return std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(char(cp)) != std::string_view::npos;
}

}  // namespace

const char* ContentTypeName(ContentType type) {
    switch (type) {
        case ContentType::STANDARD:
            return "STANDARD";
        case ContentType::INTEGER:
            return "INTEGER";
        case ContentType::DECIMAL:
            return "DECIMAL";
        case ContentType::EMAIL:
            return "EMAIL";
    }
    return "?";
}

char32_t CodePointAt(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return 0;
    std::size_t length = 0;
    return DecodeOne(text, at, length);
}

std::size_t NextCodePoint(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return text.size();
    return std::min(text.size(), at + SequenceLength(static_cast<unsigned char>(text[at])));
}

std::size_t PreviousCodePoint(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    if (at == 0)
        return 0;
    --at;
    while (at > 0 && IsContinuation(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

int CodePointCount(std::string_view text) {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); at = NextCodePoint(text, at)) ++count;
    return count;
}

int CodePointIndex(std::string_view text, std::size_t at) {
    return CodePointCount(text.substr(0, std::min(at, text.size())));
}

std::size_t ByteOffset(std::string_view text, int codePointIndex) {
    std::size_t at = 0;
    for (int i = 0; i < codePointIndex && at < text.size(); ++i) at = NextCodePoint(text, at);
    return at;
}

bool IsGraphemeExtend(char32_t cp) {
    return InRanges(std::begin(EXTEND), std::end(EXTEND), cp);
}

std::size_t NextGrapheme(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return text.size();
    char32_t before = CodePointAt(text, at);
    int riRun = IsRegionalIndicator(before) ? 1 : 0;
    std::size_t next = NextCodePoint(text, at);
    while (next < text.size()) {
        const char32_t after = CodePointAt(text, next);
        if (!Joins(before, after, riRun))
            break;
        riRun = IsRegionalIndicator(after) ? riRun + 1 : 0;
        before = after;
        next = NextCodePoint(text, next);
    }
    return next;
}

std::size_t PreviousGrapheme(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    // Clusters are found from the start: a regional indicator's pairing depends on every
    // one before it. Fields are short, so this stays cheap.
    std::size_t last = 0;
    for (std::size_t b = 0; b < at;) {
        last = b;
        b = NextGrapheme(text, b);
    }
    return last;
}

bool IsGraphemeBoundary(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size())
        return at <= text.size();
    std::size_t b = 0;
    while (b < at) b = NextGrapheme(text, b);
    return b == at;
}

int GraphemeCount(std::string_view text) {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); at = NextGrapheme(text, at)) ++count;
    return count;
}

ByteRange WordAt(std::string_view text, std::size_t at) {
    if (text.empty())
        return {};
    at = std::min(at, text.size());
    // The character under the offset: the one it starts, or at the end the last one.
    const std::size_t start =
        at < text.size() && IsGraphemeBoundary(text, at) ? at : PreviousGrapheme(text, at);
    const WordClass cls = ClassOf(CodePointAt(text, start));
    ByteRange range{start, NextGrapheme(text, start)};
    if (cls == WordClass::IDEOGRAPH)
        return range;
    while (range.begin > 0) {
        const std::size_t before = PreviousGrapheme(text, range.begin);
        if (ClassOf(CodePointAt(text, before)) != cls)
            break;
        range.begin = before;
    }
    while (range.end < text.size() && ClassOf(CodePointAt(text, range.end)) == cls)
        range.end = NextGrapheme(text, range.end);
    return range;
}

std::size_t NextWordStart(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return text.size();
    std::size_t next = WordAt(text, at).end;
    while (next < text.size() && ClassOf(CodePointAt(text, next)) == WordClass::SPACE)
        next = NextGrapheme(text, next);
    return next;
}

std::size_t PreviousWordStart(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    while (at > 0) {
        const std::size_t before = PreviousGrapheme(text, at);
        if (ClassOf(CodePointAt(text, before)) != WordClass::SPACE)
            return WordAt(text, before).begin;
        at = before;
    }
    return 0;
}

std::string CleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const char32_t cp = DecodeOne(text, at, length);
        at += length;
        if (cp == '\r') {
            out.push_back('\n');
            if (at < text.size() && text[at] == '\n')
                ++at;
        } else if (cp == 0x2028 || cp == 0x2029) {
            out.push_back('\n');
        } else if (cp == '\n' || cp == '\t' || !IsControl(cp)) {
            core::AppendUtf8(cp, out);
        }
    }
    return out;
}

std::string FilterInsert(ContentType type, bool multiLine, std::string_view text,
                         std::size_t replaceBegin, std::size_t replaceEnd,
                         std::string_view insert) {
    replaceBegin = std::min(replaceBegin, text.size());
    replaceEnd = std::clamp(replaceEnd, replaceBegin, text.size());
    const std::string_view before = text.substr(0, replaceBegin);
    const std::string_view after = text.substr(replaceEnd);
    auto holds = [&](char c) {
        return before.find(c) != std::string_view::npos || after.find(c) != std::string_view::npos;
    };
    std::string out;
    bool hasPoint = holds('.') || holds(',');
    bool hasAt = holds('@');
    for (std::size_t at = 0; at < insert.size(); at = NextCodePoint(insert, at)) {
        char32_t cp = CodePointAt(insert, at);
        if ((cp == '\n' || cp == '\t') && !multiLine)
            cp = ' ';
        bool keep = true;
        switch (type) {
            case ContentType::STANDARD:
                break;
            case ContentType::INTEGER:
            case ContentType::DECIMAL:
                if (cp == '-') {
                    // A minus only leads the number, and only once.
                    keep = before.empty() && out.empty() && (after.empty() || after[0] != '-');
                } else if (cp == '.' || cp == ',') {
                    keep = type == ContentType::DECIMAL && !hasPoint;
                    hasPoint = hasPoint || keep;
                } else {
                    keep = IsAsciiDigit(cp);
                }
                break;
            case ContentType::EMAIL:
                if (cp == '@') {
                    keep = !hasAt;
                    hasAt = true;
                } else {
                    keep = IsEmailCharacter(cp);
                }
                break;
        }
        if (keep)
            core::AppendUtf8(cp, out);
    }
    return out;
}

}  // namespace engine::ui
