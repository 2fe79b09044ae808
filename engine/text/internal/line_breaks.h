#pragma once
// Where a line may end: after code point i a line may end (1), must end (2) or may not (0).
// The desktop asks libunibreak (the Unicode line-breaking algorithm with its language
// tailorings); where that library is not built (the web), a smaller rule set covers what the
// game's texts need: spaces, hard breaks, CJK between characters, hyphens, and the
// punctuation that must not start or end a line.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::text::internal {

/// Fills breaks (resized to n) for cps[0, n) written in language (a BCP 47 tag).
void FindLineBreaks(const char32_t* cps, int n, std::string_view language,
                    std::vector<std::uint8_t>& breaks);

/// The smaller rule set, compiled on every platform so it can be checked against libunibreak.
void FindLineBreaksByRules(const char32_t* cps, int n, std::string_view language,
                           std::vector<std::uint8_t>& breaks);

}  // namespace engine::text::internal
