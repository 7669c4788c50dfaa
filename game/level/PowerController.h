// The power meter on the player's character. It turns the total attack power
// into a power level from 0 to 9, stores the level in the save (it selects the
// arrows' model and damage and the bow model), shows "Power " with the value
// and a bar that fills between the level's bounds, and starts the bow once it
// has computed the first level.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"

namespace Arvelle::core {

class PowerController : public engine::Behaviour {
    ARVELLE_TYPE(PowerController, engine::Behaviour)

public:
    struct Band {
        int32_t level;
        float startValue;
        float needValue;
    };
    // The band a total power falls in (lower bound included).
    static Band BandOf(float power);
    // The value as the meter writes it ("12.5", "10").
    static std::string Format(float value);

    void GetUpgradeRequest();
    void SetText();
    int32_t CurrentPowerLevel() const { return _currentPowerLevel; }
    float CurrentPower() const { return _currentPower; }

    // Authored.
    engine::Ref<engine::RichText> _powerLevelText;
    engine::Ref<engine::Image> _powerLevelSlider;

    float _currentPower = 0;
    int32_t _currentPowerLevel = 0;
    float _startValue = 0;
    float _needValue = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine FirstCheck();
};

}  // namespace Arvelle::core
