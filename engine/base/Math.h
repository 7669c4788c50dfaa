// Vector, quaternion and colour types of the engine, on glm. Rotations use the
// engine's Euler convention: degrees, applied Z first, then X, then Y, so that
// a rotation built from (x, y, z) is Y * X * Z. Forward is +Z, up +Y, right +X.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}
Quaternion FromEuler(const Vector3& degrees);
// Euler degrees of a rotation, each angle in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));

float Lerp(float a, float b, float t);
float Clamp01(float v);
float Repeat(float t, float length);
float MoveTowards(float current, float target, float maxDelta);
bool Approximately(float a, float b);

}  // namespace math
}  // namespace engine
