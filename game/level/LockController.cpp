/*
 * Counts arrow damage down in whole points and sheds groups of shell pieces as the health falls.
 * The gate sets the health through SetHealth, and Update mirrors it in the text. Each counted hit
 * picks a band relative to startHealth, releases that band's group and clears Islocked on the
 * parent's GateController; the breaking hit also calls LockedBreak. Pieces fall once they stop
 * being kinematic, and PiecesThrough later makes their colliders triggers.
 */
#include "game/level/LockController.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/core/WholeAmount.h"
#include "game/level/GateController.h"
#include "game/player/ArrowController.h"

namespace Arvelle::core {

void LockController::Describe(engine::Fields<LockController>& f) {
    ARVELLE_FIELDS(f, health, startHealth, healthValue, hitPartical, part1, part2, part3, part4,
                   _ArrowHit);
}

// Both fields change together, because the release bands are fractions of startHealth.
void LockController::SetHealth(int32_t value) {
    health = value;
    startHealth = value;
}

void LockController::Start() {
    _arrowThrowSound = GetComponent<engine::AudioSource>();
}

// The gate is looked up on the direct parent only; the result is null if there is no parent or it
// carries no GateController.
GateController* LockController::Gate() const {
    engine::SceneObject* parent = Owner().GetParent();
    return parent ? parent->GetComponent<GateController>() : nullptr;
}

void LockController::Update() {
    engine::RichText* text = healthValue.Get();
    if (!text) return;
    if (health <= 0)
        text->Owner().SetActive(false);
    else
        text->SetText(std::to_string(health));
}

// Judges the whole group by its first piece. A missing first piece or one without a Rigidbody also
// counts as released, so Release then does nothing.
bool LockController::Released(const std::vector<engine::Ref<engine::SceneObject>>& part) {
    if (part.empty() || !part[0]) return true;
    auto* body = part[0]->GetComponent<engine::Rigidbody>();
    return !body || !body->isKinematic;
}

void LockController::Release(std::vector<engine::Ref<engine::SceneObject>>& part) {
    // A group is let go once, though several hits can land in the same band.
    if (Released(part)) return;
    for (auto& piece : part)
        if (piece)
            if (auto* body = piece->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
    // The routine takes the list by value, so it works on its own copy after the wait.
    StartRoutine(PiecesThrough(part));
}

// The loose pieces then fall through the ground and out of sight.
engine::Routine LockController::PiecesThrough(std::vector<engine::Ref<engine::SceneObject>> part) {
    co_await engine::WaitForSeconds(0.5);
    for (auto& piece : part)
        if (piece)
            if (auto* c = piece->GetComponent<engine::Collider>()) c->isTrigger = true;
}

void LockController::OnTriggerEnter(engine::Collider& other) {
    if (health <= 0) return;  // a broken lock lets arrows pass on
    ArrowController* arrow = ArrowController::Struck(other, "Arrow");
    if (!arrow) return;
    if (auto* source = _arrowThrowSound.Get()) {
        source->Stop();
        source->clip = _ArrowHit;
        source->Play();
    }
    // The damage is widened to 64 bits before the minus sign, so that negating it can't overflow.
    health = SaturatingAdd(health, -int64_t{WholeAmount(arrow->ArrowDamage())});
    if (auto* effect = hitPartical.Get())
        engine::Instantiate(*effect, arrow->GetTransform().Position(),
                            engine::Quaternion(1, 0, 0, 0));

    // Only the group of the band the health lands in is released.
    const double h = health;
    const double start = startHealth;
    // Tested from lowest to highest, as a low health meets the later conditions too. With a start
    // of 8, a health of 5 releases part1 and 3 releases part2. A hit that takes it from 7 to 1
    // releases part3 and leaves the first two groups hanging.
    if (h <= 0) {
        Release(part4);
        if (auto* gate = Gate()) gate->LockedBreak();
        // The delay leaves time for the half-second wait in PiecesThrough, which runs on this
        // object.
        engine::Destroy(Owner(), 1);
    } else if (h <= 0.25 * start) {
        Release(part3);
    } else if (h <= 0.5 * start) {
        Release(part2);
    } else if (h <= 0.75 * start) {
        Release(part1);
    }

    // Switched off, not destroyed.
    arrow->Owner().SetActive(false);
    engine::Tween::Kill(GetTransform(), true);
    punch = engine::Tween::PunchScale(GetTransform(), {0, 0, 1}, 0.5f, 2, 1);
    // The gate's colour follows at its next refresh or when the lock breaks.
    if (auto* gate = Gate()) gate->Islocked = false;
}

}  // namespace Arvelle::core
