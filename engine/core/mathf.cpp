/*
 * Computes clamps, interpolation, wrapped angles and spring or rate-based easing from the
 * arguments alone; the spring's velocity lives with the caller. The angle functions share one
 * path: Repeat wraps the difference, DeltaAngle makes it a signed short turn, and the turn is
 * added to the starting angle. The result therefore stays continuous with the start and may leave
 * [0, 360).
 */
#include "engine/core/mathf.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine::core {

float Mathf::Clamp(float value, float min, float max) {
    // NaN fails both comparisons and is returned unchanged.
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Mathf::Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b)
        return 0.0f;
    // Also works when a > b: InverseLerp(10, 0, 7.5) is -2.5 / -10 = 0.25.
    return Clamp01((value - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + std::copysign(maxDelta, target - current);
}

float Mathf::Repeat(float t, float length) {
    // The negated test also refuses a NaN length, which a plain length <= 0 would let through.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        LogWarning("Mathf.Repeat: length " + std::to_string(length) + " is not positive, using 0");
        return 0.0f;
    }
    // floor rounds downward, so negative t wraps upward: for t = -10 and length 360 it gives -1,
    // and -10 + 360 = 350.
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length (Repeat(-1e-6, 360) = 360 in floats);
    // the result must stay below it so callers can index or compare ranges safely.
    if (r >= length)
        r -= length;
    if (r < 0.0f)
        r = 0.0f;
    return r;
}

float Mathf::DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive.
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    // From 350 toward 10, d is 20: a maxDelta of 30 returns 10 as given, while a maxDelta of 5
    // gives 355.
    if (-maxDelta < d && d < maxDelta)
        return target;
    return MoveTowards(current, current + d, maxDelta);
}

// The widely used game-engine form of a critically damped spring (Game Programming
// Gems 4, "Critically Damped Ease-In/Ease-Out Smoothing"): exp(-x) is replaced by
// 1 / (1 + x + 0.48x² + 0.235x³). The camera's feel was tuned against exactly this
// approximation, so it is kept rather than the exact exponential.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
    // A zero step would divide by zero in the overshoot branch; nothing moves anyway.
    if (!(deltaTime > 0.0f))
        return current;
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to the goal is what limits the speed. With the default infinite
    // maxSpeed this changes nothing.
    const float change = Clamp(current - target, -maxChange, maxChange);
    // The spring aims at this nearer goal; originalTarget keeps the real one for the overshoot
    // test.
    target = current - change;
    // From 0 toward 10 at rest, with smoothTime 1 and deltaTime 0.5: omega is 2, k about 0.368,
    // change -10 and temp -10, so velocity becomes about 7.37 and output about 2.63.
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float output = target + (change + temp) * k;
    // True when output has passed the goal from either side, and also when current starts on the
    // goal and output does not rise above it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // output now equals originalTarget, so this zeroes velocity and the next call starts at
        // rest.
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

glm::vec3 Mathf::SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f))
        return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 originalTarget = target;
    glm::vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float lengthSq = glm::dot(change, change);
    // Scales the whole vector rather than each axis, so the direction to the goal is kept.
    if (lengthSq > maxChange * maxChange)
        change *= maxChange / std::sqrt(lengthSq);
    target = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    glm::vec3 output = target + (change + temp) * k;
    // Passed the goal along the line from where we started: stop on it.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                             float deltaTime, float maxSpeed) {
    // Restates target next to current: from 350, a target of 10 becomes 370, and the result can
    // pass 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float Mathf::Ease(float x, float y, float rate, float deltaTime) {
    // With rate 5, a deltaTime of 0.1 covers half the gap; from 0.2 up the clamp makes it the
    // whole gap.
    return x + (y - x) * Clamp01(rate * deltaTime);
}

glm::vec3 Mathf::Ease(glm::vec3 x, glm::vec3 y, float rate, float deltaTime) {
    return x + (y - x) * Clamp01(rate * deltaTime);
}

float Mathf::EaseAngle(float a, float b, float rate, float deltaTime) {
    return a + DeltaAngle(a, b) * Clamp01(rate * deltaTime);
}

bool Mathf::Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // Near 1000 the tolerance is about 0.001. The tiny floor lets two zeros match, since the
    // comparison is strict.
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::min() * 8.0f);
}

}  // namespace engine::core
