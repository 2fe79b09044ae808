#include "game/content/env_menu.h"

#include "game/flip/flip_events.h"

namespace game::content {

using game::flip::GameState;

void EnvMenu::Awake() {
    viewChanged = game::flip::FlipEvents().viewChanged.Connect([this](GameState from, GameState to) {
        if (to == GameState::ENV)
            OpenEnv();
        else if (from == GameState::ENV)
            CloseEnv();
    });
}

}  // namespace game::content
