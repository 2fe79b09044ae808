#include "game/flip/flip_watch.h"

#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/mathf.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine/waits.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/flip/coin.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/tuning/tuning.h"

namespace game::flip {

using engine::core::Mathf;
using engine::core::Random;
using engine::routine::FixedStep;
using engine::routine::Routine;
using engine::routine::Seconds;

namespace {

// The rest test: both speeds at or under this (radians and units per second).
constexpr float restSpeed = 0.01f;
// |face normal · up| above this is flat; anything less rests on its edge or leans.
constexpr double flatDot = 0.99;
// The wind: gusts start on a circle of this radius around the coin and blow across it, at
// this height for the effect; they blow after a wind-up and are followed by a pause.
constexpr float windRadius = 2.4f;
constexpr float windEffectHeight = 0.37f;
constexpr float windWindUpSeconds = 1.2f;
constexpr float windPauseSeconds = 2.0f;
constexpr float windFailsStart = 0.1f;
constexpr float windFailsStep = 0.2f;
// Where the gust pushes: this share of the coin's radius above its centre.
constexpr float windPushAboveCentre = 0.5f;

}  // namespace

void FlipWatch::Awake() {
    controller = GetComponent<CoinSceneManager>();
    TOSSMERE_ASSERT(controller,
                    "FlipWatch lives beside the flip scene's CoinSceneManager: add that to its "
                    "object first");
}

void FlipWatch::ApplyTuning(const tuning::Tuning& tuning) {
    tuning.Apply("windSound", windSound);
    tuning.Apply("edgeRestHoldTime", edgeRestHoldTime);
}

void FlipWatch::Watch() {
    edgeStillTime = 0.0f;
    if (watchRoutine)
        StopRoutine(watchRoutine);
    watchRoutine = StartRoutine(WatchRoutine());
}

Routine FlipWatch::WatchRoutine() {
    co_await FixedStep{};
    while (controller->isFlipping) {
        CheckFlippingStatus();
        co_await FixedStep{};
    }
}

void FlipWatch::CheckFlippingStatus() {
    if (waitingForWind)
        return;
    Coin* coin = controller->CurrentCoin();
    if (!coin)
        return;
    const float angularSpeed = glm::length(coin->AngularVelocity());
    const float speed = glm::length(coin->Velocity());
    if (angularSpeed > restSpeed || speed > restSpeed) {
        edgeStillTime = 0.0f;
        return;
    }

    const glm::dvec3 normal(engine::core::Rotate(coin->Rotation(), engine::core::FORWARD));
    const double d = glm::dot(normal, glm::dvec3(0.0, 1.0, 0.0));
    if (d <= flatDot && d >= -flatDot) {
        // Still for one step is the turn of a rock; still for a while is a coin standing
        // on its edge (or leaning on something): blow that over.
        edgeStillTime += engine::core::Time::fixedDeltaTime();
        if (edgeStillTime < edgeRestHoldTime)
            return;
        edgeStillTime = 0.0f;
        StartRoutine(WindGust());
        hasWindBlew = true;
        return;
    }

    controller->FlipSettled(coin->IsHeadsUp());
    windFails = windFailsStart;
}

Routine FlipWatch::WindGust() {
    FlipEvents().windGust.Emit(windSound);
    waitingForWind = true;

    Coin* coin = controller->CurrentCoin();
    const glm::vec3 center = coin ? coin->Position() : glm::vec3(0.0f);
    const float a = Random::Range(0.0f, 2.0f * Mathf::PI);
    const glm::vec3 start =
        center + glm::vec3(windRadius * std::cos(a), 0.0f, windRadius * std::sin(a));
    const glm::vec3 end = center + glm::vec3(windRadius * std::cos(a + Mathf::PI), 0.0f,
                                             windRadius * std::sin(a + Mathf::PI));

    if (engine::scene::Object* effect = windPFX.Get()) {
        const glm::vec3 from(start.x, windEffectHeight, start.z);
        const glm::vec3 to(end.x, windEffectHeight, end.z);
        engine::scene::Transform& t = effect->transform();
        t.SetPosition(from);
        t.SetRotation(engine::core::LookRotation(to - from));
        // The effect's particles stream along its local up; stand it so they blow along
        // the gust.
        const float yaw = engine::core::Yaw(t.rotation());
        t.SetRotation(engine::core::QuatFromEuler(glm::vec3(-90.0f, yaw - 90.0f, 0.0f)));
        ++windPFXPlays;
    }

    co_await Seconds{windWindUpSeconds};
    if (Coin* blown = controller->CurrentCoin(); blown && blown->rb) {
        // Near the floor the wind is slower than above it, so its push on a standing coin
        // acts above the coin's centre and tips it whatever the floor's grip. Pushed
        // through its centre, a coin standing on ice only slid away on its rim, further
        // with every stronger gust, and never fell.
        const glm::vec3 push = (end - start) * windFails;
        const glm::vec3 at = blown->Position() +
                             glm::vec3(0.0f, windPushAboveCentre * blown->BoundingRadius(), 0.0f);
        blown->rb->AddForceAtPosition(push * blown->rb->mass(), at,
                                      engine::physics::ForceMode::IMPULSE);
    }
    windFails += windFailsStep;

    co_await Seconds{windPauseSeconds};
    waitingForWind = false;
}

}  // namespace game::flip
