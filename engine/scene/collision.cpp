#include "engine/scene/collision.h"

#include "engine/scene/call_guard.h"
#include "engine/scene/object.h"

namespace engine::scene {
namespace {

template <class F>
void Deliver(Object& target, const char* what, F&& call) {
    if (target.isDestroyed() || !target.activeInHierarchy())
        return;
    // Index loop: a handler may add components, which then get the next contact.
    const auto& components = target.allComponents();
    std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.isDestroyed())
            continue;
        detail::GuardedCall(c, what, [&] { call(c); });
    }
}

}  // namespace

void DispatchCollisionEnter(Object& target, const Collision& collision) {
    Deliver(target, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(collision); });
}

void DispatchCollisionStay(Object& target, const Collision& collision) {
    Deliver(target, "OnCollisionStay", [&](Component& c) { c.OnCollisionStay(collision); });
}

void DispatchCollisionExit(Object& target, const Collision& collision) {
    Deliver(target, "OnCollisionExit", [&](Component& c) { c.OnCollisionExit(collision); });
}

}  // namespace engine::scene
