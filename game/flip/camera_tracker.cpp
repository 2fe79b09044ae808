#include "game/flip/camera_tracker.h"

#include <algorithm>

#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "game/tuning/tuning.h"

namespace game::flip {

using engine::core::Mathf;

namespace {
// The spring needs a positive smoothing time; a zero one would divide by zero.
constexpr float kMinSmoothTime = 0.0001f;
// Rise and fall of the environment-chooser height, per second.
constexpr float kHeightRate = 1.0f;
}  // namespace

void CameraTracker::Update() {
    const float dt = engine::core::Time::deltaTime();
    curHeight = Mathf::Ease(curHeight, targetHeight, kHeightRate, dt);
    moveVec = glm::vec3(0.0f, curHeight, 0.0f);
    engine::scene::Object* followed = target.Get();
    if (!followed)
        return;
    const glm::vec3 goal = followed->transform().position() + moveVec;
    transform().SetPosition(Mathf::SmoothDamp(transform().position(), goal, velocity,
                                              std::max(lerpSpeed, kMinSmoothTime), dt));
}

void CameraTracker::ApplyTuning(const Tuning& tuning) {
    tuning.Apply("cameraTracker.lerpSpeed", lerpSpeed);
}

CameraTracker* AddCameraTracker(engine::scene::Object& object, const Tuning& tuning) {
    return object.AddComponent<CameraTracker>(tuning);
}

}  // namespace game::flip
