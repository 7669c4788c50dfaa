/*
 * Starts a run on a pointer press, raising the state change before the started event. The currency
 * is marked last, after both events have been raised; without a save the run still starts
 * unmarked.
 */
#include "game/ui/TapToStartBtn.h"

#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"

namespace Arvelle::core {

void TapToStartBtn::Describe(engine::Fields<TapToStartBtn>& f) {
    ARVELLE_FIELDS(f, root);
}

void TapToStartBtn::OnPointerDown(const engine::PointerEvent&) {
    if (!GameEvents::GameStateChange.Empty()) GameEvents::GameStateChange.Invoke(GameState::Run);
    if (!GameEvents::OnGameStarted.Empty()) GameEvents::OnGameStarted.Invoke();
    if (root) root->SetActive(false);
    if (GameSave* save = GameSave::Instance()) save->MarkCurrentCurrencyAmount();
}

}  // namespace Arvelle::core
