#pragma once
// Surface properties of a collider and the rule that mixes two of them when they meet.

namespace engine::physics {

/// How two colliders' friction or bounciness values are mixed. When the two colliders
/// ask for different rules, the one later in this list wins (AVERAGE < MINIMUM <
/// MULTIPLY < MAXIMUM), as common engines do.
enum class CombineMode { AVERAGE = 0, MINIMUM = 1, MULTIPLY = 2, MAXIMUM = 3 };

/// Friction and bounciness of a surface. Bullet has one friction coefficient per contact,
/// so the simulation uses dynamicFriction; staticFriction is kept for data that sets both.
struct PhysicsMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    /// Coefficient of restitution in [0, 1]: the share of the normal speed kept on a bounce.
    float bounciness = 0.0f;
    CombineMode frictionCombine = CombineMode::AVERAGE;
    CombineMode bounceCombine = CombineMode::AVERAGE;
};

/// Mixes a (asking for rule modeA) with b (asking for modeB) under the higher-priority rule.
float CombineMaterialValue(float a, CombineMode modeA, float b, CombineMode modeB);

/// A copy of material with negative or non-finite values replaced by defaults (logged).
PhysicsMaterial SanitizedMaterial(const PhysicsMaterial& material);

}  // namespace engine::physics
