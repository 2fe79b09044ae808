#pragma once
// The developer tools' objects of the flip scene, made by its builder: the mode switch, the
// actions, the developer page with its entry, and the code entry on the coin list.

namespace game::devtools {

/// Rows of pixels above the coin list's top edge that make its tap target.
inline constexpr float codeTapBand = 160.0f;

/// Makes the objects in the current world (the flip scene being built).
void CreateDevToolsObjects();

}  // namespace game::devtools
