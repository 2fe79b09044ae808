#pragma once
// A reference to an object or component that turns null when its target is destroyed,
// for anything kept across frames. It holds a slot id and a revision; each new object or
// component gets a revision never used before, so a reused slot is not mistaken for the
// old target (also across worlds).

#include <cstdint>
#include <type_traits>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine::scene {

/// A handle to an Object or a Component type that reads nullptr once the target is gone.
template <class T>
class Ref {
    static_assert(std::is_base_of_v<Object, T> || std::is_base_of_v<Component, T>,
                  "Ref<T>: T must be Object or a Component type");

  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Refers to target (nullptr gives an empty Ref).
    Ref(T* target) {
        if (target) {
            id = target->slot;
            revision = target->revision;
        }
    }

    /// The target, or nullptr if it was destroyed (or its world is gone).
    T* Get() const {
        if (revision == 0)
            return nullptr;
        World* world = World::Current();
        if (!world)
            return nullptr;
        void* found = world->Lookup(id, revision);
        if (!found)
            return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(static_cast<Object*>(found));
        } else {
            return static_cast<T*>(static_cast<Component*>(found));
        }
    }
    /// Get(); check it (or the Ref) before use.
    T* operator->() const { return Get(); }
    /// True while the target exists.
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) {
        return a.id == b.id && a.revision == b.revision;
    }

    std::uint32_t id = 0;
    std::uint32_t revision = 0;
};

}  // namespace engine::scene
