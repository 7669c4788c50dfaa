/*
 * Translates the public tween calls into records held by the shared TweenManager. Each starter
 * goes through Begin, which creates the record, then fills in the end value and any extras, and
 * returns a handle made from the index. No value moves here: these functions only describe the
 * tween, and the manager advances it later. Transform tweens differ mainly in their TweenKind,
 * while fills and fades reduce to float tweens.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {

// One new tween seen two ways: the index finds its extras and handle, the record takes its values.
struct Started {
    uint32_t index;
    TweenRecord& record;
};

// The target is what Kill and lifetime go by; the subject is the object to act on, null for float
// tweens, which use a getter and setter instead.
Started Begin(TweenKind kind, const Object& target, void* subject, float duration) {
    TweenManager& m = TweenManager::Instance();
    const uint32_t index = m.Create(kind, target, subject, duration);
    return {index, m.Record(index)};
}

Tweener Handle(uint32_t index) {
    return TweenManager::Instance().Handle(index);
}

Tweener Vector(TweenKind kind, Transform& t, const Vector3& to, float duration) {
    auto [index, r] = Begin(kind, t, &t, duration);
    r.v.end = to;
    return Handle(index);
}

// The single end value travels in v.end.x whatever the axis is; r.axis (0, 1 or 2 for x, y, z)
// tells which component it belongs to.
Tweener Axis(TweenKind kind, Transform& t, int axis, float to, float duration) {
    auto [index, r] = Begin(kind, t, &t, duration);
    r.axis = static_cast<uint8_t>(axis);
    r.v.end.x = to;
    return Handle(index);
}

Tweener Punch(TweenKind kind, Transform& t, const Vector3& punch, float duration, int vibrato,
              float elasticity) {
    auto [index, r] = Begin(kind, t, &t, duration);
    r.v.end = punch;
    // Half-waves: the first out-and-back, then `vibrato` more per second.
    const float extra = std::round(static_cast<float>(std::max(vibrato, 0)) * r.duration);
    TweenExtra& x = TweenManager::Instance().Extra(index);
    // Vibrato 10 over 0.5 s gives 5 extra half-waves, so 6 in all; zero or negative vibrato leaves
    // just the first. The cap is applied while the number is still a float, because casting one
    // too large for an int is undefined.
    x.count = 1 + static_cast<int>(std::min(extra, 10000.0f));
    // Clamping alone would let NaN through, so any non-finite elasticity becomes 1.
    x.power = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
    return Handle(index);
}

Tweener JumpTo(TweenKind kind, Transform& t, const Vector3& end, float power, int jumps,
               float duration) {
    auto [index, r] = Begin(kind, t, &t, duration);
    r.v.end = end;
    TweenExtra& x = TweenManager::Instance().Extra(index);
    // A non-finite height becomes 0, which flattens the hops but still leads to the end point.
    x.power = std::isfinite(power) ? power : 0.0f;
    // Zero or negative counts become one hop.
    x.count = std::max(jumps, 1);
    return Handle(index);
}

}  // namespace

// Image fills and group alphas are float tweens whose getter and setter
// reach the field; both captures fit inline.
Tweener Tween::Field(Object& target, float* field, float to, float duration) {
    // Both lambdas hold a bare pointer, so the field must live inside target, whose destruction
    // ends the tween.
    return Float(
        target, [field] { return *field; }, [field](float v) { *field = v; }, to, duration);
}

Tweener Tween::Move(Transform& t, const Vector3& to, float duration) {
    return Vector(TweenKind::Position, t, to, duration);
}
Tweener Tween::MoveX(Transform& t, float to, float duration) {
    return Axis(TweenKind::PositionAxis, t, 0, to, duration);
}
Tweener Tween::MoveY(Transform& t, float to, float duration) {
    return Axis(TweenKind::PositionAxis, t, 1, to, duration);
}
Tweener Tween::MoveZ(Transform& t, float to, float duration) {
    return Axis(TweenKind::PositionAxis, t, 2, to, duration);
}
Tweener Tween::LocalMove(Transform& t, const Vector3& to, float duration) {
    return Vector(TweenKind::LocalPosition, t, to, duration);
}
Tweener Tween::LocalMoveX(Transform& t, float to, float duration) {
    return Axis(TweenKind::LocalPositionAxis, t, 0, to, duration);
}
Tweener Tween::LocalMoveY(Transform& t, float to, float duration) {
    return Axis(TweenKind::LocalPositionAxis, t, 1, to, duration);
}
Tweener Tween::LocalMoveZ(Transform& t, float to, float duration) {
    return Axis(TweenKind::LocalPositionAxis, t, 2, to, duration);
}

Tweener Tween::Rotate(Transform& t, const Vector3& euler, float duration) {
    return Vector(TweenKind::Rotation, t, euler, duration);
}
Tweener Tween::LocalRotate(Transform& t, const Vector3& euler, float duration) {
    return Vector(TweenKind::LocalRotation, t, euler, duration);
}

Tweener Tween::Scale(Transform& t, const Vector3& to, float duration) {
    return Vector(TweenKind::Scale, t, to, duration);
}
Tweener Tween::Scale(Transform& t, float to, float duration) {
    return Vector(TweenKind::Scale, t, Vector3(to, to, to), duration);
}

// Does the part of Float that does not depend on the setter's type. The returned pointers lead
// into the manager's own storage, so the caller must assign the setter at once, before starting
// another tween.
Tween::FloatStart Tween::BeginFloat(Object& target, std::function<float()> getter, float to,
                                    float duration) {
    auto [index, r] = Begin(TweenKind::Float, target, nullptr, duration);
    // Float tweens keep their end in r.f, where the transform kinds use r.v.
    r.f.to = to;
    TweenExtra& x = TweenManager::Instance().Extra(index);
    x.getter = std::move(getter);
    return {Handle(index), &r.f.setter, &x.setterOverflow};
}

Tweener Tween::Fill(Image& image, float to, float duration) {
    return Field(image, &image.fillAmount, to, duration);
}
// Bound to the group itself, so stopping the fade takes Kill on the CanvasGroup, not on its
// Transform.
Tweener Tween::Fade(CanvasGroup& group, float to, float duration) {
    return Field(group, &group.alpha, to, duration);
}

Tweener Tween::PunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato,
                             float elasticity) {
    return Punch(TweenKind::PunchPosition, t, punch, duration, vibrato, elasticity);
}
Tweener Tween::PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato,
                          float elasticity) {
    return Punch(TweenKind::PunchScale, t, punch, duration, vibrato, elasticity);
}
Tweener Tween::PunchRotation(Transform& t, const Vector3& punch, float duration, int vibrato,
                             float elasticity) {
    return Punch(TweenKind::PunchRotation, t, punch, duration, vibrato, elasticity);
}

// Shares its set-up with LocalJump; only the kind tells the manager which space `end` is in.
Tweener Tween::Jump(Transform& t, const Vector3& end, float power, int jumps, float duration) {
    return JumpTo(TweenKind::Jump, t, end, power, jumps, duration);
}
Tweener Tween::LocalJump(Transform& t, const Vector3& end, float power, int jumps, float duration) {
    return JumpTo(TweenKind::LocalJump, t, end, power, jumps, duration);
}

int Tween::Kill(const Object& target, bool complete) {
    return TweenManager::Instance().Kill(target, complete);
}
bool Tween::IsTweening(const Object& target) {
    return TweenManager::Instance().IsTweening(target);
}
int Tween::ActiveCount() {
    return static_cast<int>(TweenManager::Instance().ActiveCount());
}
// Reaches the tweens of every target, since all of them share one manager.
void Tween::KillAll() {
    TweenManager::Instance().Clear();
}

}  // namespace engine
