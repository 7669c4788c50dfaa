// The success screen: the level number and the money earned in the level plus
// a random end-of-level bonus of 10 % to 40 % of it. Its money effect stores
// the next level and pays the bonus; its continue action reloads the scene,
// which then starts the stored level. Both are called from the screen's
// template; each acts once per shown panel.
#pragma once

#include <cstdint>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RichText.h"

namespace Arvelle::core {

class SuccessPanel : public engine::Behaviour {
    ARVELLE_TYPE(SuccessPanel, engine::Behaviour)

public:
    void MoneyEffect();
    void OnContinueClick();

    // Authored.
    engine::Ref<engine::RichText> currentLevel;
    engine::Ref<engine::RichText> earned;

    int32_t _earnLevelEnd = 0;
    bool _trigger = false;
    // The money effect has run: a second call would skip a level and pay the
    // bonus twice.
    bool _moneyEffectDone = false;

protected:
    void OnEnable() override;

private:
    engine::Task<void> Continue();
};

}  // namespace Arvelle::core
