/*
 * Mixes the surface values of two touching colliders and checks material settings before they are
 * used. Mixing first settles on one rule from the two requested and then applies it. Checking runs
 * each number and each rule through a small helper that logs a bad value and returns a usable one.
 */
#include "engine/physics/physics_material.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine::physics {

float CombineMaterialValue(float a, CombineMode modeA, float b, CombineMode modeB) {
    // The enumerators' numeric order is the priority, so reordering CombineMode changes results.
    // With 0.2 asking for AVERAGE and 0.6 asking for MULTIPLY, MULTIPLY wins and gives 0.12.
    const CombineMode mode = static_cast<int>(modeA) >= static_cast<int>(modeB) ? modeA : modeB;
    switch (mode) {
        case CombineMode::MINIMUM:
            return std::min(a, b);
        case CombineMode::MULTIPLY:
            return a * b;
        case CombineMode::MAXIMUM:
            return std::max(a, b);
        case CombineMode::AVERAGE:
        default:
            return 0.5f * (a + b);
    }
}

namespace {

float Sanitized(float value, float fallback, float maximum, const char* name) {
    if (std::isfinite(value) && value >= 0.0f && value <= maximum) {
        return value;
    }
    core::LogWarning(std::string("Physics material ") + name + " " + std::to_string(value) +
                     " is out of range [0, " + std::to_string(maximum) + "]; using " +
                     std::to_string(fallback));
    // Only a finite value that is too large is clamped: bounciness 3 becomes 1, while -1, NaN and
    // infinity take the fallback.
    return std::isfinite(value) && value > maximum ? maximum : fallback;
}

CombineMode SanitizedMode(CombineMode mode, const char* name) {
    const int value = static_cast<int>(mode);
    // This test needs the enumerators to run from 0 without gaps, with MAXIMUM last.
    if (value >= 0 && value <= static_cast<int>(CombineMode::MAXIMUM)) {
        return mode;
    }
    core::LogWarning(std::string("Physics material ") + name + " rule " + std::to_string(value) +
                     " is unknown; using AVERAGE");
    return CombineMode::AVERAGE;
}

}  // namespace

PhysicsMaterial SanitizedMaterial(const PhysicsMaterial& material) {
    // Friction above 10 is Bullet's own clamp; restitution above 1 would add energy.
    PhysicsMaterial result;
    result.dynamicFriction = Sanitized(material.dynamicFriction, PhysicsMaterial{}.dynamicFriction,
                                       10.0f, "dynamicFriction");
    result.staticFriction = Sanitized(material.staticFriction, PhysicsMaterial{}.staticFriction,
                                      10.0f, "staticFriction");
    result.bounciness =
        Sanitized(material.bounciness, PhysicsMaterial{}.bounciness, 1.0f, "bounciness");
    result.frictionCombine = SanitizedMode(material.frictionCombine, "friction");
    result.bounceCombine = SanitizedMode(material.bounceCombine, "bounce");
    return result;
}

}  // namespace engine::physics
