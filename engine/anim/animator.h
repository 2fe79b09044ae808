#pragma once
// The scene component that runs an AnimationPlayer on an object: the app's AnimatorSystem
// advances it while it is enabled, its log lines name the object, and BindTransform binds
// the object's local transform.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animation_player.h"
#include "engine/scene/component.h"

namespace engine::anim {

/// The state machine of one scene object. Main thread only.
class Animator : public scene::Component, public AnimationPlayer {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller)
        : AnimationPlayer(std::move(controller)) {}

    /// Binds prefix + "position.x|y|z", "scale.x|y|z", "scale" (all three) and
    /// "rotation.x|y|z" (Euler degrees) to object's local transform; the object's tweens
    /// and animator die with it.
    void BindTransform(std::string_view prefix, scene::Object* object);

    /// The object's name.
    std::string OwnerName() const override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::anim
