// A transform's pose in world space as the physics world reads it, and the
// conversions between the engine's maths types and Bullet's. Shared by the
// parts of the physics world; nothing outside engine/physics needs it.
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include <bit>
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/core/Transform.h"

namespace engine {

struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;

    // A transform without a parent gives its own values, read in place: a
    // caller that keeps the pose in registers then never writes a copy of
    // it to memory, as the walk up the parents below does.
    static WorldPose Of(const Transform& t) {
        if (!t.GetParent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
        return OfChild(t);
    }

private:
    static WorldPose OfChild(const Transform& t) {
        WorldPose pose{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
        for (const Transform* p = t.GetParent(); p; p = p->GetParent()) {
            pose.position =
                p->LocalPosition() + p->LocalRotation() * (p->LocalScale() * pose.position);
            pose.rotation = p->LocalRotation() * pose.rotation;
            pose.scale = p->LocalScale() * pose.scale;
        }
        return pose;
    }
};

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Poses are compared bit for bit: a value the game wrote again unchanged is
// no move, and any real write is one.
inline bool SameBits(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool SameBits(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Bit for bit, one float's word at a time: the pose was just written float
// by float, and a wider read across two of those writes would wait for them
// to reach the cache.
inline bool SameWords(const Vector3& a, const Vector3& b) {
    return ((std::bit_cast<uint32_t>(a.x) ^ std::bit_cast<uint32_t>(b.x)) |
            (std::bit_cast<uint32_t>(a.y) ^ std::bit_cast<uint32_t>(b.y)) |
            (std::bit_cast<uint32_t>(a.z) ^ std::bit_cast<uint32_t>(b.z))) == 0;
}
inline bool SameWords(const Quaternion& a, const Quaternion& b) {
    return ((std::bit_cast<uint32_t>(a.x) ^ std::bit_cast<uint32_t>(b.x)) |
            (std::bit_cast<uint32_t>(a.y) ^ std::bit_cast<uint32_t>(b.y)) |
            (std::bit_cast<uint32_t>(a.z) ^ std::bit_cast<uint32_t>(b.z)) |
            (std::bit_cast<uint32_t>(a.w) ^ std::bit_cast<uint32_t>(b.w))) == 0;
}

}  // namespace engine
