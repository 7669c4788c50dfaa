/*
 * Collects arrow damage as charge and, when the player touches the cart, requests a new shot state
 * if the charge is sufficient. Start picks one sprite for both images, and Update keeps the cart
 * image's fill moving toward FillRatio. Hits add to _startCartValue, which the player's contact
 * compares with needCartValue. The shot change goes out through GameEvents, and the cart then
 * shrinks and is destroyed whether or not it was charged.
 */
#include "game/level/PowerCart.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/player/ArrowController.h"

namespace Arvelle::core {

void PowerCart::Describe(engine::Fields<PowerCart>& f) {
    ARVELLE_FIELDS(f, powerStat, needCartValue, _startCartValue, background, cart, multiShot,
                   tripleShot, _ArrowHit, _playerTrigger);
}

void PowerCart::Start() {
    _arrowThrowSound = GetComponent<engine::AudioSource>();
    // Stays null for a power shot, and also when the chosen sprite isn't assigned; the images are
    // then left alone.
    engine::Sprite* look = nullptr;
    if (powerStat == PowerStat::TripleShot) look = tripleShot.Get();
    if (powerStat == PowerStat::DoubleShot) look = multiShot.Get();
    // A power-shot cart keeps the template's sprites.
    if (!look) return;
    if (auto* b = background.Get()) b->sprite = look;
    if (auto* c = cart.Get()) c->sprite = look;
}

float PowerCart::FillRatio() const {
    // A cart that needs nothing is full (and 0 / 0 would be NaN).
    if (needCartValue <= 0) return 1;
    // A charge of 3 out of 12 gives 0.25.
    return _startCartValue / needCartValue;
}

void PowerCart::Update() {
    // Runs on each update toward the current ratio, so the hit code only has to change the charge.
    if (auto* c = cart.Get()) engine::Tween::Fill(*c, FillRatio(), 0.1f);
}

void PowerCart::OnTriggerEnter(engine::Collider& other) {
    if (ArrowController* arrow = ArrowController::Struck(other, "Arrow")) {
        if (auto* source = _arrowThrowSound.Get()) {
            source->Stop();
            source->clip = _ArrowHit;
            source->Play();
        }
        engine::Haptics::Play(engine::HapticPreset::SoftImpact);
        engine::Tween::Kill(GetTransform(), true);
        engine::Tween::PunchRotation(GetTransform(), {-15, 0, 0}, 0.2f, 0, 0);
        // The damage is read before the arrow is destroyed on the next line.
        _startCartValue += arrow->ArrowDamage();
        engine::Destroy(arrow->Owner());
    }
    // Two player contacts in one frame (two colliders) grant once.
    if (other.Owner().CompareTag("Player") && !_playerTrigger) {
        _playerTrigger = true;
        // Reaching the need exactly is enough: 10 of 10 grants the shot, 9 of 10 doesn't. The
        // event is raised only when it isn't empty.
        if (needCartValue <= _startCartValue && !GameEvents::ShotStateChange.Empty()) {
            switch (powerStat) {
                case PowerStat::DoubleShot:
                    GameEvents::ShotStateChange.Invoke(ShotState::DoubleShot);
                    break;
                case PowerStat::TripleShot:
                    GameEvents::ShotStateChange.Invoke(ShotState::TripleShoot);
                    break;
                case PowerStat::PowerShot:
                    GameEvents::ShotStateChange.Invoke(ShotState::PowerShot);
                    break;
            }
        }
        // Ends a punch still running from a recent arrow, so that it doesn't compete with the
        // shrink.
        engine::Tween::Kill(GetTransform(), true);
        // Destruction waits for the shrink to complete, because the callback still uses this.
        engine::Tween::Scale(GetTransform(), 0.0f, 0.4f).OnComplete([this] {
            engine::Destroy(Owner());
        });
    }
}

}  // namespace Arvelle::core
