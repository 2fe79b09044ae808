#include "game/ui/widgets/safe_area.h"

#include <utility>

namespace game::ui::widgets {

SafeArea::SafeArea(std::string name, float margin) : Element(std::move(name)) {
    SetAnchorToSafeArea(true);
    Stretch(margin);
    // A frame for what it holds: taps on its empty parts go to what lies below.
    SetRaycastTarget(false);
}

}  // namespace game::ui::widgets
