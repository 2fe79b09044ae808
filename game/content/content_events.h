#pragma once
// What the catalogues announce to the layers above them (menus, analytics). Subscribers
// connect in their Awake and keep the Connection as a member.

#include <string>

#include "engine/core/signal.h"

namespace game::content {

/// Everything the catalogues announce. One set for the process; main thread only.
struct ContentEventSet {
    /// A coin body is loading in the foreground (true) or has arrived (false): the
    /// interface blocks touches meanwhile.
    engine::core::Signal<bool> coinLoading;
    /// A coin became current: its catalogue index and identifier.
    engine::core::Signal<int, std::string> coinChanged;
    /// An environment became current: its name.
    engine::core::Signal<std::string> environmentChanged;
    /// A floor became current: its name.
    engine::core::Signal<std::string> floorChanged;
};

/// The process's catalogue events.
ContentEventSet& ContentEvents();

}  // namespace game::content
