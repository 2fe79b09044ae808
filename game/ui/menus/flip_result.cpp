#include "game/ui/menus/flip_result.h"

#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"

namespace game::ui::menus {

using game::flip::GameState;

namespace {
// The player's option to show the label after a flip, kept on the flip controller.
bool LabelWanted() {
    const auto* controller = game::flip::CoinSceneManager::instance;
    return !controller || controller->showResult;
}
}  // namespace

void FlipResult::Awake() {
    auto& flip = game::flip::FlipEvents();
    connections.push_back(flip.launched.Connect([this] {
        if (LabelWanted())
            Hide();
    }));
    connections.push_back(flip.revealed.Connect([this](bool isHeads, bool) { UpdateResult(isHeads); }));
    connections.push_back(flip.resultShown.Connect([this](bool) {
        if (LabelWanted())
            RevealResult();
    }));
    connections.push_back(flip.viewChanged.Connect([this](GameState, GameState to) {
        if (to == GameState::COIN || to == GameState::ENV)
            Hide();
    }));
}

void FlipResult::UpdateResult(bool isHeads) {
    heads = isHeads;
    resultKey = isHeads ? "game.heads" : "game.tails";
}

}  // namespace game::ui::menus
