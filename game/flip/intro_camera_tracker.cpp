#include "game/flip/intro_camera_tracker.h"

#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "game/tuning/tuning.h"

namespace game::flip {

using engine::core::Mathf;

namespace {
constexpr float kHeightRate = 1.0f;
}  // namespace

void IntroCameraTracker::Update() {
    engine::scene::Object* followed = target.Get();
    if (!followed)
        return;
    const float dt = engine::core::Time::deltaTime();
    curHeight = Mathf::Ease(curHeight, targetHeight, kHeightRate, dt);
    moveVec = glm::vec3(0.0f, curHeight, 0.0f);
    transform().SetPosition(Mathf::Ease(transform().position(),
                                        followed->transform().position() + moveVec, lerpSpeed, dt));
}

void IntroCameraTracker::ApplyTuning(const Tuning& tuning) {
    tuning.Apply("introCameraTracker.lerpSpeed", lerpSpeed);
}

IntroCameraTracker* AddIntroCameraTracker(engine::scene::Object& object, const Tuning& tuning) {
    return object.AddComponent<IntroCameraTracker>(tuning);
}

}  // namespace game::flip
