// One pooled tween as the tween manager stores it. What the frame step reads
// for a tween in the middle of a loop fits one 64-byte TweenRecord, and the
// step only reads it: progress comes from the manager's clock minus the
// loop's start time, so no record line is written back each frame. What runs
// only at start-up, at loop ends, at completion or for handles lives beside
// it in TweenExtra. Game code never sees these; it holds a Tweener handle.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenSetter.h"

namespace engine {

class Transform;

enum class TweenKind : uint8_t {
    Float,              // through a getter and a setter (also image fill, group alpha)
    Position,           // world position, all axes
    LocalPosition,      // local position, all axes
    PositionAxis,       // one axis of the world position
    LocalPositionAxis,  // one axis of the local position
    Rotation,           // world rotation as Euler degrees
    LocalRotation,      // local rotation as Euler degrees
    Scale,              // local scale
    PunchPosition,      // local position swinging around its rest value
    PunchScale,         // local scale swinging around its rest value
    PunchRotation,      // local Euler angles swinging around their rest value
    Jump,               // world position with hops
    LocalJump,          // local position with hops
};

inline bool IsPunchKind(TweenKind kind) {
    return kind == TweenKind::PunchPosition || kind == TweenKind::PunchScale ||
           kind == TweenKind::PunchRotation;
}
inline bool IsRotationKind(TweenKind kind) {
    return kind == TweenKind::Rotation || kind == TweenKind::LocalRotation;
}

enum class TweenState : uint8_t {
    Free,      // in the free list
    Waiting,   // created; its delay has not run out, start values not read
    Playing,   // start values read, advancing
    Finished,  // completed or killed; released at the next compaction
};

// Before start-up the end fields hold the value as given (target, change,
// punch); start-up reads the start from the target and resolves the end.
struct FloatValues {
    float from;
    float to;
    TweenSetter setter;
};

struct VectorValues {
    Vector3 start;  // x alone for one-axis moves
    Vector3 end;
    Transform* transform;
};

struct alignas(64) TweenRecord {
    // The object the tween is bound to, checked before every step; the
    // transform, field or setter is only touched while it is alive.
    uint32_t targetSlot = 0;
    uint32_t targetGeneration = 0;
    // When the current loop began, on the manager's scaled or unscaled clock.
    double loopStart = 0;
    float duration = 0;
    float inverseDuration = 0;
    TweenKind kind = TweenKind::Float;
    TweenState state = TweenState::Free;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    uint8_t axis = 0;
    bool relative : 1 = false;
    bool unscaled : 1 = false;
    bool hasOnUpdate : 1 = false;
    bool started : 1 = false;   // start values read
    bool backward : 1 = false;  // an odd loop of a yoyo
    union {
        FloatValues f;
        VectorValues v;
    };

    TweenRecord() : f{} {}

    bool TargetAlive() const { return Object::IsAlive(targetSlot, targetGeneration); }
};

static_assert(sizeof(TweenRecord) == 64);

struct TweenExtra {
    static constexpr uint32_t kNone = UINT32_MAX;

    // Bumped whenever the record finishes, so handles to it read inactive.
    uint32_t generation = 1;
    float delay = 0;             // seconds left before the start values are read
    float power = 0;             // jump height or punch elasticity
    int32_t count = 0;           // jumps or punch half-waves
    int32_t loops = 1;           // plays in total; -1 plays forever
    int32_t completedLoops = 0;  // only its parity is kept for endless tweens
    // Links of the per-target list, and of a kill in progress.
    uint32_t prevByTarget = kNone;
    uint32_t nextByTarget = kNone;
    uint32_t killNext = kNone;
    std::function<float()> getter;
    std::function<void(float)> setterOverflow;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

}  // namespace engine
