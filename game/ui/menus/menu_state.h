#pragma once
// Which menu page is open. The value names double as the analytics names of the pages.

#include <cstdint>

namespace game::ui::menus {

/// The menu controller's page.
enum class MenuState : std::int32_t {
    MAIN = 0,
    OPTIONS = 1,
    ABOUT = 2,
    FEEDBACK = 3,
    STATS = 4,
    DEBUG = 7,
    USERDEBUG = 8,
    LANGUAGE = 9,
    COINSELECT = 10,
    HALVANE = 11,
};

/// The page's name ("COINSELECT"), as analytics and log lines write it.
const char* MenuStateName(MenuState state);

}  // namespace game::ui::menus
