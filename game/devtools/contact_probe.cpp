#include "game/devtools/contact_probe.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/collision.h"

namespace game::devtools {

void ContactProbe::Add(const engine::scene::Collision& collision) {
    const float now = engine::core::Time::fixedTime();
    if (!contacts.empty() && contacts.front().fixedTime != now)
        contacts.clear();
    contacts.push_back({collision.point, collision.normal, collision.impulse, now});
}

bool ContactProbe::Touching() const {
    // Half a step of margin: fixedTime is a float sum of steps.
    const float step = engine::core::Time::fixedDeltaTime();
    return !contacts.empty() &&
           std::abs(contacts.front().fixedTime - engine::core::Time::fixedTime()) < step * 0.5f;
}

}  // namespace game::devtools
