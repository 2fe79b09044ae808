#pragma once
// A second tracked point for the tutorial's intro: the authored intro animation moves its
// target, and this point eases after it so the camera glides instead of jumping.

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

using tuning::Tuning;

/// The intro's tracked point, on its own object.
class IntroCameraTracker : public engine::scene::Component {
  public:
    IntroCameraTracker() = default;
    explicit IntroCameraTracker(float lerpSpeed) : lerpSpeed(lerpSpeed) {}
    /// Takes "introCameraTracker.lerpSpeed" from the camera rig's tuning when it has a good value.
    explicit IntroCameraTracker(const Tuning& tuning) { ApplyTuning(tuning); }
    void ApplyTuning(const Tuning& tuning);

    /// The object followed; nothing moves while it is unset.
    engine::scene::Ref<engine::scene::Object> target;
    /// Rate of the position easing (per second).
    float lerpSpeed = 12.0f;
    /// Height offset above the target and its eased value.
    float targetHeight = 0.0f;
    float curHeight = 0.0f;
    /// The offset applied above the target this frame.
    glm::vec3 moveVec{0.0f};

  protected:
    void Update() override;
};

/// Adds the intro tracker to object with the camera rig's tuning and returns it.
IntroCameraTracker* AddIntroCameraTracker(engine::scene::Object& object, const Tuning& tuning);

}  // namespace game::flip
