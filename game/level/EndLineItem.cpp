/*
 * Handles two kinds of contact in one trigger callback. An arrow is used up, lowers the health and
 * may break the block; the player, while the block still has health, ends the level through the
 * parent row.
 */
#include "game/level/EndLineItem.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameEvents.h"
#include "game/core/WholeAmount.h"
#include "game/level/EndLine.h"
#include "game/player/ArrowController.h"

namespace Arvelle::core {

void EndLineItem::Describe(engine::Fields<EndLineItem>& f) {
    ARVELLE_FIELDS(f, _health, _text, hitPartical, moneyDeck, _ArrowHit);
}

void EndLineItem::Start() {
    _arrowThrowSound = GetComponent<engine::AudioSource>();
}

void EndLineItem::SetHealth(int32_t health) {
    _health = health;
    TextCheck();
}

void EndLineItem::TextCheck() {
    if (auto* text = _text.Get()) text->SetText(std::to_string(_health));
}

void EndLineItem::Break() {
    // The block goes at the end of the frame; the hit that broke it sounds on.
    if (auto* source = _arrowThrowSound.Get()) source->LetRingOut();
    engine::Destroy(Owner());
    engine::SceneObject* deck = moneyDeck.Get();
    if (!deck) return;
    // Unparented so that destroying the block does not take the deck along.
    deck->GetTransform().SetParent(nullptr);
    if (auto* body = deck->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
    for (auto* c : deck->GetComponents<engine::Collider>()) c->SetEnabled(true);
}

void EndLineItem::OnTriggerEnter(engine::Collider& other) {
    if (ArrowController* arrow = ArrowController::Struck(other, "Arrow")) {
        if (auto* source = _arrowThrowSound.Get()) {
            source->Stop();
            source->clip = _ArrowHit;
            source->Play();
        }
        // Whole damage only: an arrow below 1 does no harm.
        _health = SaturatingAdd(_health, -int64_t{WholeAmount(arrow->ArrowDamage())});
        // Copied before the arrow is destroyed, because the effect is created after that.
        const engine::Vector3 at = arrow->GetTransform().Position();
        engine::Destroy(arrow->Owner());
        // Health 5 hit by damage 2.9 shows 3 here, since only 2 is taken off.
        TextCheck();
        engine::Haptics::Play(engine::HapticPreset::SoftImpact);
        if (auto* effect = hitPartical.Get())
            engine::Instantiate(*effect, at, engine::Quaternion(1, 0, 0, 0));
        // Overkill leaves a negative value, 3 hit by 5 gives -2, so the test cannot be for exactly
        // 0.
        if (_health <= 0) Break();
    }
    // A broken block exists until the frame ends; the health test keeps it from finishing the
    // level in that time.
    if (other.Owner().CompareTag("Player") && _health > 0) {
        engine::SceneObject* parent = Owner().GetParent();
        if (auto* row = parent ? parent->GetComponent<EndLine>() : nullptr) row->SetNewScore();
        if (!GameEvents::GameStateChange.Empty())
            GameEvents::GameStateChange.Invoke(GameState::Finish);
        // Raised last, when the best is stored and Finish has been announced.
        if (!GameEvents::OnGameSuccess.Empty()) GameEvents::OnGameSuccess.Invoke();
    }
}

}  // namespace Arvelle::core
