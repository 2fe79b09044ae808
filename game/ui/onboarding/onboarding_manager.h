#pragma once
// First-run guidance: flip by swiping up, tap the landed coin to look at it, swipe down to
// the environments and come back, one animated prompt at a time. Until each step is done
// the flip scene's other gestures stay off, so only the gesture being taught works. It
// hears the flip core's steps and the end of the opening, stores the two flags that outlive
// a run (the inspect step done, onboarding complete) and removes itself once complete; a
// returning player's scene removes it at once.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_handle.h"
#include "engine/scene/single_instance.h"
#include "game/ui/onboarding/onboard_action.h"

namespace game::ui::onboarding {

class OnboardingPrompt;

/// Where the guide is.
enum class OnboardState {
    CAMINTRO,   ///< Before the flip scene started onboarding.
    SWIPEUP,    ///< Waiting for the first flip; the swipe-up prompt shows.
    INITFLIP,   ///< The first flip is under way or landed; then the tap prompt.
    SWIPEDOWN,  ///< The coin was inspected; waiting for the environments and back.
    END,        ///< Complete; the guide goes 2 s later.
};

/// The state's name ("SWIPEDOWN").
const char* OnboardStateName(OnboardState state);

/// The onboarding guide.
class OnboardingManager : public engine::scene::SingleInstance<OnboardingManager> {
  public:
    OnboardingManager();
    ~OnboardingManager() override;

    /// The prompts' animator states and instruction keys.
    static constexpr const char* swipeUpHash = "SwipeUp";
    static constexpr const char* swipeDownHash = "SwipeDown";
    static constexpr const char* tapHash = "Tap";
    static constexpr const char* finishedHash = "OnboardingFinished";

    /// Seconds from the start of onboarding to the swipe-up prompt.
    static constexpr float swipeUpDelay = 1.6f;
    /// After the first flip: the result shows this long, is hidden, and the tap prompt
    /// follows this much later.
    static constexpr float firstResultSeconds = 2.2f;
    static constexpr float tapPromptDelay = 0.5f;
    /// From leaving the coin view (or a flip's end) to the swipe-down prompt.
    static constexpr float swipeDownDelay = 0.5f;
    /// The finished prompt's time on screen before the guide removes itself.
    static constexpr float removeDelay = 2.0f;

    /// Onboarding has begun (a remote starting coin is refused from then on).
    bool onboardingBegun = false;
    OnboardState onboardState = OnboardState::CAMINTRO;

    /// One step the flip scene or graphics detection announced.
    void NotifyAction(OnboardAction action);
    /// Removes the guide (its object goes at the end of the frame).
    void DestroySelf();

    /// The prompt (null once removed).
    const OnboardingPrompt* Prompt() const { return anims.get(); }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void Begin();
    void ShowPrompt(const char* state, const char* key);
    void HidePrompt();
    void StopGuideRoutines();
    void LeaveInspect();
    void CompleteOnboarding();
    engine::routine::Routine FirstFlipEnd();
    engine::routine::Routine SwipeDown();
    /// Stops hearing the flip scene and withdraws the hooks.
    void Release();

    std::unique_ptr<OnboardingPrompt> anims;
    engine::routine::RoutineHandle swipeUpCall;
    engine::routine::RoutineHandle firstFlipEndRoutine;
    engine::routine::RoutineHandle swipeDownRoutine;
    engine::routine::RoutineHandle removal;
    bool released = false;
    engine::core::Connection stepConnection;
    engine::core::Connection openingConnection;
};

}  // namespace game::ui::onboarding
