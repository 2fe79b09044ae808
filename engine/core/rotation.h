#pragma once
// Rotations in the game's convention, on GLM's quaternion.
//
// Axes: x right, y up, z forward. Rotations are the ordinary rotation matrices, so a
// positive turn about y carries +z toward +x (seen from above, clockwise), and a
// positive turn about x carries +z toward -y (a nose-down pitch).
//
// Euler angles (x, y, z) in degrees mean: z applied first, then x, then y, i.e.
// q = Ry * Rx * Rz. y is the yaw about the vertical, x the pitch, z the roll. Read
// back, each angle lies in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::core {

/// World axes in the game's convention.
inline constexpr glm::vec3 RIGHT{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 FORWARD{0.0f, 0.0f, 1.0f};

/// The rotation of Euler angles (x, y, z) in degrees: z first, then x, then y.
glm::quat QuatFromEuler(glm::vec3 degrees);
/// Euler angles of q in degrees, each in [0, 360). At the poles (x = 90 or 270) the
/// roll is folded into the yaw and z is 0, so a coin lying flat reports its turn
/// about the vertical as y. q need not be normalised.
glm::vec3 EulerFromQuat(glm::quat q);
/// The yaw of q (Euler y) in [0, 360).
float Yaw(glm::quat q);

/// A turn of degrees about axis (normalised here). A zero axis logs a warning and
/// gives the identity.
glm::quat AngleAxis(float degrees, glm::vec3 axis);
/// The angle in degrees, in [0, 180], of the turn that takes a to b.
float Angle(glm::quat a, glm::quat b);

/// Normalised linear interpolation the short way round, t limited to [0, 1].
glm::quat Nlerp(glm::quat a, glm::quat b, float t);
/// Nlerp for any t: past 1 it keeps going beyond b, used by eased turns that overshoot.
glm::quat NlerpUnclamped(glm::quat a, glm::quat b, float t);
/// Spherical interpolation (constant angular speed) the short way round, t in [0, 1].
glm::quat Slerp(glm::quat a, glm::quat b, float t);
/// Slerp for any t.
glm::quat SlerpUnclamped(glm::quat a, glm::quat b, float t);

/// The rotation whose +z points along forward and whose +y lies as close to up as it
/// can. A zero forward logs a warning and gives the identity; an up along forward
/// falls back to the shortest turn from +z to forward.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = UP);
/// The shortest turn that takes direction from to direction to (lengths ignored). A
/// zero direction logs a warning and gives the identity.
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);
/// from turned toward to by at most maxDegreesDelta, never past to; a negative
/// maxDegreesDelta leaves from as it is.
glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegreesDelta);

/// v rotated by q.
glm::vec3 Rotate(glm::quat q, glm::vec3 v);
/// v turned by degrees about the world vertical (+90 takes +z to +x).
glm::vec3 TurnAboutVertical(glm::vec3 v, float degrees);

}  // namespace engine::core
