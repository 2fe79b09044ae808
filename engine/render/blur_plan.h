#pragma once
// The passes the blur runs, worked out without a GPU so the offsets can be tested: pass 0
// copies the source into a texture reduced by 2^downsample, then each iteration blurs in one
// direction (pass 1) and the other (pass 2), each reading its offset from "_Parameter".

#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/blur_settings.h"

namespace engine::render {

/// One draw of the blur shader.
struct BlurPass {
    /// 0: reduce, 1: blur vertically, 2: blur horizontally.
    int pass = 0;
    /// The value of "_Parameter" for this draw: the sampling offset in texels.
    float parameter = 0.0f;
};

struct BlurPlan {
    /// True when the source is copied to the destination unchanged (no iterations).
    bool copyOnly = true;
    /// Size of every temporary texture: the source size shifted right by downsample.
    glm::ivec2 workSize{0, 0};
    /// The draws in order: pass 0 once, then passes 1 and 2 per iteration.
    std::vector<BlurPass> passes;

    /// The plan for a source of sourceSize pixels. A negative downsample or iteration count
    /// counts as 0 (with a log line), and the work size is at least 1x1.
    static BlurPlan Make(const BlurSettings& settings, glm::ivec2 sourceSize);
};

}  // namespace engine::render
