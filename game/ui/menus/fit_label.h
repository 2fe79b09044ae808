#pragma once
// A one-line label that lowers its text size until the text fits the width of its own box,
// and goes back up to its full size when there is room again: a long number or a wordy
// caption never runs over its neighbour, whatever the language. Wrapping labels are left
// alone (their text breaks instead). The fitting happens while the canvas resolves the
// layout, so it always uses the box as placed, after anchors and offsets.

#include <memory>
#include <string>

#include "engine/ui/label.h"

namespace game::ui::menus {

class FitLabel : public engine::ui::Label {
  public:
    FitLabel(std::shared_ptr<engine::ui::TextLayouter> layouter, std::string name = {});

    /// The size the text has when it fits (the style's size is what it is drawn at now).
    void SetFullSize(float size);
    float FullSize() const { return fullSize; }

    /// Text never shrinks below this share of its full size.
    static constexpr float MIN_SHARE = 0.3f;

  protected:
    void OnLayout() override;

  private:
    float fullSize = 0.0f;
    // What the last fit was made for: no new measuring while neither changes.
    std::string fittedText;
    float fittedWidth = -1.0f;
    float fittedFull = -1.0f;
};

}  // namespace game::ui::menus
