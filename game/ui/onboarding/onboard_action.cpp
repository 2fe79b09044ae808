#include "game/ui/onboarding/onboard_action.h"

namespace game::ui::onboarding {

const char* OnboardActionName(OnboardAction action) {
    switch (action) {
        case OnboardAction::INIT: return "INIT";
        case OnboardAction::BEGIN: return "BEGIN";
        case OnboardAction::FLIP: return "FLIP";
        case OnboardAction::FLIPEND: return "FLIPEND";
        case OnboardAction::INSPECT: return "INSPECT";
        case OnboardAction::LEAVEINSPECT: return "LEAVEINSPECT";
        case OnboardAction::OPENENV: return "OPENENV";
        case OnboardAction::LEAVEENV: return "LEAVEENV";
    }
    return "UNKNOWN";
}

}  // namespace game::ui::onboarding
