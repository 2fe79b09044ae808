#pragma once
// UTF-8 encoding, shared by the text layout and the text fields: one place decides what an
// invalid code point turns into.

#include <string>

namespace engine::core {

/// The replacement character that stands in for every malformed sequence or invalid code point.
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

/// Appends the UTF-8 encoding of cp to out; a surrogate or a code point above U+10FFFF is
/// written as U+FFFD, so the result is always valid UTF-8.
void AppendUtf8(char32_t cp, std::string& out);

}  // namespace engine::core
