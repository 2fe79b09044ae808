#pragma once
// Fast forward: while the finger is held during a flip (and the player's option is on), the
// physics takes its faster step and the game speeds up along a ramp; lifting the finger, or
// the reveal, brings normal speed back along a shorter ramp. Lives beside the flip scene's
// controller, which starts and ends it.

#include "engine/core/curve.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_handle.h"
#include "engine/scene/component.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

/// The flip scene's fast forward.
class FastForward : public engine::scene::Component {
  public:
    /// The player's fast-forward option.
    bool fastForwardEnabled = false;
    /// The ramp shapes (input 0..1, output 0..1), the running ramps, and the tunables (time
    /// scale at full speed, ramp lengths, physics steps outside and during fast forward).
    engine::core::Curve timeWarpIn = engine::core::Curve::EaseInOut();
    engine::core::Curve timeWarpOut = engine::core::Curve::EaseInOut();
    engine::routine::RoutineHandle timeWarpInRoutine;
    engine::routine::RoutineHandle timeWarpOutRoutine;
    float maxWarpSpeed = 3.6f;
    float timeWarpInLength = 0.2f;
    float timeWarpOutLength = 0.05f;
    float normalTimeStep = 0.002f;
    float warpingTimeStep = 0.006f;

    /// Fast forward on: the faster physics step and the speed-up ramp.
    void StartTimeWarp();
    /// Fast forward off: the normal physics step and the slow-down ramp.
    void EndTimeWarp();
    /// The physics steps of the graphics level, outside and during fast forward; they take
    /// effect at the next change of speed.
    void SetPhysicsSteps(float normal, float warping) {
        normalTimeStep = normal;
        warpingTimeStep = warping;
    }

    /// Copies the tunables (the keys are the field names).
    void ApplyTuning(const tuning::Tuning& tuning);

  protected:
    void OnDestroy() override;

  private:
    engine::routine::Routine TimeWarpInRamp();
    engine::routine::Routine TimeWarpOutRamp();
};

}  // namespace game::flip
