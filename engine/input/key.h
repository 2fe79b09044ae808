#pragma once
// The keys the game reads. Escape doubles as the phone's back button. A gamepad's buttons
// come as keys of their own (PAD_*), so scripts press them like any key.

#include <optional>
#include <string_view>

namespace engine::input {

/// A key the game can ask about. KEY_COUNT is the number of keys, not a key.
enum class Key {
    ESCAPE,
    RETURN,
    SPACE,
    BACKSPACE,
    BACKQUOTE,
    UP,
    DOWN,
    LEFT,
    RIGHT,
    TAB,
    PAD_UP,
    PAD_DOWN,
    PAD_LEFT,
    PAD_RIGHT,
    PAD_A,  ///< the bottom face button: accept
    PAD_B,  ///< the right face button: back
    KEY_COUNT,
};

/// The key's name in input scripts ("escape", "return", ...).
std::string_view KeyName(Key key);
/// The key a script name stands for (case-insensitive); nullopt for an unknown name.
std::optional<Key> ParseKey(std::string_view name);

}  // namespace engine::input
