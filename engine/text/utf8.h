#pragma once
// UTF-8 decoding that never fails: malformed bytes become U+FFFD, so text from tables, saves
// and the keyboard can always be laid out.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/utf8.h"

namespace engine::text {

/// The replacement character that stands in for every malformed sequence.
using core::REPLACEMENT_CHARACTER;

/// Appends the code points of utf8 to out; each malformed, overlong, surrogate or truncated
/// sequence becomes one U+FFFD. Returns how many replacements were made.
int DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);

/// The encoder lives in engine/core, where the text fields use it too.
using core::AppendUtf8;

}  // namespace engine::text
