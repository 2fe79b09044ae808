#pragma once
// Internal to engine/scene: runs one lifecycle call so that an exception from game code
// becomes a log line and never leaves the frame loop.

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/component.h"

namespace engine::scene::detail {

template <class F>
void GuardedCall(Component& component, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        core::LogError(component.TypeName() + "." + what + " threw on '" +
                       component.gameObject().name() + "': " + e.what());
    } catch (...) {
        core::LogError(component.TypeName() + "." + what + " threw on '" +
                       component.gameObject().name() + "': unknown exception");
    }
}

}  // namespace engine::scene::detail
