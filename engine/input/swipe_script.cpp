#include "engine/input/swipe_script.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine::input {
namespace {

// Position along a reach of a hand as a fraction of the distance, for a fraction of the
// time: the minimum-jerk profile, slow at both ends with its peak speed in the middle.
float MinimumJerk(float t) {
    return t * t * t * (10.0f + t * (-15.0f + t * 6.0f));
}

bool ShapeIsValid(const SwipeScript::Shape& s) {
    float values[] = {s.start.x,    s.start.y,   s.length,    s.angle, s.duration,
                      s.holdBefore, s.holdAfter, s.curvature, s.jitter};
    for (float v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return s.duration > 0.0f && s.length >= 0.0f && s.holdBefore >= 0.0f && s.holdAfter >= 0.0f &&
           s.jitter >= 0.0f;
}

InputEvent TouchAt(InputEventType type, double time, glm::vec2 position) {
    InputEvent e;
    e.type = type;
    e.time = time;
    e.position = position;
    return e;
}

}  // namespace

InputScript SwipeScript::Generate(const Shape& requested, float sampleRate) {
    Shape shape = requested;
    if (!ShapeIsValid(shape)) {
        core::LogWarning("Swipe script: invalid shape (length " + std::to_string(shape.length) +
                         ", duration " + std::to_string(shape.duration) +
                         "); using the default swipe");
        shape = Shape{};
    }
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0f) {
        core::LogWarning("Swipe script: sample rate " + std::to_string(sampleRate) +
                         " is invalid; using 60");
        sampleRate = 60.0f;
    }
    const double step = 1.0 / sampleRate;
    // Every event sits on the sample grid, so at the matching frame rate each one lands in
    // its own frame.
    const int holdSamples = static_cast<int>(std::lround(shape.holdBefore * sampleRate));
    const int sweepSamples =
        std::max(1, static_cast<int>(std::lround(shape.duration * sampleRate)));
    const int liftSamples =
        std::max(1, static_cast<int>(std::lround(shape.holdAfter * sampleRate)));

    const float radians = glm::radians(shape.angle);
    const glm::vec2 along(std::cos(radians), std::sin(radians));
    const glm::vec2 right(along.y, -along.x);

    InputScript script;
    script.events.push_back(TouchAt(InputEventType::TOUCH_DOWN, 0.0, shape.start));
    glm::vec2 last = shape.start;
    for (int k = 1; k <= sweepSamples; ++k) {
        float progress = MinimumJerk(static_cast<float>(k) / static_cast<float>(sweepSamples));
        glm::vec2 p =
            shape.start + along * (shape.length * progress) +
            right * (shape.curvature * shape.length * 4.0f * progress * (1.0f - progress));
        if (shape.jitter > 0.0f) {
            p.x += core::Random::Range(-shape.jitter, shape.jitter);
            p.y += core::Random::Range(-shape.jitter, shape.jitter);
        }
        last = p;
        script.events.push_back(TouchAt(InputEventType::TOUCH_MOVE, (holdSamples + k) * step, p));
    }
    script.events.push_back(
        TouchAt(InputEventType::TOUCH_UP, (holdSamples + sweepSamples + liftSamples) * step, last));
    return script;
}

SwipeScript::Shape SwipeScript::RandomShape(const Ranges& r, glm::ivec2 screenSize) {
    const glm::vec2 screen(std::max(1, screenSize.x), std::max(1, screenSize.y));
    const float scale = screen.y / (r.referenceHeight > 0.0f ? r.referenceHeight : 1920.0f);
    // The draws come in a fixed order so a seed gives the same swipe in every build.
    const float strength = core::Random::Range(r.minStrength, r.maxStrength);
    const float lengthNoise = core::Random::Range(-r.lengthSpread, r.lengthSpread);
    const float durationNoise = core::Random::Range(-r.durationSpread, r.durationSpread);
    // The mean of two uniform draws: most swipes lean a little, few lean far.
    const float lean =
        r.maxLean * 0.5f * (core::Random::Range(-1.0f, 1.0f) + core::Random::Range(-1.0f, 1.0f));
    const float startX = core::Random::Range(r.minStartX, r.maxStartX);
    const float startY = core::Random::Range(r.minStartY, r.maxStartY);
    const float holdBefore = core::Random::Range(r.minHoldBefore, r.maxHoldBefore);
    const float holdAfter = core::Random::Range(r.minHoldAfter, r.maxHoldAfter);
    const float curvature = core::Random::Range(-r.maxCurvature, r.maxCurvature);

    Shape shape;
    shape.length =
        glm::mix(r.gentleLength, r.strongLength, strength) * scale * (1.0f + lengthNoise);
    shape.duration = std::max(
        0.02f, glm::mix(r.gentleDuration, r.strongDuration, strength) * (1.0f + durationNoise));
    shape.angle = 90.0f + lean;
    shape.start = glm::vec2(startX * screen.x, startY * screen.y);
    shape.holdBefore = std::max(0.0f, holdBefore);
    shape.holdAfter = std::max(0.0f, holdAfter);
    shape.curvature = curvature;
    shape.jitter = std::max(0.0f, r.jitter * scale);
    return shape;
}

InputScript SwipeScript::Random(const Ranges& ranges, glm::ivec2 screenSize, float sampleRate) {
    return Generate(RandomShape(ranges, screenSize), sampleRate);
}

}  // namespace engine::input
