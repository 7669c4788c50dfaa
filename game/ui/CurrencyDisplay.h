// Shows the saved money balance, refreshed at start and on every balance
// change.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RichText.h"

namespace Arvelle::core {

class CurrencyDisplay : public engine::Behaviour {
    ARVELLE_TYPE(CurrencyDisplay, engine::Behaviour)

public:
    void UpdateVisuals();

    // Authored.
    engine::Ref<engine::RichText> currencyDisplay;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnCurrencyChanged(int32_t balance);
};

}  // namespace Arvelle::core
