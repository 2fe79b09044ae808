#include "game/flip/coin_trail.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"
#include "game/flip/swipe_manager.h"
#include "game/tuning/tuning.h"

namespace game::flip {

void CoinTrail::ApplyTuning(const Tuning& tuning) {
    tuning.Apply("trail.time", trailRenderer.time);
    tuning.Apply("trail.startWidth", trailRenderer.startWidth);
    tuning.Apply("trail.endWidth", trailRenderer.endWidth);
    tuning.Apply("trail.minVertexDistance", trailRenderer.minVertexDistance);
    tuning.Apply("trail.headFadeLength", trailRenderer.headFadeLength);
    tuning.Apply("trail.tailFadeShare", trailRenderer.tailFadeShare);
    tuning.Apply("minVel", minVel);
    tuning.Apply("maxVel", maxVel);
    if (!(maxVel > minVel)) {
        engine::core::LogWarning("CoinTrail: maxVel must be above minVel; using 1 and 5");
        minVel = 1.0f;
        maxVel = 5.0f;
    }
}

void CoinTrail::Awake() {
    trailRenderer.startColor = endColor;
    trailRenderer.endColor = endColor;
}

void CoinTrail::Start() {
    ClearTrailRenderer();
}

float CoinTrail::CoinSpeed(glm::vec3 position, float dt) {
    if (const engine::physics::Rigidbody* body = coinRB.Get())
        return glm::length(body->velocity());
    // Without a body, the coin's movement over the frame.
    float measured = 0.0f;
    if (hasLastPosition && dt > 0.0f)
        measured = glm::length(position - lastPosition) / dt;
    return measured;
}

void CoinTrail::Update() {
    engine::scene::Object* coin = coinTransform.Get();
    if (!coin) {
        hasLastPosition = false;
        return;
    }
    const float dt = engine::core::Time::deltaTime();
    const glm::vec3 position = coin->transform().position();
    speed = CoinSpeed(position, dt);
    lastPosition = position;
    hasLastPosition = true;

    targetTrailAlpha = SwipeManager::FindNewStrength(speed, minVel, maxVel, 0.0f, 1.0f);
    trailColor.a += (targetTrailAlpha - trailColor.a) * std::clamp(alphaEaseRate * dt, 0.0f, 1.0f);
    trailRenderer.startColor = trailColor;

    transform().SetPosition(position);
    trailRenderer.Update(position, engine::core::Time::time());
}

CoinTrail* CreateCoinTrail() {
    engine::scene::Object* object = engine::scene::CreateObject("CoinTrail");
    if (!object)
        return nullptr;
    Tuning tuning;
    tuning.Load(CoinTrail::TUNING_FILE);
    return object->AddComponent<CoinTrail>(tuning);
}

}  // namespace game::flip
