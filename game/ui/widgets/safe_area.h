#pragma once
// A page's root that keeps what it holds inside the screen's safe area: clear of a notch, a
// camera cut-out, rounded corners and the home indicator. It stretches over the canvas's
// safe area (anchors as fractions of it), whatever its parent, and follows the area when
// the screen or the insets change. The area comes from the platform: the desktop's
// --safe-area and --notch options (SDL2 has no query), later the web page's CSS insets.

#include <string>

#include "engine/ui/element.h"

namespace game::ui::widgets {

class SafeArea : public engine::ui::Element {
  public:
    /// Stretched over the safe area, inset by margin canvas units on every side.
    explicit SafeArea(std::string name = {}, float margin = 0.0f);
};

}  // namespace game::ui::widgets
