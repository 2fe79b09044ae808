#include "game/flip/intro_camera_tracker.h"

#include "engine/core/mathf.h"
#include "engine/core/time.h"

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

IntroCameraTracker* AddIntroCameraTracker(engine::scene::Object& object, float lerpSpeed) {
    return object.AddComponent<IntroCameraTracker>(lerpSpeed);
}

}  // namespace game::flip
