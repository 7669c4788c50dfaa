#include "engine/base/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

namespace {
// Sine and cosine of half the angle, as an angle-axis rotation takes them. An
// angle of exactly zero (most Euler triples hold one or two) skips the library
// call with the values it would give: sin(+-0) = +-0, cos(+-0) = 1.
inline void HalfSinCos(float degrees, float& s, float& c) {
    const float half = degrees * kDeg2Rad * 0.5f;
    if (half == 0) {
        s = half;
        c = 1;
        return;
    }
    s = std::sin(half);
    c = std::cos(half);
}
}  // namespace

Quaternion FromEuler(const Vector3& d) {
    // Y * X * Z of the three axis rotations, each built as AngleAxis builds it
    // (the unit axis times the half-angle sine, so the zero parts keep the
    // sine's sign), multiplied in the same order: the same bits as composing
    // AngleAxis calls.
    float sy, cy, sx, cx, sz, cz;
    HalfSinCos(d.y, sy, cy);
    HalfSinCos(d.x, sx, cx);
    HalfSinCos(d.z, sz, cz);
    const Quaternion qy(cy, 0.0f * sy, sy, 0.0f * sy);
    const Quaternion qx(cx, sx, 0.0f * sx, 0.0f * sx);
    const Quaternion qz(cz, 0.0f * sz, 0.0f * sz, sz);
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 359.9995f) r = 0;
    return r;
}

Vector3 ToEuler(const Quaternion& q) {
    // Decompose R = Ry * Rx * Rz. With m = rotation matrix (column-major glm),
    // m[2][1] = -sin(x); the other angles follow from the remaining entries.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the Z angle into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length(forward) < 1e-6f) return Identity();
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f)
        r = glm::cross(Vector3(0, 0, 1) == f ? Vector3(0, 1, 0) : Vector3(0, 0, 1), f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Repeat(float t, float length) {
    return t - std::floor(t / length) * length;
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
bool Approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

}  // namespace engine::math
