#pragma once
// A clip: curves keyed over time, one per property path ("hand/position.y", "opacity"),
// and named events at times. The clip knows nothing of what its paths name: an Animator
// writes each value through the binding its owner registered for that path.

#include <string>
#include <vector>

#include "engine/core/curve.h"

namespace engine::anim {

/// One animated property of a clip.
struct PropertyCurve {
    std::string path;
    core::Curve curve;
};

/// A named moment of a clip; an Animator reports it once each time its time passes.
struct ClipEvent {
    float time = 0.0f;
    std::string name;
};

/// Keyed curves and events over length seconds. Plain data; copy freely.
struct AnimationClip {
    std::string name;
    /// Seconds of one pass; at least the last key's time when loaded from data.
    float length = 0.0f;
    /// Whether it starts over at its end (else it holds its last values).
    bool loop = false;
    std::vector<PropertyCurve> curves;
    /// Sorted by time.
    std::vector<ClipEvent> events;
};

}  // namespace engine::anim
