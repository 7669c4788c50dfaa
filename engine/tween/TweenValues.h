// The value maths of every tween kind: easing a record's start and end into
// the value at a point of its loop, punch and jump shapes, rotations that take
// the short way, and the rebase of incremental loops. The tween pool
// (TweenManager) owns the records and their lifetimes and calls these on its
// hot path, so they are inline.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenRecord.h"

namespace engine::tweenvalues {

constexpr float kPi = 3.14159265358979f;

inline Vector3 Mix(const Vector3& a, const Vector3& b, float p) {
    return a * (1.0f - p) + b * p;
}
inline float Mix(float a, float b, float p) {
    return a * (1.0f - p) + b * p;
}

// An angle difference folded into (-180, 180].
inline float WrapDelta(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

inline float WrapAngle(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// The punch's swing at progress p: `lobes` half-waves that shrink linearly,
// the first toward the punch, the following ones alternately back past the
// rest value (scaled by elasticity) and toward the punch again. It is 0 at
// both ends, so a punch always comes back to where it started.
inline float PunchWave(float p, int lobes, float elasticity) {
    if (p <= 0.0f || p >= 1.0f) return 0.0f;
    const float x = p * static_cast<float>(lobes);
    const int lobe = std::min(static_cast<int>(x), lobes - 1);
    const float within = x - static_cast<float>(lobe);
    const float amplitude = static_cast<float>(lobes - lobe) / static_cast<float>(lobes);
    const float side = (lobe & 1) ? -elasticity : 1.0f;
    return amplitude * side * std::sin(kPi * within);
}

// Height share of the hops at linear progress p: one parabola per jump, 1 at
// the top of each and 0 between them and at the end.
inline float JumpArc(float p, int jumps) {
    if (p <= 0.0f || p >= 1.0f) return 0.0f;
    const float x = p * static_cast<float>(jumps);
    const float u = x - std::floor(x);
    return 4.0f * u * (1.0f - u);
}

// Start angles for a rotation toward `target` that take the short way: of the
// two Euler triples of the current rotation, the one nearer the target.
inline Vector3 NearestStartEuler(const Quaternion& current, const Vector3& target) {
    const Vector3 a = math::ToEuler(current);
    const Vector3 b(180.0f - a.x, a.y + 180.0f, a.z + 180.0f);
    auto distance = [&](const Vector3& e) {
        return std::fabs(WrapDelta(target.x - e.x)) + std::fabs(WrapDelta(target.y - e.y)) +
               std::fabs(WrapDelta(target.z - e.z));
    };
    return distance(b) + 1e-3f < distance(a) ? b : a;
}

// Writes the value at linear progress `linear` (0..1 within the loop, already
// turned around for the backward half of a yoyo). Punches and jumps read
// their shape from the extra record.
inline void Apply(TweenRecord& r, const TweenExtra& x, float linear) {
    const float p = ApplyEase(r.ease, linear);
    switch (r.kind) {
        case TweenKind::Float:
            if (r.f.setter) r.f.setter(Mix(r.f.from, r.f.to, p));
            return;
        case TweenKind::Position:
            r.v.transform->SetPosition(Mix(r.v.start, r.v.end, p));
            return;
        case TweenKind::LocalPosition:
            r.v.transform->SetLocalPosition(Mix(r.v.start, r.v.end, p));
            return;
        case TweenKind::PositionAxis: {
            // Only this axis is written; the others stay live, so tweens of
            // different axes of one transform run side by side.
            Vector3 value = r.v.transform->Position();
            value[r.axis] = Mix(r.v.start.x, r.v.end.x, p);
            r.v.transform->SetPosition(value);
            return;
        }
        case TweenKind::LocalPositionAxis: {
            Vector3 value = r.v.transform->LocalPosition();
            value[r.axis] = Mix(r.v.start.x, r.v.end.x, p);
            r.v.transform->SetLocalPosition(value);
            return;
        }
        case TweenKind::Rotation:
            r.v.transform->SetRotation(math::FromEuler(Mix(r.v.start, r.v.end, p)));
            return;
        case TweenKind::LocalRotation:
            r.v.transform->SetLocalRotation(math::FromEuler(Mix(r.v.start, r.v.end, p)));
            return;
        case TweenKind::Scale:
            r.v.transform->SetLocalScale(Mix(r.v.start, r.v.end, p));
            return;
        case TweenKind::PunchPosition:
            r.v.transform->SetLocalPosition(r.v.start + r.v.end * PunchWave(p, x.count, x.power));
            return;
        case TweenKind::PunchScale:
            r.v.transform->SetLocalScale(r.v.start + r.v.end * PunchWave(p, x.count, x.power));
            return;
        case TweenKind::PunchRotation:
            r.v.transform->SetLocalRotation(
                math::FromEuler(r.v.start + r.v.end * PunchWave(p, x.count, x.power)));
            return;
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            // The ease moves the tween along the line to the end; the hops
            // follow plain time, so every hop lands on the line.
            Vector3 value = Mix(r.v.start, r.v.end, p);
            value.y += x.power * JumpArc(linear, x.count);
            if (r.kind == TweenKind::Jump)
                r.v.transform->SetPosition(value);
            else
                r.v.transform->SetLocalPosition(value);
            return;
        }
    }
}

// Moves an incremental tween `loops` loops on: each loop starts where the
// previous one ended. Rotations fold their start back into [0, 360) so an
// endless spin keeps its precision.
inline void Rebase(TweenRecord& r, int64_t loops) {
    if (loops <= 0 || IsPunchKind(r.kind)) return;
    const auto k = static_cast<float>(loops);
    if (r.kind == TweenKind::Float) {
        const float change = r.f.to - r.f.from;
        r.f.from += change * k;
        r.f.to = r.f.from + change;
        return;
    }
    const Vector3 change = r.v.end - r.v.start;
    r.v.start += change * k;
    if (IsRotationKind(r.kind))
        r.v.start = Vector3(WrapAngle(r.v.start.x), WrapAngle(r.v.start.y), WrapAngle(r.v.start.z));
    r.v.end = r.v.start + change;
}

}  // namespace engine::tweenvalues
