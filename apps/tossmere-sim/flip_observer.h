#pragma once
// Watches the flip scene without taking part in it: on an object of its own, it reads the
// current coin's and the controller's public state after every physics step and late in
// every frame, and (through a ContactTap on the coin body) the coin's contacts as the coin
// itself receives them, and turns what it saw into one FlipRecord per flip.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "apps/tossmere-sim/flip_record.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/flip/coin.h"

namespace sim {

/// The simulator's eyes on the current flip.
class FlipObserver : public engine::scene::Component {
  public:
    /// Height of the floor's surface (the coin's centre below it has fallen through).
    float floorHeight = 0.0f;

    /// A launch was seen and its reveal not yet.
    bool inFlip() const { return flipping; }
    /// Flips launched since the observer started (including the current one).
    int launchesSeen() const { return launches; }
    /// Flips finished (revealed or given up) and not yet taken.
    bool hasFinished() const { return !finished.empty(); }
    /// Takes the oldest finished flip's record.
    FlipRecord TakeFinished();
    /// Ends the current flip unrevealed (the simulator's time limit ran out).
    void GiveUp();
    /// The record of the flip in progress (what was seen so far).
    const FlipRecord& current() const { return record; }

    /// A contact began on the coin body; called right after the coin's own handler.
    void CoinContactBegan(const engine::scene::Collision& collision);

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    engine::routine::Routine WatchSteps();
    void BeginFlip();
    void AfterStep();
    void EndFlip(bool revealed);
    // The controller's current coin body, with a ContactTap attached to it.
    game::flip::Coin* CurrentCoin();

    bool flipping = false;
    int launches = 0;
    int launchCounterSeen = 0;
    FlipRecord record;
    std::vector<FlipRecord> finished;
    double launchTime = 0.0;
    glm::vec3 launchPosition{0.0f};
    bool wasWaitingForWind = false;
    // Before the first contact of the flip: the coin's tumble is summed into halfTurns.
    bool inTheAir = false;
    glm::dvec3 lastFaceNormal{0.0, 0.0, 1.0};
    double airAngle = 0.0;
    game::flip::CoinStatus lastStatus = game::flip::CoinStatus::IDLE;
    engine::scene::Ref<game::flip::Coin> tappedCoin;
    std::int32_t lastFramesSinceCollision = -1;
    std::size_t analyticsSeen = 0;
};

}  // namespace sim
