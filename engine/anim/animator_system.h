#pragma once
// The animation players of one app (enabled Animator components and any other owner's
// player handed over with StartAutoAdvance), advanced together at the frame's animation step.

#include <vector>

namespace engine::anim {

class AnimationPlayer;

/// Made by the app (one at a time is current). Players still registered when it goes are
/// let go (they stop being advanced), so owners may outlive it.
class AnimatorSystem {
  public:
    AnimatorSystem();
    ~AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    /// The live system, nullptr if none.
    static AnimatorSystem* Current();

    /// Advances every registered animator by game or real seconds (its time mode), in the
    /// order they were enabled. Animators enabled during the update start in the next.
    void Update(float gameSeconds, float realSeconds);
    /// Number of registered animators.
    int count() const;

    /// For AnimationPlayer's StartAutoAdvance and StopAutoAdvance.
    void Add(AnimationPlayer* player);
    void Remove(AnimationPlayer* player);

  private:
    AnimatorSystem* previous = nullptr;
    // Removed ones are nulled while an update runs and compacted after it.
    std::vector<AnimationPlayer*> animators;
    bool updating = false;
};

}  // namespace engine::anim
