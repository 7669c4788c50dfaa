/*
 * Shows the arrow model for the saved power level and flies the hook by tweens on its local
 * position. SetHook starts the flight, and Land ends it. The target is local zero, so the hook
 * must be parented to its slot before SetHook, and SetEnemy must come before the landing for the
 * enemy to be told.
 */
#include "game/player/HookController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSave.h"
#include "game/level/EnemyController.h"

namespace Arvelle::core {

namespace {
// Height of the arc above the slot, in the slot's local units.
constexpr float kArcHeight = 30;
}  // namespace

void HookController::Describe(engine::Fields<HookController>& f) {
    ARVELLE_FIELDS(f, time, _ArrowHit, _enemyHit, _arrowList);
}

void HookController::Start() {
    _arrowThrowSound = GetComponent<engine::AudioSource>();
    if (!_arrowList.empty()) {
        // Without a save the level is 0. Negatives are raised to 0 before the cast to size_t,
        // which would wrap them to the last model.
        const int p = GameSave::Instance() ? GameSave::Instance()->GetPowerLevel() : 0;
        // A saved level outside the list shows the nearest model there is.
        const auto& model = _arrowList[std::clamp<size_t>(static_cast<size_t>(std::max(p, 0)), 0,
                                                          _arrowList.size() - 1)];
        if (model) model->SetActive(true);
    }
    Play(_ArrowHit.Get());
}

void HookController::Play(engine::AudioClip* clip) {
    if (!_arrowThrowSound) return;
    // Both clips share one source, so the landing sound cuts off what is left of the first.
    _arrowThrowSound->Stop();
    _arrowThrowSound->clip = clip;
    _arrowThrowSound->Play();
}

void HookController::SetHook() {
    engine::Transform& t = GetTransform();
    // With `time` 0.6, y reaches 30 at 0.3 s and 0 at 0.6 s, when x and z arrive too.
    engine::Tween::LocalMoveY(t, kArcHeight, time * 0.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] {
            engine::Tween::LocalMoveY(GetTransform(), 0, time * 0.5f)
                .SetEase(engine::Ease::Linear)
                .OnComplete([this] { Land(); });
        });
    engine::Tween::LocalMoveZ(t, 0, time);
    engine::Tween::LocalMoveX(t, 0, time);
}

void HookController::Land() {
    Play(_enemyHit.Get());
    if (!_enemy) return;
    if (EnemyController* enemy = _enemy->GetComponent<EnemyController>()) enemy->DelayText();
}

}  // namespace Arvelle::core
