// One pooled tween as the tween manager stores it. The fields the frame step
// reads live in TweenRecord; the callbacks that run only at start-up, on
// update or at completion live beside it in TweenCallbacks, so advancing many
// tweens touches little memory. Game code never sees these; it holds a
// Tweener handle.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

enum class TweenKind : uint8_t {
    Float,              // through a getter and a setter
    FloatField,         // a float member of the target (image fill, group alpha)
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

enum class TweenState : uint8_t {
    Free,      // in the free list
    Waiting,   // created; its delay has not run out, start values not read
    Playing,   // start values read, advancing
    Finished,  // completed or killed; released at the next compaction
};

struct TweenRecord {
    static constexpr uint32_t kNone = UINT32_MAX;

    // Bumped whenever the record finishes, so handles to it read inactive.
    uint32_t generation = 1;
    TweenKind kind = TweenKind::Float;
    TweenState state = TweenState::Free;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool unscaled = false;
    bool hasOnUpdate = false;
    bool started = false;  // start values read
    uint8_t axis = 0;
    int32_t loops = 1;           // plays in total; -1 plays forever
    int32_t completedLoops = 0;  // only its parity is kept for endless tweens
    int32_t count = 0;           // punch swings or jumps
    float duration = 0;
    float delay = 0;     // seconds left before the start values are read
    float loopTime = 0;  // seconds into the current loop
    float power = 0;     // jump height or punch elasticity
    // Before start-up `end` holds the value as given (target, change, punch);
    // start-up reads `start` from the target and resolves `end`.
    Vector3 start{0, 0, 0};
    Vector3 end{0, 0, 0};
    // The object the tween is bound to, checked before every step.
    Object* target = nullptr;
    uint32_t targetSlot = 0;
    uint32_t targetGeneration = 0;
    // What the tween writes: the Transform, or the float member; only touched
    // while the target is alive.
    void* subject = nullptr;
    // Links of the per-target list, and of a kill in progress.
    uint32_t prevByTarget = kNone;
    uint32_t nextByTarget = kNone;
    uint32_t killNext = kNone;
    std::function<void(float)> setter;

    bool TargetAlive() const { return Object::IsAlive(targetSlot, targetGeneration); }
};

struct TweenCallbacks {
    std::function<float()> getter;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

}  // namespace engine
