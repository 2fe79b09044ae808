#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine::input {
namespace {

constexpr std::array<std::string_view, static_cast<int>(Key::KEY_COUNT)> KEY_NAMES = {
    "escape", "return", "space",  "backspace", "backquote", "up",        "down",  "left",
    "right",  "tab",    "pad_up", "pad_down",  "pad_left",  "pad_right", "pad_a", "pad_b",
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string_view KeyName(Key key) {
    int index = static_cast<int>(key);
    if (index < 0 || index >= static_cast<int>(KEY_NAMES.size()))
        return "unknown";
    return KEY_NAMES[index];
}

std::optional<Key> ParseKey(std::string_view name) {
    for (std::size_t i = 0; i < KEY_NAMES.size(); ++i) {
        if (EqualsIgnoringCase(name, KEY_NAMES[i]))
            return static_cast<Key>(i);
    }
    return std::nullopt;
}

}  // namespace engine::input
