#include "apps/tossmere-sim/flip_observer.h"

#include <algorithm>
#include <cmath>

#include "apps/tossmere-sim/contact_tap.h"
#include "engine/scene/transform.h"

#include <glm/geometric.hpp>

#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/routine/waits.h"
#include "engine/scene/collision.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_watch.h"
#include "game/flip/swipe_manager.h"
#include "game/services/analytics_manager.h"

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;

using game::flip::Coin;

// The coin's heads normal in the world.
glm::dvec3 FaceNormal(const Coin& coin) {
    return glm::dvec3(coin.Rotation() * engine::core::FORWARD);
}

// Height of the coin body's lowest point above its centre's: a cylinder of the coin's size
// tilted so that its heads normal has this upward part.
float LowestBelowCentre(const Coin& coin, double normalUp) {
    const float scale = coin.transform().localScale().x;
    const float radius = 0.5f * coin.referenceDiameter * scale;
    const float half = 0.5f * coin.referenceThickness * scale;
    const double a = std::fabs(normalUp);
    return static_cast<float>(radius * std::sqrt(std::max(0.0, 1.0 - a * a)) + half * a);
}

// |heads normal . up|: 1 lying flat, 0 standing on the edge.
float FaceUp(const Coin& coin) {
    return static_cast<float>(std::fabs(FaceNormal(coin).y));
}

}  // namespace

using engine::core::Time;
using game::flip::CoinSceneManager;
using game::flip::CoinStatus;

FlipRecord FlipObserver::TakeFinished() {
    FlipRecord taken = finished.front();
    finished.erase(finished.begin());
    return taken;
}

void FlipObserver::GiveUp() {
    if (flipping)
        EndFlip(false);
}

void FlipObserver::Start() {
    if (const CoinSceneManager* controller = CoinSceneManager::instance)
        launchCounterSeen = controller->flipsLaunched;
    StartRoutine(WatchSteps());
}

Coin* FlipObserver::CurrentCoin() {
    const CoinSceneManager* controller = CoinSceneManager::instance;
    Coin* coin = controller ? controller->CurrentCoin() : nullptr;
    if (coin && coin != tappedCoin.Get()) {
        // A new coin body (the catalogue replaces the first one as the scene starts): tap
        // its contacts too. The tap goes after the Coin, so it sees each contact second.
        coin->gameObject().AddComponent<ContactTap>()->observer = this;
        tappedCoin = coin;
    }
    return coin;
}

// The controller launches from the touch dispatch in Update; by LateUpdate the coin has been
// turned over and given its impulses, but no physics step has moved it yet, so its face and
// place are still those it was launched from.
void FlipObserver::LateUpdate() {
    const CoinSceneManager* controller = CoinSceneManager::instance;
    CurrentCoin();
    if (!controller || controller->flipsLaunched == launchCounterSeen)
        return;
    launchCounterSeen = controller->flipsLaunched;
    if (flipping)
        EndFlip(false);
    BeginFlip();
}

void FlipObserver::BeginFlip() {
    Coin* coin = CurrentCoin();
    flipping = true;
    ++launches;
    record = FlipRecord{};
    record.index = launches;
    launchTime = Time::timeAsDouble();
    if (coin) {
        record.startHeads = coin->IsHeadsUp();
        launchPosition = coin->Position();
        record.peakHeight = record.lowestHeight = launchPosition.y - floorHeight;
        record.deepestPoint = record.lowestHeight - LowestBelowCentre(*coin, FaceNormal(*coin).y);
        lastFramesSinceCollision = coin->framesSinceLastCollision;
        lastFaceNormal = FaceNormal(*coin);
    }
    inTheAir = true;
    airAngle = 0.0;
    if (const game::flip::SwipeManager* swipe = game::flip::SwipeManager::instance) {
        record.launchStrength = swipe->lastLaunch.strength;
        record.launchTorque = swipe->lastLaunch.torque;
        record.launchX = swipe->lastLaunch.x;
    }
    if (const auto* analytics = game::services::AnalyticsManager::instance)
        analyticsSeen = analytics->events.size();
    wasWaitingForWind = false;
    lastStatus = coin ? coin->status : CoinStatus::IDLE;
}

