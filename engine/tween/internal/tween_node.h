#pragma once
// The state of one tween or sequence, private to the tween module.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::tween::detail {

struct TweenNode {
    std::uint32_t id = 0;
    std::uint32_t generation = 0;
    bool isSequence = false;

    // Settings.
    double duration = 0.0;
    double delay = 0.0;
    int loops = 1;
    LoopType loopType = LoopType::RESTART;
    TimeMode timeMode = TimeMode::GAME;
    Easing easing;
    bool hasTarget = false;
    scene::Ref<scene::Object> targetObject;
    scene::Ref<scene::Component> targetComponent;

    // What it animates: capture reads the start value when the first pass starts; apply
    // writes the value at an eased progress.
    std::function<void()> capture;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    std::function<void()> onStepComplete;
    std::function<void()> onKill;

    // A sequence's timeline: tweens (child) and callbacks at times, kept sorted by time.
    struct Entry {
        double at = 0.0;
        TweenNode* child = nullptr;
        std::function<void()> callback;
    };
    std::vector<Entry> entries;
    // Where Join puts its tween: the start of the last appended one.
    double lastAppendAt = 0.0;
    // The timeline position last rendered; negative at the start of a fresh pass.
    double sequencePosition = -1.0;

    // Progress.
    double elapsed = 0.0;
    int pass = 0;
    bool captured = false;
    bool started = false;
    bool completed = false;
    bool paused = false;
    bool killed = false;
    bool nested = false;
};

}  // namespace engine::tween::detail
