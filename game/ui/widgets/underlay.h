#pragma once
// A full-screen tap catcher behind popups and menus: it blocks every touch that would
// reach what is behind it (the coin included) and reports only short, still taps, with the
// shared tap sound and haptic unless silent. A long press or a slide does nothing, with the
// same limits as a tap on the coin.

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/element.h"

namespace game::flip {
class FlipTouchDispatch;
}

namespace game::ui::widgets {

class Underlay : public engine::ui::Element {
  public:
    /// Stretched over its parent (the whole screen under the canvas root), catching touches;
    /// made while the flip scene runs, it takes the scene's tap limits (see CopyLimits).
    explicit Underlay(std::string name = {});

    /// Fired for a tap.
    std::function<void()> onTap;
    /// No tap sound or haptic.
    bool silent = false;
    /// Longest touch (seconds, unscaled) and farthest travel (screen pixels) of a tap.
    float tapTimeMax = 0.3f;
    float fingerSlipMax = 8.0f;

    /// Takes the limits of the flip scene's coin taps, so both kinds of tap feel the same.
    void CopyLimits(const game::flip::FlipTouchDispatch& dispatch);

    /// The travel of the current or last touch (screen pixels).
    glm::vec2 Travel() const { return diff; }

  protected:
    void OnPointer(const engine::ui::PointerEvent& event) override;

  private:
    float touchDownTime = 0.0f;
    glm::vec2 diff{0.0f};
    glm::vec2 lastTouchPos{0.0f};
};

}  // namespace game::ui::widgets
