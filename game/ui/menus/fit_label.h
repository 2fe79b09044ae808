#pragma once
// A one-line label that lowers its text size until the text fits the width of its own box,
// and goes back up to its full size when there is room again: a long number or a wordy
// caption never runs over its neighbour, whatever the language. The fitting happens while
// the canvas resolves the layout, so it always uses the box as placed.
//
// Only the width is fitted. The text layouter shrinks a one-line label to its box's height
// too, and Arabic lines are more than twice as tall as their size (Latin ones about 1.4
// times), so a row sized for Latin text would draw Arabic at half size. The label therefore
// asks the layouter to wrap (which never shrinks) and keeps the text on one line itself;
// its glyphs may stand above and below a low box, as Arabic's tall line spacing expects.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/label.h"

namespace game::ui::menus {

class FitLabel : public engine::ui::Label {
  public:
    FitLabel(std::shared_ptr<engine::ui::TextLayouter> layouter, std::string name = {});

    /// Makes it a fitted one-line label whose text has size when it fits (the style's size
    /// is what it is drawn at now).
    void SetFullSize(float size);
    float FullSize() const { return fullSize; }
    /// Kept on one line and fitted (SetFullSize was given a size).
    bool SingleLine() const { return fullSize > 0.0f; }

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
    std::uint64_t fittedGeneration = 0;
    std::shared_ptr<engine::ui::TextLayouter> text;
};

}  // namespace game::ui::menus
