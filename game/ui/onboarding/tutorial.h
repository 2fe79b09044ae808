#pragma once
// The opening of a first run: the camera's glide down to the coin, a swipe hint that
// pulses up the screen, after the first flip a note on the other ways to flip, the privacy
// policy if it is still open, and the end, when its objects go. It does not watch the
// player: each NextStep closes the current step and starts the next. The calls come from a
// TutorialTrigger, bound to the events of the tutorial's own animations (assets/anim/
// tutorial_*.json: "next" and "wind") and to the scene's cues that stand for the steps the
// animations cannot know of (the opening's end, the first result, the policy's acceptance).

#include <memory>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/core/signal.h"
#include "engine/routine/routine.h"
#include "engine/scene/ref.h"
#include "engine/scene/single_instance.h"

namespace engine::ui {
class Element;
}

namespace game::ui::onboarding {

/// The tutorial's steps, in order.
enum class TutStep { GRAPHICSDETECT, CAMINTRO, SWIPEINSTRUX, INITFLIP, OTHERWAYS, TERMS, ENDTUT };

/// The step's name ("OTHERWAYS").
const char* TutStepName(TutStep step);

/// The introduction sequence.
class Tutorial : public engine::scene::SingleInstance<Tutorial> {
  public:
    /// After the first result: it is hidden this long after, and the other-ways note plays
    /// this much later (game time).
    static constexpr float hideResultDelay = 1.7f;
    static constexpr float otherWaysDelay = 1.2f;
    /// The wind effect's scale once the tutorial is over.
    static constexpr float windScaleAfter = 0.2f;

    TutStep curStep = TutStep::GRAPHICSDETECT;
    /// The object the camera follows during the introduction (the intro tracker's).
    engine::scene::Ref<engine::scene::Object> introCamTracker;
    /// The intro's path: the tracker eases after it while its animation moves it.
    engine::scene::Ref<engine::scene::Object> introPath;

    /// Finishes the current step and starts the next.
    void NextStep();
    /// Ends the other-ways step at once, its note hidden or never shown (the player left the
    /// flip view); nothing in any other step.
    void CutOtherWaysShort();

    /// The players of the swipe hint and the other-ways note (for tests and tools).
    engine::anim::AnimationPlayer& SwipeAnim() { return swipeAnim; }
    engine::anim::AnimationPlayer& OtherWays() { return otherWays; }
    /// Their elements (null without an interface canvas, and once destroyed).
    engine::ui::Element* swipeAnimRoot = nullptr;
    engine::ui::Element* otherWaysRoot = nullptr;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void PlaceCameraAtIntroStart();
    void BuildElements();
    void DestroyElements();
    void SceneReadyToFlip();
    engine::routine::Routine OtherWaysRoutine();

    engine::anim::AnimationPlayer swipeAnim;
    engine::anim::AnimationPlayer otherWays;
};

/// The calls into the tutorial: bound to its animations' events and the scene's cues.
class TutorialTrigger : public engine::scene::Component {
  public:
    /// Advances the tutorial; nothing once it is gone.
    void NextStep();
    /// Plays the flip scene's wind effect.
    void TriggerWind();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Listen(engine::anim::AnimationPlayer& player);
    std::vector<engine::core::Connection> connections;
};

}  // namespace game::ui::onboarding
