#include "game/ui/menus/country_name_order.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace game::ui::menus {

namespace {

// The next code point of text from at (advanced); a broken byte stands for itself.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t lead = byte(at);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra > 0 && at + std::size_t(extra) >= text.size())
        extra = 0;
    char32_t value = extra == 0 ? lead : char32_t(lead & (0x3F >> extra));
    for (int i = 1; i <= extra; ++i) {
        const std::uint8_t next = byte(at + std::size_t(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return lead;
        }
        value = (value << 6) | char32_t(next & 0x3F);
    }
    at += std::size_t(extra) + 1;
    return value;
}

// Base letters of Latin-1's letters from U+00C0, lower case ('\0': keep the code point).
constexpr char LATIN1[] = "aaaaaaaceeeeiiii" "dnooooo\0ouuuuyts"  // U+00C0-U+00DF
                          "aaaaaaaceeeeiiii" "dnooooo\0ouuuuyty"; // U+00E0-U+00FF
// Latin Extended-A, U+0100-U+017F, in pairs of capital and small letter.
constexpr char LATIN_A[] = "aaaaaaccccccccdd" "ddeeeeeeeeeegggg"
                           "gggghhhhiiiiiiii" "iijjjjkkklllllll"
                           "lllnnnnnnnnnoooo" "oooorrrrrrssssss"
                           "ssttttttuuuuuuuu" "uuuuwwyyyzzzzzzs";

// The letter without case or accent; other code points as they are.
char32_t Primary(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    if (c >= 0xC0 && c <= 0xFF && LATIN1[c - 0xC0] != '\0')
        return char32_t(LATIN1[c - 0xC0]);
    if (c >= 0x100 && c <= 0x17F)
        return char32_t(LATIN_A[c - 0x100]);
    if (c == 0x401 || c == 0x451)  // Ё ё sort with Е е
        return 0x435;
    if (c >= 0x410 && c <= 0x42F)  // Cyrillic capitals
        return c + 0x20;
    if (c >= 0x391 && c <= 0x3A9)  // Greek capitals
        return c + 0x20;
    return c;
}

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < text.size();)
        out.push_back(NextCodePoint(text, at));
    return out;
}

}  // namespace

bool CountryNameLess(std::string_view a, std::string_view b) {
    const std::vector<char32_t> left = Decode(a), right = Decode(b);
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char32_t l = Primary(left[i]), r = Primary(right[i]);
        if (l != r)
            return l < r;
    }
    if (left.size() != right.size())
        return left.size() < right.size();
    // Equal but for case and accents: the plain code points decide, so the order is total.
    return left < right;
}

}  // namespace game::ui::menus
