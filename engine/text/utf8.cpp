#include "engine/text/utf8.h"

namespace engine::text {

int DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out) {
    int replaced = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, cp = b & 0x1F, minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, cp = b & 0x0F, minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, cp = b & 0x07, minimum = 0x10000;
        }
        // A lead byte that cannot start a sequence, or a stray continuation byte: one
        // replacement for the byte, then resynchronise on the next one.
        std::size_t j = 1;
        bool ok = length > 0;
        for (; ok && j < std::size_t(length); ++j) {
            if (i + j >= n || (s[i + j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + j] & 0x3F);
        }
        if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += std::size_t(length);
        } else {
            out.push_back(REPLACEMENT_CHARACTER);
            ++replaced;
            // Skip the lead byte and the continuation bytes that belonged to it (the maximal
            // subpart), so one broken character gives one replacement.
            i += (length > 0) ? j : 1;
        }
    }
    return replaced;
}

}  // namespace engine::text
