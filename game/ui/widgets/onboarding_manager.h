#pragma once
// First-run guidance: flip by swiping up, tap the landed coin, swipe down to the
// environments and back. It hears the flip core's steps and the end of the opening, and
// removes itself at once when a returning player starts the scene.
//
// Stand-in until onboarding lands: it only records the steps it hears. It shows no prompt,
// gates no gesture and never sets GameData::onboardingComplete, so a first-time player never
// leaves onboarding (and the rate and update prompts, which wait for that, never open).

#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "game/ui/widgets/onboard_action.h"

namespace game::ui::widgets {

/// The onboarding guide.
class OnboardingManager : public engine::scene::SingleInstance<OnboardingManager> {
  public:

    /// Onboarding has begun (a remote starting coin is refused from then on).
    bool onboardingBegun = false;
    /// Every notification received, oldest first.
    std::vector<OnboardAction> actionsReceived;

    /// One step the flip scene or graphics detection announced.
    void NotifyAction(OnboardAction action);
    /// Removes the guide (its object goes at the end of the frame).
    void DestroySelf();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    /// Stops hearing the flip scene and withdraws the hooks.
    void Release();
    engine::core::Connection stepConnection;
    engine::core::Connection openingConnection;
};

}  // namespace game::ui::widgets
