#include "engine/text/internal/rich_text.h"

#include <cstdlib>
#include <string>

#include "engine/text/utf8.h"

namespace engine::text {

namespace {

int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

bool Starts(const std::vector<char32_t>& s, std::size_t at, std::string_view word) {
    if (at + word.size() > s.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (s[at + i] != char32_t(static_cast<unsigned char>(word[i]))) return false;
    }
    return true;
}

// Reads "#RRGGBB>" or "#RRGGBBAA>" at at; returns the length read or 0.
std::size_t ReadColor(const std::vector<char32_t>& s, std::size_t at, std::uint32_t& out) {
    if (at >= s.size() || s[at] != '#') return 0;
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (at + 1 + digits < s.size() && digits < 8) {
        const int d = HexDigit(s[at + 1 + digits]);
        if (d < 0) break;
        value = (value << 4) | std::uint32_t(d);
        ++digits;
    }
    if ((digits != 6 && digits != 8) || at + 1 + digits >= s.size() || s[at + 1 + digits] != '>') {
        return 0;
    }
    out = digits == 6 ? (value << 8) | 0xFFu : value;
    return digits + 2;
}

// Reads "N>" (a positive number) at at; returns the length read or 0.
std::size_t ReadSize(const std::vector<char32_t>& s, std::size_t at, float& out) {
    std::string digits;
    std::size_t i = at;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.') && digits.size() < 8) {
        digits.push_back(char(s[i]));
        ++i;
    }
    if (digits.empty() || i >= s.size() || s[i] != '>') return 0;
    const float value = std::strtof(digits.c_str(), nullptr);
    if (!(value > 0.0f) || value > 4096.0f) return 0;
    out = value;
    return i + 1 - at;
}

}  // namespace

void ParseRichText(std::string_view utf8, bool rich, bool bold, std::vector<char32_t>& cps,
                   std::vector<CharAttr>& attrs) {
    std::vector<char32_t> raw;
    raw.reserve(utf8.size());
    DecodeUtf8(utf8, raw);
    cps.clear();
    attrs.clear();
    cps.reserve(raw.size());
    attrs.reserve(raw.size());
    std::vector<std::uint32_t> colors;
    std::vector<float> sizes;
    int boldDepth = 0;
    for (std::size_t i = 0; i < raw.size();) {
        if (rich && raw[i] == '<') {
            std::size_t used = 0;
            if (Starts(raw, i, "<color=")) {
                std::uint32_t c = 0;
                if (std::size_t n = ReadColor(raw, i + 7, c)) {
                    colors.push_back(c);
                    used = 7 + n;
                }
            } else if (Starts(raw, i, "</color>") && !colors.empty()) {
                colors.pop_back();
                used = 8;
            } else if (Starts(raw, i, "<size=")) {
                float size = 0.0f;
                if (std::size_t n = ReadSize(raw, i + 6, size)) {
                    sizes.push_back(size);
                    used = 6 + n;
                }
            } else if (Starts(raw, i, "</size>") && !sizes.empty()) {
                sizes.pop_back();
                used = 7;
            } else if (Starts(raw, i, "<b>")) {
                ++boldDepth;
                used = 3;
            } else if (Starts(raw, i, "</b>") && boldDepth > 0) {
                --boldDepth;
                used = 4;
            }
            if (used > 0) {
                i += used;
                continue;
            }
        }
        CharAttr attr;
        attr.bold = bold || boldDepth > 0;
        if (!colors.empty()) {
            attr.hasColor = true;
            attr.color = colors.back();
        }
        if (!sizes.empty()) attr.size = sizes.back();
        cps.push_back(raw[i]);
        attrs.push_back(attr);
        ++i;
    }
}

}  // namespace engine::text
