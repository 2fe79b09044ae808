#include "game/flip/flip_events.h"

namespace game::flip {

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::FLIP:
            return "FLIP";
        case GameState::ENV:
            return "ENV";
        case GameState::COIN:
            return "COIN";
        case GameState::MENU:
            return "MENU";
    }
    return "UNKNOWN";
}

FlipEventSet& FlipEvents() {
    static FlipEventSet events;
    return events;
}

FlipHookSet& FlipHooks() {
    static FlipHookSet hooks;
    return hooks;
}

}  // namespace game::flip
