/*
 * Maps each menu page value to a string literal, so the returned pointer stays valid for the whole
 * run and is not to be freed.
 */
#include "game/ui/menus/menu_state.h"

namespace game::ui::menus {

const char* MenuStateName(MenuState state) {
    switch (state) {
        case MenuState::MAIN: return "MAIN";
        case MenuState::OPTIONS: return "OPTIONS";
        case MenuState::ABOUT: return "ABOUT";
        case MenuState::FEEDBACK: return "FEEDBACK";
        case MenuState::STATS: return "STATS";
        case MenuState::DEBUG: return "DEBUG";
        case MenuState::USERDEBUG: return "USERDEBUG";
        case MenuState::LANGUAGE: return "LANGUAGE";
        case MenuState::COINSELECT: return "COINSELECT";
        case MenuState::HALVANE: return "HALVANE";
    }
    // Reached by a number without an enumerator, such as 5 or 6 cast to MenuState.
    return "UNKNOWN";
}

}  // namespace game::ui::menus
