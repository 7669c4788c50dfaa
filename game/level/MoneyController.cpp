/*
 * Animates a pickup and pays its amount on the first contact with the player. Start launches two
 * endless tweens, one for scale and one for rotation, and multiplies _currency by the income stat;
 * OnTriggerEnter then pays that stored amount, so later income changes don't affect it.
 */
#include "game/level/MoneyController.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatManager.h"
#include "game/core/WholeAmount.h"
#include "game/ui/EarnMoneyAnimationPanel.h"

namespace Arvelle::core {

void MoneyController::Describe(engine::Fields<MoneyController>& f) {
    ARVELLE_FIELDS(f, _currency, partical, _collected);
}

void MoneyController::Start() {
    engine::Transform& t = GetTransform();
    engine::Tween::Scale(t, t.LossyScale() + engine::Vector3(0.1f), 1)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    engine::Tween::LocalRotate(t, {0, 30, 0}, 4)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    PlayerStatManager* stats = PlayerStatManager::Instance();
    // Without a stat manager the factor is 1 and the authored amount stays; with a factor of 2, 25
    // becomes 50.
    const double income = stats ? stats->GetTotalStatValue(StatType::ATTACK_INCOME) : 1.0;
    _currency = WholeAmount(static_cast<double>(_currency) * income);
}

void MoneyController::OnTriggerEnter(engine::Collider& other) {
    // Two contacts in one frame (two player colliders) pay once.
    if (!other.Owner().CompareTag("Player") || _collected) return;
    _collected = true;
    if (auto* effect = partical.Get()) {
        // Detached first, so that the effect isn't destroyed along with the pickup below.
        effect->GetTransform().SetParent(nullptr);
        effect->SetActive(true);
    }
    if (auto* save = GameSave::Instance()) save->AddCurrency(_currency);
    EarnMoneyAnimationPanel::EarnMoneyEffect(GetTransform().Position(), _currency);
    engine::Destroy(Owner());
}

}  // namespace Arvelle::core
