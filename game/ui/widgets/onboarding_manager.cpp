#include "game/ui/widgets/onboarding_manager.h"

#include "engine/scene/world.h"
#include "game/flip/flip_events.h"
#include "game/graphics/graphics_events.h"
#include "game/state/game_data.h"

namespace game::ui::widgets {

using game::flip::FlipStep;

namespace {

OnboardAction ActionOf(FlipStep step) {
    switch (step) {
        case FlipStep::SCENE_STARTED_FIRST_RUN: return OnboardAction::INIT;
        case FlipStep::FLIP: return OnboardAction::FLIP;
        case FlipStep::FLIP_END: return OnboardAction::FLIPEND;
        case FlipStep::INSPECT: return OnboardAction::INSPECT;
        case FlipStep::LEAVE_INSPECT: return OnboardAction::LEAVEINSPECT;
        case FlipStep::OPEN_ENV: return OnboardAction::OPENENV;
        case FlipStep::LEAVE_ENV: return OnboardAction::LEAVEENV;
    }
    return OnboardAction::INIT;
}

}  // namespace

void OnboardingManager::Awake() {
    stepConnection = game::flip::FlipEvents().step.Connect(
        [this](FlipStep step) { NotifyAction(ActionOf(step)); });
    openingConnection = game::graphics::GraphicsEvents().openingEnded.Connect(
        [this] { NotifyAction(OnboardAction::BEGIN); });
    auto& hooks = game::flip::FlipHooks();
    hooks.onboardingBegun.Install(this, [this] { return onboardingBegun; });
}

void OnboardingManager::Start() {
    // A returning player never sees the guide.
    if (game::state::GameData::onboardingComplete != 0)
        DestroySelf();
}

void OnboardingManager::OnDestroy() {
    Release();
}

void OnboardingManager::Release() {
    stepConnection.Disconnect();
    openingConnection.Disconnect();
    game::flip::FlipHooks().onboardingBegun.Uninstall(this);
    // Gone from the moment it removes itself, not only at the end of the frame.
    if (instance == this)
        instance = nullptr;
}

void OnboardingManager::NotifyAction(OnboardAction action) {
    actionsReceived.push_back(action);
    if (action == OnboardAction::BEGIN)
        onboardingBegun = true;
}

void OnboardingManager::DestroySelf() {
    // Once removed, nothing more arrives, even before the object goes at the frame's end.
    Release();
    engine::scene::Destroy(&gameObject());
}

}  // namespace game::ui::widgets
