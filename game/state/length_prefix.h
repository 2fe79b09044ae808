#pragma once
// The length in front of the save file's text: the byte count as an unsigned LEB128
// integer (7 bits a byte, least significant group first, the high bit set when another
// byte follows), the form .NET's BinaryWriter gives a string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game::state {

/// Encodes and decodes one length-prefixed string.
class LengthPrefix {
  public:
    /// The most bytes a prefix takes: a length of up to 2^31 - 1 bytes.
    static constexpr int maxBytes = 5;
    /// The largest length a prefix may hold.
    static constexpr std::uint32_t maxLength = 0x7FFFFFFF;

    /// Writes length's prefix to out, which has room for maxBytes; returns the bytes written.
    static int Encode(std::uint32_t length, unsigned char* out);
    /// Appends length's prefix to out.
    static void Append(std::string& out, std::uint32_t length);

    /// What Decode found in a file's bytes.
    struct Decoded {
        bool ok = false;
        /// The string after the prefix (a view into the bytes given to Decode).
        std::string_view text;
        /// Bytes after the string, which a reader of one string never looks at.
        std::size_t trailingBytes = 0;
        /// Why it failed: empty, cut short, a malformed prefix, or a length past the end.
        std::string error;
    };
    /// Reads one length-prefixed string from the start of bytes.
    static Decoded Decode(std::string_view bytes);
};

}  // namespace game::state
