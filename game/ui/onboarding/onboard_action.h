#pragma once
// What the flip scene tells onboarding the user just did.

#include <cstdint>

namespace game::ui::onboarding {

/// The argument of OnboardingManager::NotifyAction.
enum class OnboardAction : std::int32_t {
    INIT = 0,
    BEGIN = 1,
    FLIP = 2,
    FLIPEND = 3,
    INSPECT = 4,
    LEAVEINSPECT = 5,
    OPENENV = 6,
    LEAVEENV = 7,
};

/// The action's name ("FLIPEND").
const char* OnboardActionName(OnboardAction action);

}  // namespace game::ui::onboarding
