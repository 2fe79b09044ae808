#include "engine/core/rotation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/mathf.h"

namespace engine::core {
namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;

// Below this cos(pitch) the yaw and roll axes coincide to within float precision of
// a quaternion, so splitting the turn between them is noise; the whole turn goes to
// the yaw. 1e-6 is about 0.00006 degrees from the pole, where folding the roll into
// the yaw moves the rotation by no more than that.
constexpr double POLE_COS = 1e-6;

float WrapDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0)
        r += 360.0;
    float f = static_cast<float>(r);
    // -1e-9 wraps to 359.999999999, which rounds to 360 as a float.
    if (f >= 360.0f)
        f = 0.0f;
    return f;
}

glm::quat Normalised(glm::quat q) {
    const float len = glm::length(q);
    if (!(len > 0.0f) || !std::isfinite(len))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / len;
}

}  // namespace

glm::quat QuatFromEuler(glm::vec3 degrees) {
    // Half angles in double so that 90 and 180 land on exact quaternions.
    const double hx = degrees.x * DEG * 0.5, hy = degrees.y * DEG * 0.5, hz = degrees.z * DEG * 0.5;
    const double cx = std::cos(hx), sx = std::sin(hx);
    const double cy = std::cos(hy), sy = std::sin(hy);
    const double cz = std::cos(hz), sz = std::sin(hz);
    // qy * qx * qz expanded.
    const double w = cy * cx * cz + sy * sx * sz;
    const double x = cy * sx * cz + sy * cx * sz;
    const double y = sy * cx * cz - cy * sx * sz;
    const double z = cy * cx * sz - sy * sx * cz;
    return glm::quat(static_cast<float>(w), static_cast<float>(x), static_cast<float>(y),
                     static_cast<float>(z));
}

glm::vec3 EulerFromQuat(glm::quat q) {
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double len = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(len > 0.0) || !std::isfinite(len))
        return glm::vec3(0.0f);
    w /= len, x /= len, y /= len, z /= len;

    // The rotation matrix entries this needs, row-major (m[row][col] acts on column vectors).
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m21 = 2.0 * (y * z + w * x);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    // For Ry*Rx*Rz: m12 = -sin x, (m02, m22) = cos x * (sin y, cos y).
    const double cosX = std::sqrt(m02 * m02 + m22 * m22);
    // atan2 rather than asin keeps full precision near the poles.
    const double ex = std::atan2(-m12, cosX);
    double ey, ez;
    if (cosX < POLE_COS) {
        // With z = 0 the first column is (cos y, 0, -sin y) at either pole.
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    } else {
        ey = std::atan2(m02, m22);
        // Undo the yaw: the first row of Ry^-1 * R is (cos z, -sin z, 0). Taking z from
        // it (not from the small m10, m11) keeps z accurate close to the poles.
        const double c = std::cos(ey), s = std::sin(ey);
        ez = std::atan2(s * m21 - c * m01, c * m00 - s * m20);
    }
    return glm::vec3(WrapDegrees(ex / DEG), WrapDegrees(ey / DEG), WrapDegrees(ez / DEG));
}

float Yaw(glm::quat q) {
    return EulerFromQuat(q).y;
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    const float len = glm::length(axis);
    if (!(len > 0.0f) || !std::isfinite(len)) {
        LogWarning("AngleAxis: the axis is zero or not finite, using no rotation");
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const double half = degrees * DEG * 0.5;
    const glm::vec3 n = axis / len;
    const float s = static_cast<float>(std::sin(half));
    return glm::quat(static_cast<float>(std::cos(half)), n.x * s, n.y * s, n.z * s);
}

float Angle(glm::quat a, glm::quat b) {
    const glm::quat d = glm::conjugate(Normalised(a)) * Normalised(b);
    // 2 atan2(|v|, |w|) instead of 2 acos(|dot|): acos loses all precision for small
    // angles, where the turn-to-side and rest checks compare.
    const double v = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(double(d.w))) / DEG);
}

glm::quat NlerpUnclamped(glm::quat a, glm::quat b, float t) {
    // q and -q are the same rotation; pick the one on a's side for the short way.
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    const glm::quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                      a.z + (b.z - a.z) * t);
    return Normalised(r);
}

glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
    return NlerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::quat SlerpUnclamped(glm::quat a, glm::quat b, float t) {
    a = Normalised(a);
    b = Normalised(b);
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        b = -b;
        cosTheta = -cosTheta;
    }
    // Nearly the same rotation: sin(theta) is too small to divide by.
    if (cosTheta > 0.9995f)
        return NlerpUnclamped(a, b, t);
    const double theta = std::acos(std::min(1.0, double(cosTheta)));
    const double sinTheta = std::sin(theta);
    const float wa = static_cast<float>(std::sin((1.0 - t) * theta) / sinTheta);
    const float wb = static_cast<float>(std::sin(t * theta) / sinTheta);
    return Normalised(a * wa + b * wb);
}

glm::quat Slerp(glm::quat a, glm::quat b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    const float fLen = glm::length(forward);
    if (!(fLen > 0.0f) || !std::isfinite(fLen)) {
        LogWarning("LookRotation: the forward vector is zero or not finite, using no rotation");
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const glm::vec3 f = forward / fLen;
    glm::vec3 right = glm::cross(up, f);
    const float rLen = glm::length(right);
    if (!(rLen > 1e-6f) || !std::isfinite(rLen)) {
        // Looking straight along up: any roll is as good, so take the shortest turn.
        return FromToRotation(FORWARD, f);
    }
    right /= rLen;
    const glm::vec3 trueUp = glm::cross(f, right);
    // Columns are where the local axes go: x to right, y to trueUp, z to forward.
    return Normalised(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
    const float fromLen = glm::length(from), toLen = glm::length(to);
    if (!(fromLen > 0.0f) || !(toLen > 0.0f) || !std::isfinite(fromLen) || !std::isfinite(toLen)) {
        LogWarning("FromToRotation: a direction is zero or not finite, using no rotation");
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const glm::vec3 a = from / fromLen, b = to / toLen;
    const float d = glm::dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: the axis is any perpendicular; prefer the vertical so a
        // half turn of +z is a yaw, not a roll over the top.
        glm::vec3 axis = glm::cross(UP, a);
        if (glm::length(axis) < 1e-6f)
            axis = glm::cross(RIGHT, a);
        return AngleAxis(180.0f, axis);
    }
    // Half-way quaternion: (1 + d, a x b) normalised is the turn by acos(d) about a x b.
    const glm::vec3 c = glm::cross(a, b);
    return Normalised(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle <= 0.0f || angle <= maxDegreesDelta)
        return Normalised(to);
    return SlerpUnclamped(from, to, std::max(0.0f, maxDegreesDelta) / angle);
}

glm::vec3 Rotate(glm::quat q, glm::vec3 v) {
    return q * v;
}

glm::vec3 TurnAboutVertical(glm::vec3 v, float degrees) {
    const double a = degrees * DEG;
    const double c = std::cos(a), s = std::sin(a);
    return glm::vec3(static_cast<float>(c * v.x + s * v.z), v.y,
                     static_cast<float>(-s * v.x + c * v.z));
}

}  // namespace engine::core
