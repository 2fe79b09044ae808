#pragma once
// How a force or torque given to a Rigidbody is applied.

namespace engine::physics {

/// FORCE and ACCELERATION act over the next step (ACCELERATION ignores the mass);
/// IMPULSE and VELOCITY_CHANGE act at once (VELOCITY_CHANGE ignores the mass).
enum class ForceMode { FORCE = 0, IMPULSE = 1, VELOCITY_CHANGE = 2, ACCELERATION = 3 };

}  // namespace engine::physics
