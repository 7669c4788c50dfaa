/*
 * Takes arrow damage off a float health and turns the remaining share into visible breakage. Start
 * records the full health, which both the bar and the piece thresholds are measured against, and
 * places the hidden arrows. Each arrow hit then lowers the health, shows the bar and the cracked
 * glass, and frees every piece whose threshold has been passed. At zero or below, ReleaseArrows
 * detaches the hidden arrows and switches the wall off.
 */
#include "game/level/GlassWall.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/player/ArrowController.h"
#include "game/player/ArrowItemController.h"

namespace Arvelle::core {

void GlassWall::Describe(engine::Fields<GlassWall>& f) {
    ARVELLE_FIELDS(f, health, healthBar, healthCanvas, normalGlass, breakGlass, glassPieces,
                   arrowCount, spawnArrow, spawnPos, _ArrowHit, _startHealth);
}

void GlassWall::Start() {
    _arrowThrowSound = GetComponent<engine::AudioSource>();
    _startHealth = health;
    engine::Template* arrow = spawnArrow.Get();
    if (!arrow) return;
    // Never more arrows than places to put them.
    const size_t n = std::min(static_cast<size_t>(std::max(arrowCount, 0)), spawnPos.size());
    // The count is clamped to 0 before the cast, since a negative number would become a huge
    // size_t. With arrowCount 5 and 3 places, 3 arrows are made; an empty place is skipped without
    // a substitute.
    for (size_t i = 0; i < n; ++i) {
        engine::SceneObject* place = spawnPos[i].Get();
        if (!place) continue;
        engine::Transform& p = place->GetTransform();
        engine::SceneObject& copy =
            engine::Instantiate(*arrow, p.Position(), p.Rotation(), p.GetParent());
        copy.GetTransform().SetLocalScale(p.LossyScale());
        arrowList.emplace_back(copy);
    }
}

void GlassWall::Update() {
    engine::SceneObject* canvas = healthCanvas.Get();
    engine::Image* bar = healthBar.Get();
    if (!canvas || !bar || !canvas->IsActiveSelf()) return;
    // A wall authored with 0 health shows an empty bar instead of dividing by zero.
    const float ratio = _startHealth != 0 ? health / _startHealth : 0.0f;
    engine::Tween::Fill(*bar, ratio, 0.1f);
}

// Lets a loosened piece collide for half a second before its colliders go off. The reference is
// passed by value, so the suspended routine holds its own, and it is tested after the wait.
engine::Routine GlassWall::PieceOff(engine::Ref<engine::SceneObject> piece) {
    co_await engine::WaitForSeconds(0.5);
    if (piece)
        for (auto* c : piece->GetComponents<engine::Collider>()) c->SetEnabled(false);
}

void GlassWall::OnTriggerEnter(engine::Collider& other) {
    ArrowController* arrow = ArrowController::Struck(other, "Arrow");
    if (!arrow) return;
    if (auto* source = _arrowThrowSound.Get()) {
        source->Stop();
        source->clip = _ArrowHit;
        source->Play();
    }
    health -= arrow->ArrowDamage();
    engine::Tween::Kill(GetTransform(), true);
    engine::Tween::PunchRotation(GetTransform(), {-2, 0, 0}, 0.2f, 0, 0);
    if (auto* canvas = healthCanvas.Get()) canvas->SetActive(true);
    if (auto* cracked = breakGlass.Get(); cracked && !cracked->IsActiveSelf()) {
        if (auto* intact = normalGlass.Get()) intact->SetActive(false);
        cracked->SetActive(true);
    }

    // The piece at index n - i falls once the health is at or below i/n of the start.
    const int n = static_cast<int>(glassPieces.size());
    // With 4 pieces, a start of 100 and a health of 45, the limits are 25, 50, 75 and 100. So i =
    // 2, 3 and 4 pass, and the pieces at 2, 1 and 0 fall. One strong hit can therefore free
    // several.
    for (int i = 1; i <= n; ++i) {
        engine::SceneObject* piece = glassPieces[static_cast<size_t>(n - i)].Get();
        if (!piece || health > (_startHealth / static_cast<float>(n)) * static_cast<float>(i))
            continue;
        auto* body = piece->GetComponent<engine::Rigidbody>();
        // A piece that is no longer kinematic has already been freed, so later hits don't push it
        // or start its routine again.
        if (!body || !body->isKinematic) continue;
        body->isKinematic = false;
        body->AddExplosionForce(20, {0, -1, 0}, 10);
        StartRoutine(PieceOff(engine::Ref<engine::SceneObject>(*piece)));
    }

    engine::Destroy(arrow->Owner());
    if (health <= 0) ReleaseArrows();
}

void GlassWall::ReleaseArrows() {
    // Further hits at or below zero health must not release the same arrows twice.
    if (_released) return;
    _released = true;
    for (auto& hidden : arrowList) {
        engine::SceneObject* a = hidden.Get();
        if (!a) continue;
        // Detached before the wall is switched off, so that an arrow placed somewhere under the
        // wall doesn't go inactive with it.
        a->GetTransform().SetParent(nullptr);
        if (auto* item = a->GetComponent<ArrowItemController>()) {
            item->arrowCount = 1;
            // Started on the item, so the jump belongs to the arrow and not to the wall that is
            // about to be switched off.
            item->StartRoutine(item->DelayJumpArrow());
        }
    }
    // Switching the wall off would cut the sound of the hit that broke it.
    if (auto* source = _arrowThrowSound.Get()) source->LetRingOut();
    Owner().SetActive(false);
}

}  // namespace Arvelle::core
