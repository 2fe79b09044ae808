#pragma once
// Scalar helpers the game's camera, coin and menus call every frame: clamping,
// interpolation, angle arithmetic in degrees, the critically damped spring
// (smooth damp) and the game's rate-based easing toward a target.
//
// Angles are degrees. Results of the angle helpers are not wrapped into [0, 360):
// an eased yaw keeps growing past 360 so that it never jumps, and readers that
// need a range wrap it themselves (Repeat(a, 360)).

#include <glm/glm.hpp>

#include <limits>

namespace engine::core {

/// Stateless float helpers; every function may be called from any thread.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float DEG2RAD = PI / 180.0f;
    static constexpr float RAD2DEG = 180.0f / PI;
    static constexpr float INFINITY_F = std::numeric_limits<float>::infinity();

    /// value limited to [min, max]; min wins when min > max.
    static float Clamp(float value, float min, float max);
    /// value limited to [min, max]; min wins when min > max.
    static int Clamp(int value, int min, int max);
    /// value limited to [0, 1].
    static float Clamp01(float value);

    /// a + (b - a) * t with t limited to [0, 1].
    static float Lerp(float a, float b, float t);
    /// a + (b - a) * t for any t (extrapolates past the ends).
    static float LerpUnclamped(float a, float b, float t);
    /// Where value lies between a and b as a fraction in [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    /// current moved toward target by at most maxDelta, never past it. A negative
    /// maxDelta moves away from target.
    static float MoveTowards(float current, float target, float maxDelta);

    /// t wrapped into [0, length): Repeat(370, 360) = 10, Repeat(-10, 360) = 350.
    /// A length that is not positive is bad input: logs a warning and returns 0.
    static float Repeat(float t, float length);
    /// Shortest signed turn from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target);
    /// Lerp between two angles the short way round; t limited to [0, 1].
    static float LerpAngle(float a, float b, float t);
    /// MoveTowards for angles: turns the short way and lands exactly on target
    /// (as given, not wrapped) once within maxDelta.
    static float MoveTowardsAngle(float current, float target, float maxDelta);

    /// Critically damped spring toward target that reaches it in about smoothTime
    /// seconds, never overshooting it. velocity is the caller's state, kept between
    /// calls; maxSpeed limits the speed. smoothTime is raised to 0.0001. A deltaTime
    /// that is not positive leaves current and velocity unchanged.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = INFINITY_F);
    /// SmoothDamp on each axis together: maxSpeed limits the length of the step and
    /// the overshoot test is along the line to target.
    static glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity,
                                float smoothTime, float deltaTime, float maxSpeed = INFINITY_F);
    /// SmoothDamp toward the nearest equivalent of target (the short way round).
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float deltaTime, float maxSpeed = INFINITY_F);

    /// The game's easing toward a target: x + (y - x) * clamp(rate * deltaTime, 0, 1).
    /// Frame-rate dependent on purpose: the game's feel was tuned with it.
    static float Ease(float x, float y, float rate, float deltaTime);
    /// Ease on each axis.
    static glm::vec3 Ease(glm::vec3 x, glm::vec3 y, float rate, float deltaTime);
    /// Ease for angles along the shorter way round (350 toward 10 passes 0, not 180).
    static float EaseAngle(float a, float b, float rate, float deltaTime);

    /// True when |a - b| is within a tolerance scaled to their magnitude.
    static bool Approximately(float a, float b);
};

}  // namespace engine::core
