/*
 * Start and each currency event lead to UpdateVisuals, which reads the balance from GameSave and
 * writes it as plain digits. The save must therefore hold the new balance before the event is
 * raised, or the label shows the old one. Without a save the text is left as it was.
 */
#include "game/ui/CurrencyDisplay.h"

#include <string>

#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"

namespace Arvelle::core {

void CurrencyDisplay::Describe(engine::Fields<CurrencyDisplay>& f) {
    ARVELLE_FIELDS(f, currencyDisplay);
}

void CurrencyDisplay::Awake() {
    GameEvents::OnCurrencyChanged.Subscribe(this, &CurrencyDisplay::OnCurrencyChanged);
}

void CurrencyDisplay::OnDestroy() {
    GameEvents::OnCurrencyChanged.Unsubscribe(this, &CurrencyDisplay::OnCurrencyChanged);
}

void CurrencyDisplay::Start() {
    UpdateVisuals();
}

void CurrencyDisplay::UpdateVisuals() {
    GameSave* save = GameSave::Instance();
    if (!save || !currencyDisplay) return;
    currencyDisplay->SetText(std::to_string(save->GetCurrency()));
}

// The balance passed along is not used: the display reads the save.
void CurrencyDisplay::OnCurrencyChanged(int32_t) {
    UpdateVisuals();
}

}  // namespace Arvelle::core
