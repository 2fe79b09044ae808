#include "game/ui/menus/temp_history.h"

#include "game/flip/flip_events.h"

namespace game::ui::menus {

void TempHistory::Awake() {
    revealed = game::flip::FlipEvents().revealed.Connect([this](bool heads, bool) { AddResult(heads); });
}

void TempHistory::AddResult(bool heads) {
    results.push_front(heads);
    while (static_cast<int>(results.size()) > maxResults) results.pop_back();
}

void TempHistory::Show(bool fromFlip) {
    lastShowFromFlip = fromFlip;
    isShown = isEnabled;
}

}  // namespace game::ui::menus
