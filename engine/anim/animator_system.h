#pragma once
// The enabled Animators of one app, advanced together at the frame's animation step.

#include <vector>

namespace engine::anim {

class Animator;

/// Made by the app (one at a time is current); Animators add themselves when enabled.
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

    /// For Animator's OnEnable and OnDisable.
    void Add(Animator* animator);
    void Remove(Animator* animator);

  private:
    AnimatorSystem* previous = nullptr;
    // Removed ones are nulled while an update runs and compacted after it.
    std::vector<Animator*> animators;
    bool updating = false;
};

}  // namespace engine::anim
