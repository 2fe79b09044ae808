#pragma once
// Human-like swipes as input scripts, for the headless simulator and tests: a finger goes
// down, rests a moment, sweeps along a slightly bowed path with the speed profile of a
// reaching hand (slow start, fast middle, slow end), rests again and lifts. Positions are
// sampled at a fixed rate (60 Hz by default) with a little positional noise; every random
// draw goes through engine::core::Random, so a seed reproduces the swipe.

#include <glm/vec2.hpp>

#include "engine/input/input_script.h"

namespace engine::input {

/// Builds swipe scripts. Stateless; main thread (it draws from the shared random source).
class SwipeScript {
  public:
    /// One swipe, fully decided.
    struct Shape {
        /// Where the finger goes down (pixels, origin bottom left).
        glm::vec2 start{540.0f, 480.0f};
        /// Straight-line distance from start to the end of the sweep, in pixels.
        float length = 600.0f;
        /// Direction of the sweep in degrees: 90 straight up, 0 right, -90 down.
        float angle = 90.0f;
        /// Seconds the sweep takes.
        float duration = 0.2f;
        /// Seconds the finger rests after going down, before it moves.
        float holdBefore = 0.1f;
        /// Seconds it rests at the end before lifting (it lifts at least one sample later).
        float holdAfter = 0.0f;
        /// Sideways bow of the path at its middle, as a fraction of length (positive bows
        /// to the right of the direction of travel).
        float curvature = 0.0f;
        /// Largest positional noise per sample, in pixels.
        float jitter = 0.0f;
    };

    /// The spread of random swipes. A strength in [0, 1] stands for how vigorous the
    /// swipe is: 0 gives gentleLength over gentleDuration, 1 strongLength over
    /// strongDuration (lengths in pixels of a referenceHeight-high screen, scaled to the
    /// actual one).
    struct Ranges {
        float minStrength = 0.0f;
        float maxStrength = 1.0f;
        float gentleLength = 300.0f;
        float strongLength = 900.0f;
        float gentleDuration = 0.35f;
        float strongDuration = 0.13f;
        /// Relative spread of length and duration around the strength's values.
        float lengthSpread = 0.1f;
        float durationSpread = 0.15f;
        /// Largest lean from straight up, degrees (bell-shaped, most swipes near 90).
        float maxLean = 20.0f;
        /// Where the finger goes down, as fractions of the screen's width and height.
        float minStartX = 0.3f;
        float maxStartX = 0.7f;
        float minStartY = 0.12f;
        float maxStartY = 0.35f;
        float minHoldBefore = 0.03f;
        float maxHoldBefore = 0.25f;
        float minHoldAfter = 0.0f;
        float maxHoldAfter = 0.04f;
        float maxCurvature = 0.06f;
        float jitter = 1.5f;
        float referenceHeight = 1920.0f;
    };

    /// The events of shape: down at time 0, moves every 1/sampleRate seconds, up at the end.
    /// Bad values (non-finite, non-positive rate or duration) are logged and replaced by
    /// the Shape defaults.
    static InputScript Generate(const Shape& shape, float sampleRate = 60.0f);
    /// A random shape within ranges on a screen of screenSize pixels.
    static Shape RandomShape(const Ranges& ranges, glm::ivec2 screenSize);
    /// Generate(RandomShape(ranges, screenSize), sampleRate).
    static InputScript Random(const Ranges& ranges, glm::ivec2 screenSize,
                              float sampleRate = 60.0f);
};

}  // namespace engine::input
