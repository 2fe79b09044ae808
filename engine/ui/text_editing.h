#pragma once
// The text an input field edits, as UTF-8 with every position a byte offset: stepping by
// code point and by user-perceived character (grapheme cluster: a letter with its combining
// marks, a Hangul syllable from its jamo, an emoji with its modifiers, CR LF), words for a
// double tap, and the filters of a field's content type. Never returns an offset inside a
// UTF-8 sequence, so edits cannot leave broken text behind.
//
// The clusters follow the extended grapheme cluster rules with the property tables cut
// down to what editing needs: marks (Mn, Mc, Me), ZWJ and ZWNJ, emoji modifiers and tags
// extend; Hangul jamo join; regional indicators pair; after a ZWJ a pictograph joins. Not
// done: the Prepend class (a few Brahmic signs that attach forwards) and Indic conjuncts
// across a virama, which break where the cut-down rules put them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::ui {

/// What an input field accepts.
enum class ContentType : std::uint8_t {
    STANDARD,  ///< any text (single-line fields turn line breaks into spaces)
    INTEGER,   ///< digits with an optional leading minus
    DECIMAL,   ///< digits, an optional leading minus and one decimal point ('.' or ',')
    EMAIL,     ///< the characters of an address: no spaces, one '@'
};

/// The name as written in logs and test output ("STANDARD", ...).
const char* ContentTypeName(ContentType type);

/// The code point starting at byte offset at of valid UTF-8 (0 past the end).
char32_t CodePointAt(std::string_view text, std::size_t at);
/// The offset of the next code point after at (text.size() at the end).
std::size_t NextCodePoint(std::string_view text, std::size_t at);
/// The offset of the code point before at (0 at the start).
std::size_t PreviousCodePoint(std::string_view text, std::size_t at);
/// How many code points the text holds.
int CodePointCount(std::string_view text);
/// The code point index of byte offset at, and back.
int CodePointIndex(std::string_view text, std::size_t at);
std::size_t ByteOffset(std::string_view text, int codePointIndex);

/// Whether a code point attaches to the character before it (a combining mark, ZWJ, ...).
bool IsGraphemeExtend(char32_t cp);
/// The offset of the next character boundary after at (text.size() at the end).
std::size_t NextGrapheme(std::string_view text, std::size_t at);
/// The offset of the character boundary before at (0 at the start).
std::size_t PreviousGrapheme(std::string_view text, std::size_t at);
/// Whether at is a character boundary (0 and text.size() are).
bool IsGraphemeBoundary(std::string_view text, std::size_t at);
/// How many user-perceived characters the text holds.
int GraphemeCount(std::string_view text);

/// The word (or run of spaces, or of punctuation) around offset at, as [first, second).
/// Ideographs and kana are a word each, as a double tap in those scripts picks one.
struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};
ByteRange WordAt(std::string_view text, std::size_t at);
/// The start of the next word after at, and of the word before it (Ctrl+arrows).
std::size_t NextWordStart(std::string_view text, std::size_t at);
std::size_t PreviousWordStart(std::string_view text, std::size_t at);

/// Valid UTF-8 from anything: each malformed sequence becomes U+FFFD, CR LF and lone CR
/// become LF, and other control characters (but LF and tab) are dropped.
std::string CleanText(std::string_view text);

/// What of insert may go into text in place of [replaceBegin, replaceEnd) under type: the
/// characters that do not fit are left out (a letter in a number, a second '@'). A
/// single-line field turns line breaks into spaces first. insert must be clean (CleanText).
std::string FilterInsert(ContentType type, bool multiLine, std::string_view text,
                         std::size_t replaceBegin, std::size_t replaceEnd,
                         std::string_view insert);

}  // namespace engine::ui
