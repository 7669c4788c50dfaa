/*
 * Moves a released bundle to the side lane and cashes it in once. Each release method stores the
 * count and starts one routine; the routine ends in a jump tween whose completion sets _goForward.
 * From then on Update slides the item, until OnTriggerEnter meets a quiver wall, passes the count
 * on and destroys the item.
 */
#include "game/player/ArrowItemController.h"

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/level/QuiverWallController.h"

namespace Arvelle::core {

using engine::Tween;
using engine::Vector3;

void ArrowItemController::Describe(engine::Fields<ArrowItemController>& f) {
    ARVELLE_FIELDS(f, poof, arrowCount, _goForward, _trigger);
}

void ArrowItemController::SetCountNoDelay(int32_t count) {
    arrowCount = count;
    StartRoutine(Jump());
}

void ArrowItemController::SetCount(int32_t count) {
    arrowCount = count;
    StartRoutine(DelayJump());
}

void ArrowItemController::SetCountArrow(int32_t count) {
    arrowCount = count;
    StartRoutine(DelayJumpArrow());
}

void ArrowItemController::SetKinematic(bool kinematic) {
    if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = kinematic;
}

// Physics is switched off for the body first, so gravity does not pull against the tweens. The
// target takes z from the position at this moment, so after DelayJump it is the z reached by the
// forward hop.
void ArrowItemController::JumpToLane() {
    engine::Transform& t = GetTransform();
    SetKinematic(true);
    Tween::Jump(t, {kLaneX, kLaneY, t.Position().z}, 2, 1, 1).OnComplete([this] {
        _goForward = true;
    });
    Tween::Rotate(t, {-90, 0, 0}, 1);
    Tween::Scale(t, 1.0f, 1);
}

engine::Routine ArrowItemController::Jump() {
    Tween::PunchScale(GetTransform(), {0.2f, 0.2f, 0.2f}, 0.2f, 1, 1);
    co_await engine::WaitForSeconds(0.2);
    JumpToLane();
}

engine::Routine ArrowItemController::DelayJump() {
    engine::Transform& t = GetTransform();
    Tween::Rotate(t, {0, 0, 0}, 1);
    Tween::Jump(t, t.Position() + Vector3(0, 0, 2), 2, 1, 1);
    co_await engine::WaitForSeconds(1.5);
    JumpToLane();
}

engine::Routine ArrowItemController::DelayJumpArrow() {
    // Physics moves the item for one second, then it is made kinematic again before the tween
    // takes over its position.
    SetKinematic(false);
    co_await engine::WaitForSeconds(1);
    SetKinematic(true);
    engine::Transform& t = GetTransform();
    Tween::Jump(t, {kLaneX, kLaneY, t.Position().z}, 2, 1, engine::Random::Range(0.0f, 1.0f))
        .OnComplete([this] { _goForward = true; });
    Tween::Rotate(t, {0, 45, 0}, 1);
}

void ArrowItemController::Update() {
    if (_goForward)
        GetTransform().Translate(Vector3(0, 0, 1) * (engine::Time::deltaTime * 20), true);
}

void ArrowItemController::OnTriggerEnter(engine::Collider& other) {
    if (!other.Owner().CompareTag("QuiverWall") || _trigger) return;
    // Set first: a second wall touched in the same step counts nothing.
    _trigger = true;
    // The routine is started on the wall, not on this item, because the item is destroyed at the
    // end of this method.
    if (auto* wall = other.Owner().GetComponent<QuiverWallController>())
        wall->StartRoutine(wall->DelaySpawn(arrowCount));
    if (!GameEvents::CollectArrowRequest.Empty())
        GameEvents::CollectArrowRequest.Invoke(arrowCount);
    if (auto* effect = poof.Get())
        engine::Instantiate(*effect, GetTransform().Position(), engine::Quaternion(1, 0, 0, 0));
    engine::Destroy(Owner());
}

}  // namespace Arvelle::core
