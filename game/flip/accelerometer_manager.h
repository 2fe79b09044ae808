#pragma once
// Flipping by flicking the phone upward: watches the accelerometer readings the flip
// controller passes in every frame, and when the z reading rises sharply within a short
// window hands the change to the controller, which launches the coin with the strength
// and spin scales of the swipe.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/single_instance.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

using tuning::Tuning;

/// One accelerometer reading in the window.
struct AccelFrame {
    /// Seconds of game time.
    float time = 0.0f;
    /// The reading in g, device axes.
    glm::vec3 input{0.0f, 0.0f, 0.0f};
    /// How much z rose since the previous reading.
    float zDiff = 0.0f;
};

class AccelerometerManager : public engine::scene::SingleInstance<AccelerometerManager> {
  public:
    /// The tuning file the scene reads for this component (under assets/tuning/).
    static constexpr const char* TUNING_FILE = "accelerometer_manager.txt";

    AccelerometerManager() = default;
    /// Takes the scene's values before waking (keys are the field names), so Awake copies
    /// the tuned values: AddComponent<AccelerometerManager>(tuning).
    explicit AccelerometerManager(const Tuning& tuning) { ApplyTuning(tuning); }
    /// Overwrites the tunables that tuning has a good value for; the rest keep theirs.
    void ApplyTuning(const Tuning& tuning);


    /// Readings are analysed; cleared while the coin settles after inspection.
    bool isEnabled = true;
    /// Readings of the last accelFrameLifetime seconds.
    std::vector<AccelFrame> accelFrames;
    /// The previous reading and its time.
    glm::vec3 lastAccelInput{0.0f, 0.0f, 0.0f};
    float lastAccelTime = 0.0f;
    /// Seconds of readings considered.
    float accelFrameLifetime = 0.4f;
    /// The window must span more than this, unless the rise exceeds maxAccelMag.
    float minAccelTime = 0.0f;
    /// Rise of z (g) that completes a flick; also the change of the weakest launch.
    float minAccelMag = 2.0f;
    /// Rise of z (g) that completes a flick at once; also the change of the strongest.
    float maxAccelMag = 6.0f;
    /// A reading whose z rose by less than this (g) counts as idle.
    float accelStopThreshold = 0.01f;
    /// Idle readings in a row, and how many clear the window.
    std::int32_t idleFramesInARow = 0;
    std::int32_t idleFrameLimit = 3;

    /// Analyses one reading (g); the flip controller calls it once a frame.
    void AccelerometerUpdate(glm::vec3 input);
    /// A flick is complete: with the coin ready, hands the window's change (last reading
    /// minus first) to CoinSceneManager::AccelFlipComplete.
    void AccelFlipComplete();
    /// Empties the window.
    void ResetFrames();

    /// The launch of a flick whose readings changed by deltaAcceleration: strength, spin
    /// and aim from the swipe's scales, then, with the coin ready, the help marker, the
    /// launch and its analytics event. CoinSceneManager::AccelFlipComplete runs this.
    void LaunchFromFlick(glm::vec3 deltaAcceleration);

    /// What LaunchFromFlick computed last, for tests and the simulator.
    struct Launch {
        float strength = 0.0f;
        float torque = 0.0f;
        float x = 0.0f;
        /// The spin factor: 1 for the weakest launch to 0.95 x maxStrength for the strongest.
        float spin = 0.0f;
    };
    Launch lastLaunch;
    /// Flicks handed to the controller since wake (each AccelFlipComplete with the coin ready).
    int flicksCompleted = 0;

  protected:
    void Awake() override;

  private:
    void DropOldFrames(float now);
};

}  // namespace game::flip
