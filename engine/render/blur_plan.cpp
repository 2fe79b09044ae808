#include "engine/render/blur_plan.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>

#include "engine/core/log.h"

namespace engine::render {

namespace {

// Beyond this the work texture is a single pixel for any screen, so larger values add nothing.
constexpr int MAX_DOWNSAMPLE = 12;
// Bounded so a mistyped value in the developer tools cannot stall a frame.
constexpr int MAX_ITERATIONS = 32;

}  // namespace

BlurPlan BlurPlan::Make(const BlurSettings& settings, glm::ivec2 sourceSize) {
    BlurPlan plan;
    int iterations = settings.blurIterations;
    if (iterations < 0 || iterations > MAX_ITERATIONS) {
        core::LogWarning("Blur: " + std::to_string(iterations) + " iterations out of range");
        iterations = std::clamp(iterations, 0, MAX_ITERATIONS);
    }
    int downsample = settings.downsample;
    if (downsample < 0 || downsample > MAX_DOWNSAMPLE) {
        core::LogWarning("Blur: downsample " + std::to_string(downsample) + " out of range");
        downsample = std::clamp(downsample, 0, MAX_DOWNSAMPLE);
    }
    float size = std::isfinite(settings.blurSize) ? settings.blurSize : 0.0f;
    plan.workSize =
        glm::max(glm::ivec2(sourceSize.x >> downsample, sourceSize.y >> downsample), glm::ivec2(1));
    if (iterations == 0) {
        plan.copyOnly = true;
        return plan;
    }
    plan.copyOnly = false;
    float offset = size / float(1 << downsample);
    plan.passes.reserve(std::size_t(1 + 2 * iterations));
    plan.passes.push_back({0, offset});
    for (int i = 0; i < iterations; ++i) {
        float parameter = offset + float(i);
        plan.passes.push_back({1, parameter});
        plan.passes.push_back({2, parameter});
    }
    return plan;
}

}  // namespace engine::render
