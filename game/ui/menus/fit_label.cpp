#include "game/ui/menus/fit_label.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace game::ui::menus {

FitLabel::FitLabel(std::shared_ptr<engine::ui::TextLayouter> layouter, std::string name)
    : Label(layouter, std::move(name)), text(std::move(layouter)) {}

void FitLabel::SetFullSize(float size) {
    fullSize = size;
    if (size > 0.0f && !Style().wrap) {
        engine::ui::TextStyle style = Style();
        style.wrap = true;
        SetStyle(style);
    }
}

void FitLabel::OnLayout() {
    if (!SingleLine() || !GetCanvas())
        return;
    const float scale = GetCanvas()->ScaleFactor();
    if (scale <= 0.0f)
        return;
    // A little short of the box, so rounding never lets the wrap break the line.
    const float width = ScreenRect().Size().x / scale - 2.0f;
    const std::uint64_t generation = text ? text->Generation() : 0;
    if (Text() == fittedText && std::abs(width - fittedWidth) < 0.5f && fittedFull == fullSize &&
        generation == fittedGeneration)
        return;
    fittedText = Text();
    fittedWidth = width;
    fittedFull = fullSize;
    fittedGeneration = generation;

    engine::ui::TextStyle style = Style();
    style.size = fullSize;
    style.wrap = true;
    SetStyle(style);
    float fitted = fullSize;
    // Glyph widths grow with the size almost linearly; each further look corrects for
    // hinting and rounding at the new size.
    for (int pass = 0; pass < 4 && width > 0.0f; ++pass) {
        const float wanted = PreferredSize().x;
        if (wanted <= width || fitted <= fullSize * MIN_SHARE)
            break;
        fitted = std::max(fullSize * MIN_SHARE,
                          std::floor(fitted * width / wanted) - (pass > 0 ? 1.0f : 0.0f));
        style.size = fitted;
        SetStyle(style);
    }
}

}  // namespace game::ui::menus
