#pragma once
// Plays flips one after another in a HeadlessGame: for each, a human-like swipe drawn from
// the game's random source is played as touches once the coin is ready, and the
// observer's record of the flip is collected when the controller reveals it.

#include <functional>
#include <optional>
#include <string>

#include "apps/tossmere-sim/flip_record.h"
#include "apps/tossmere-sim/headless_game.h"
#include "apps/tossmere-sim/sim_options.h"
#include "engine/input/swipe_script.h"

namespace sim {

/// Runs the flips of one simulation.
class FlipSimulator {
  public:
    /// Swipes tried for one flip before the run is given up (each that launches nothing is
    /// a swipe the analysis judged too short or too slow).
    static constexpr int maxSwipesPerFlip = 50;
    /// Game seconds the coin may take to become ready again after a reveal.
    static constexpr float readyLimitSeconds = 30.0f;

    /// The spread of swipes the simulator draws from for a vigour range.
    static engine::input::SwipeScript::Ranges SwipeRanges(const SimOptions& options);

    /// Prepares a game for options in dataDir (which must exist).
    FlipSimulator(const SimOptions& options, const std::string& dataDir);

    /// Starts the scene; false with error() set when it does not get ready.
    bool Start();
    /// Plays one flip to its reveal (or to the flip limit); nullopt with error() set when the
    /// game stopped being playable (no swipe launches, or the coin never gets ready again).
    std::optional<FlipRecord> RunFlip();
    const std::string& error() const { return failure; }
    HeadlessGame& game() { return headless; }

  private:
    bool WaitUntilReady();

    SimOptions options;
    engine::input::SwipeScript::Ranges ranges;
    HeadlessGame headless;
    std::string failure;
};

}  // namespace sim
