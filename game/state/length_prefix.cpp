#include "game/state/length_prefix.h"

namespace game::state {

int LengthPrefix::Encode(std::uint32_t length, unsigned char* out) {
    int count = 0;
    while (length >= 0x80) {
        out[count++] = static_cast<unsigned char>(length | 0x80);
        length >>= 7;
    }
    out[count++] = static_cast<unsigned char>(length);
    return count;
}

void LengthPrefix::Append(std::string& out, std::uint32_t length) {
    unsigned char prefix[maxBytes];
    const int count = Encode(length, prefix);
    out.append(reinterpret_cast<const char*>(prefix), static_cast<std::size_t>(count));
}

LengthPrefix::Decoded LengthPrefix::Decode(std::string_view bytes) {
    Decoded result;
    if (bytes.empty()) {
        result.error = "the file is empty";
        return result;
    }
    std::uint64_t length = 0;
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            result.error = "the length prefix is cut short";
            return result;
        }
        if (used == static_cast<std::size_t>(maxBytes)) {
            result.error =
                "the length prefix is longer than " + std::to_string(maxBytes) + " bytes";
            return result;
        }
        const auto byte = static_cast<unsigned char>(bytes[used]);
        length |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * used);
        ++used;
        if ((byte & 0x80) == 0)
            break;
    }
    if (length > maxLength) {
        result.error =
            "the length prefix holds " + std::to_string(length) + ", more than a string may have";
        return result;
    }
    const std::size_t available = bytes.size() - used;
    if (length > available) {
        result.error = "the length prefix says " + std::to_string(length) + " bytes but only " +
                       std::to_string(available) + " follow";
        return result;
    }
    result.ok = true;
    result.text = bytes.substr(used, static_cast<std::size_t>(length));
    result.trailingBytes = available - static_cast<std::size_t>(length);
    return result;
}

}  // namespace game::state
