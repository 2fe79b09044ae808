#pragma once
// What graphics level detection announces to the layers above it (analytics, menus,
// onboarding). Subscribers connect in their Awake and keep the Connection as a member.

#include "engine/core/signal.h"

namespace game::graphics {

/// Everything graphics detection announces. One set for the process; main thread only.
struct GraphicsEventSet {
    /// The first run's detection settled a level at that average frame rate.
    engine::core::Signal<float> detectionComplete;
    /// A flip ran below the lower frame rate (not a first flip): offer a lower level.
    engine::core::Signal<float> lowFrameRate;
    /// The opening is over and the fade starts: onboarding may begin.
    engine::core::Signal<> openingEnded;
    /// The fade has finished: the coin is ready.
    engine::core::Signal<> fadeInFinished;
};

/// The process's graphics events.
GraphicsEventSet& GraphicsEvents();

}  // namespace game::graphics
