#pragma once
// The point the camera looks at: it follows the coin body with a critically damped spring,
// so the view follows the coin smoothly instead of jerking with every bounce, and rises
// above the coin while the environment chooser is open.

#include <glm/glm.hpp>

#include "engine/scene/single_instance.h"
#include "engine/scene/ref.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

using tuning::Tuning;

/// The camera's tracked point, on its own invisible object.
class CameraTracker : public engine::scene::SingleInstance<CameraTracker> {
  public:

    /// Height the tracked point rises above the coin while the environment chooser is open.
    static constexpr float envModeHeight = 2.35f;

    CameraTracker() = default;
    explicit CameraTracker(float lerpSpeed) : lerpSpeed(lerpSpeed) {}
    /// Takes "cameraTracker.lerpSpeed" from the camera rig's tuning when it has a good value.
    explicit CameraTracker(const Tuning& tuning) { ApplyTuning(tuning); }
    void ApplyTuning(const Tuning& tuning);

    /// The coin body followed (set whenever the coin body is replaced).
    engine::scene::Ref<engine::scene::Object> target;
    /// Smoothing time of the spring in seconds.
    float lerpSpeed = 12.0f;
    /// Height offset above the coin and its eased value.
    float targetHeight = 0.0f;
    float curHeight = 0.0f;
    /// The spring's velocity, kept between frames.
    glm::vec3 velocity{0.0f};
    /// The offset applied above the coin this frame.
    glm::vec3 moveVec{0.0f};

    /// Raises the tracked point for the environment chooser (true) or lowers it (false).
    void SetEnvMode(bool active) { targetHeight = active ? envModeHeight : 0.0f; }

  protected:
    void Update() override;
};

/// Adds the tracker to object with the camera rig's tuning and returns it.
CameraTracker* AddCameraTracker(engine::scene::Object& object, const Tuning& tuning);

}  // namespace game::flip
