#pragma once
// The watch over a launched coin: after every physics step it checks whether the coin lies
// still, and flat; a coin that stays on its edge (or leans on something) is blown over by a
// gust of wind, each gust stronger than the last, until it lies flat and the controller
// reveals the result. Lives beside the flip scene's controller, which starts it at launch.

#include <string>

#include "engine/routine/routine.h"
#include "engine/routine/routine_handle.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

class CoinSceneManager;

/// The flip watch and the wind of the flip scene.
class FlipWatch : public engine::scene::Component {
  public:
    /// Strength factor of the next gust; grows by 0.2 per gust, back to 0.1 at each reveal.
    float windFails = 0.1f;
    /// A gust is in progress: the rest check waits.
    bool waitingForWind = false;
    /// Name of the clip played at the start of each gust.
    std::string windSound = "wind";
    /// A coin off flat must have been still this long (game seconds) before it counts as
    /// resting on its edge: a wobble or a rock passes through an instant of rest at each
    /// turn, and that instant is no reason for the wind.
    float edgeRestHoldTime = 0.1f;
    /// How long the coin has been still off flat, without a break.
    float edgeStillTime = 0.0f;
    /// A gust blew during the current flip (told with the reveal).
    bool hasWindBlew = false;
    /// The wind effect, placed at each gust's start looking along it.
    engine::scene::Ref<engine::scene::Object> windPFX;
    /// Times the wind effect was placed and played (the renderer plays the particles).
    int windPFXPlays = 0;

    /// Starts watching the flip just launched (stops a watch still running).
    void Watch();
    /// The rest check run after every physics step while a flip is watched.
    void CheckFlippingStatus();

    /// Copies the tunables ("windSound").
    void ApplyTuning(const tuning::Tuning& tuning);

  protected:
    void Awake() override;

  private:
    engine::routine::Routine WatchRoutine();
    engine::routine::Routine WindGust();

    CoinSceneManager* controller = nullptr;
    engine::routine::RoutineHandle watchRoutine;
};

}  // namespace game::flip
