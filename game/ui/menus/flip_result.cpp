#include "game/ui/menus/flip_result.h"

namespace game::ui::menus {

void FlipResult::Awake() { instance = this; }

void FlipResult::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void FlipResult::UpdateResult(bool isHeads) {
    heads = isHeads;
    resultKey = isHeads ? "game.heads" : "game.tails";
}

}  // namespace game::ui::menus
