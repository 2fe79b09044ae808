#include "game/ui/menus/fit_label.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace game::ui::menus {

FitLabel::FitLabel(std::shared_ptr<engine::ui::TextLayouter> layouter, std::string name)
    : Label(std::move(layouter), std::move(name)) {}

void FitLabel::SetFullSize(float size) { fullSize = size; }

void FitLabel::OnLayout() {
    if (Style().wrap || fullSize <= 0.0f || !GetCanvas())
        return;
    const float scale = GetCanvas()->ScaleFactor();
    if (scale <= 0.0f)
        return;
    const float width = ScreenRect().Size().x / scale;
    if (Text() == fittedText && std::abs(width - fittedWidth) < 0.5f && fittedFull == fullSize)
        return;
    fittedText = Text();
    fittedWidth = width;
    fittedFull = fullSize;

    engine::ui::TextStyle style = Style();
    style.size = fullSize;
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
