#pragma once
// First-run guidance: flip by swiping up, tap the landed coin, swipe down to the
// environments and back. It is driven by the flip scene's notifications and removes itself
// once onboarding is complete (at once when a returning player starts the scene).

#include <vector>

#include "engine/scene/component.h"
#include "game/ui/widgets/onboard_action.h"

namespace game::ui::widgets {

/// The onboarding guide.
class OnboardingManager : public engine::scene::Component {
  public:
    /// The guide while it exists; set in Awake, cleared when it removes itself.
    static inline OnboardingManager* instance = nullptr;

    /// Onboarding has begun (a remote starting coin is refused from then on).
    bool onboardingBegun = false;
    /// Every notification received, oldest first.
    std::vector<OnboardAction> actionsReceived;

    /// One notification from the flip scene or graphics detection.
    void NotifyAction(OnboardAction action);
    /// Removes the guide (its object goes at the end of the frame).
    void DestroySelf();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game::ui::widgets
