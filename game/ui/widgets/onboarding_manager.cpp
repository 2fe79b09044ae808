#include "game/ui/widgets/onboarding_manager.h"

#include "engine/scene/world.h"

namespace game::ui::widgets {

void OnboardingManager::Awake() { instance = this; }

void OnboardingManager::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void OnboardingManager::NotifyAction(OnboardAction action) {
    actionsReceived.push_back(action);
    if (action == OnboardAction::BEGIN)
        onboardingBegun = true;
}

void OnboardingManager::DestroySelf() {
    // Senders test instance before each notification: once removed, nothing more arrives.
    if (instance == this)
        instance = nullptr;
    engine::scene::Destroy(&gameObject());
}

}  // namespace game::ui::widgets
