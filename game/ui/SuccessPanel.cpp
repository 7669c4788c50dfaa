/*
 * Picks a random bonus when the panel is enabled, shows it with the level's earnings and later
 * pays that same amount. OnEnable() has to run before MoneyEffect(), which takes the bonus from
 * _earnLevelEnd. Continuing does not depend on the payment: it waits, raises the continue event
 * and reloads the active scene.
 */
#include "game/ui/SuccessPanel.h"

#include <string>

#include "engine/base/Random.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneManager.h"
#include "framework/core/ExtTask.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"
#include "game/ui/EarnMoneyAnimationPanel.h"

namespace Arvelle::core {

void SuccessPanel::Describe(engine::Fields<SuccessPanel>& f) {
    ARVELLE_FIELDS(f, currentLevel, earned);
}

void SuccessPanel::OnEnable() {
    GameSave* save = GameSave::Instance();
    if (!save) return;
    if (currentLevel)
        currentLevel->SetText("LEVEL" + std::to_string(int64_t{save->GetCurrentLevel()} + 1));
    int32_t balance = save->GetCurrency();
    int32_t marked = save->_markedGameCurrencyAmount;
    // With a balance of 150 and a mark of 100, `e` is 50, the bonus lies between 5 and 20, and the
    // label shows 50 plus the bonus.
    auto e = static_cast<float>(static_cast<int32_t>(int64_t{balance} - marked));
    // Truncated toward zero, like the bonus the player is paid.
    _earnLevelEnd = static_cast<int32_t>(engine::Random::Range(0.1f * e, 0.4f * e));
    if (earned)
        earned->SetText("<sprite=0> " +
                        std::to_string(int64_t{balance} + _earnLevelEnd - int64_t{marked}));
}

void SuccessPanel::MoneyEffect() {
    if (_moneyEffectDone) return;
    GameSave* save = GameSave::Instance();
    if (!save) return;
    // Set only once a save is found, so a call without one can be repeated.
    _moneyEffectDone = true;
    save->IncrementCurrentLevel();
    save->AddCurrency(_earnLevelEnd);
    EarnMoneyAnimationPanel::SuccesMoneyEffect(_earnLevelEnd);
}

void SuccessPanel::OnContinueClick() {
    if (_trigger) return;
    _trigger = true;
    Brightloom::ExtTask::Skip(Brightloom::ExtTask::CaptureErrors(Continue()));
}

engine::Task<void> SuccessPanel::Continue() {
    co_await Brightloom::ExtTask::WaitSeconds(0.5f);
    if (!GameEvents::OnGameContinueClick.Empty()) GameEvents::OnGameContinueClick.Invoke();
    co_await Brightloom::ExtTask::WaitFrames(1);
    co_await Brightloom::ExtTask::WaitFrames(1);
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().GetBuildIndex());
}

}  // namespace Arvelle::core