engine::routine::Routine FlipObserver::WatchSteps() {
    for (;;) {
        co_await engine::routine::FixedStep{};
        AfterStep();
    }
}

// Runs after every physics step. The controller's own rest check also runs after the step;
// when it runs after this one, the reveal is seen one step (0.002 s) late.
void FlipObserver::AfterStep() {
    if (!flipping)
        return;
    const CoinSceneManager* controller = CoinSceneManager::instance;
    Coin* coin = CurrentCoin();
    if (!controller || !coin) {
        EndFlip(false);
        return;
    }
    const float height = coin->Position().y - floorHeight;
    record.peakHeight = std::max(record.peakHeight, height);
    record.lowestHeight = std::min(record.lowestHeight, height);
    if (height < 0.0f)
        record.fellBelowFloor = true;
    record.deepestPoint =
        std::min(record.deepestPoint, height - LowestBelowCentre(*coin, FaceNormal(*coin).y));
    lastFramesSinceCollision = coin->framesSinceLastCollision;
    if (inTheAir) {
        // The angle between the normals of two steps, by atan2 so that small turns keep
        // their precision.
        const glm::dvec3 normal = FaceNormal(*coin);
        airAngle += std::atan2(glm::length(glm::cross(lastFaceNormal, normal)),
                               glm::dot(lastFaceNormal, normal));
        lastFaceNormal = normal;
        record.halfTurns = static_cast<float>(airAngle / kPi);
    }

    if (coin->status == CoinStatus::SPINNING) {
        record.spunOnEdge = true;
        record.edgeSpinSeconds += Time::fixedDeltaTime();
    }
    if (lastStatus == CoinStatus::SPINNING && coin->status == CoinStatus::WOBBLING)
        record.wobbledDown = true;
    lastStatus = coin->status;

    if (controller->Watch().waitingForWind && !wasWaitingForWind) {
        if (record.gusts == 0)
            record.firstGustFaceUp = FaceUp(*coin);
        ++record.gusts;
    }
    wasWaitingForWind = controller->Watch().waitingForWind;

    if (!controller->isFlipping)
        EndFlip(true);
}

// Called for each contact right after the coin's own handler: the coin marks an impact it
// counted by zeroing framesSinceLastCollision, and its level is the coin's classification
// of the contact's relative speed.
void FlipObserver::CoinContactBegan(const engine::scene::Collision& collision) {
    if (!flipping)
        return;
    // The first contact ends the flight (the contact comes inside a step, before the
    // step's AfterStep, so that step's turn is not counted).
    inTheAir = false;
    const Coin* coin = tappedCoin.Get();
    if (!coin)
        return;
    const float speed = glm::length(collision.relativeVelocity);
    record.hardestImpactSpeed = std::max(record.hardestImpactSpeed, speed);
    const bool counted = coin->framesSinceLastCollision == 0 && lastFramesSinceCollision != 0;
    lastFramesSinceCollision = coin->framesSinceLastCollision;
    if (!counted)
        return;
    const int level = Coin::ImpactLevel(speed);
    if (level < 1)
        return;
    ++record.impacts[std::min(level, 4) - 1];
    record.hardestImpactLevel = std::max(record.hardestImpactLevel, level);
}

void FlipObserver::EndFlip(bool revealed) {
    flipping = false;
    record.revealed = revealed;
    record.duration = Time::timeAsDouble() - launchTime;
    Coin* coin = CurrentCoin();
    if (coin) {
        const glm::vec3 rest = coin->Position();
        record.restDistance = std::hypot(rest.x - launchPosition.x, rest.z - launchPosition.z);
        record.landedHeads = coin->headsUp;
        if (const auto* camera = game::flip::CoinCamera::instance)
            record.cameraDistance = glm::length(camera->transform().position() - rest);
    }
    if (const auto* analytics = game::services::AnalyticsManager::instance) {
        for (std::size_t i = analyticsSeen; i < analytics->events.size(); ++i) {
            const auto& event = analytics->events[i];
            if (event.name == "FellThroughFloor")
                ++record.fellThroughEvents;
            else if (event.name == "FlipEnded" && revealed)
                record.landedHeads = event.Get("result") == "HEADS";
        }
        analyticsSeen = analytics->events.size();
    }
    finished.push_back(record);
}

}  // namespace sim
