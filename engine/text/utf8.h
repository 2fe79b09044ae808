#pragma once
// UTF-8 decoding that never fails: malformed bytes become U+FFFD, so text from tables, saves
// and the keyboard can always be laid out.

#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

/// The replacement character that stands in for every malformed sequence.
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

/// Appends the code points of utf8 to out; each malformed, overlong, surrogate or truncated
/// sequence becomes one U+FFFD. Returns how many replacements were made.
int DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);

/// Appends the UTF-8 encoding of cp to out; an invalid code point is written as U+FFFD.
void AppendUtf8(char32_t cp, std::string& out);

}  // namespace engine::text
