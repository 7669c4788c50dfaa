/*
 * Adds the attack-power stat to the save's bow power, looks the total up in a fixed table of
 * bands, and publishes the level, text and bar fill that follow. Enabling the component subscribes
 * it to upgrade requests and starts a delayed first check; each later request repeats the same
 * calculation.
 */
#include "game/level/PowerController.h"

#include <array>
#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatManager.h"
#include "game/player/BowController.h"

namespace Arvelle::core {

namespace {
// Sorted by level, with each band ending where the next starts, so no total falls between two
// bands. needValue must stay above startValue, because GetUpgradeRequest divides by their
// difference.
constexpr std::array<PowerController::Band, 10> kBands{{{0, 0, 10},
                                                        {1, 10, 30},
                                                        {2, 30, 50},
                                                        {3, 50, 75},
                                                        {4, 75, 100},
                                                        {5, 100, 125},
                                                        {6, 125, 150},
                                                        {7, 150, 175},
                                                        {8, 175, 200},
                                                        {9, 200, 300}}};
}  // namespace

void PowerController::Describe(engine::Fields<PowerController>& f) {
    ARVELLE_FIELDS(f, _powerLevelText, _powerLevelSlider);
}

// Scans from the top for the first start that is reached: 60 fails 200 down to 75 and matches 50,
// giving level 3. Band 0 is the untested fallback, so a negative total also gets level 0.
PowerController::Band PowerController::BandOf(float power) {
    for (size_t i = kBands.size() - 1; i > 0; --i)
        if (power >= kBands[i].startValue) return kBands[i];
    return kBands[0];
}

std::string PowerController::Format(float value) {
    // The general format of a single-precision value: up to seven significant
    // digits, no trailing zeros, "." as the decimal separator.
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}

void PowerController::OnEnable() {
    GameEvents::OnPowerUpRequest.Subscribe(this, &PowerController::GetUpgradeRequest);
    StartRoutine(FirstCheck());
}

void PowerController::OnDisable() {
    GameEvents::OnPowerUpRequest.Unsubscribe(this, &PowerController::GetUpgradeRequest);
    // Every level starts from power level 0 until the meter's first check.
    if (GameSave* save = GameSave::Instance()) save->SetPowerLevel(0);
}

engine::Routine PowerController::FirstCheck() {
    co_await engine::WaitForSeconds(0.1);
    _currentPowerLevel = 0;
    if (GameSave* save = GameSave::Instance()) save->SetPowerLevel(0);
    SetText();
    GetUpgradeRequest();
    // The bow comes last, when the save already holds the computed level instead of the 0 written
    // above.
    if (BowController* bow = GetComponent<BowController>()) bow->DelayCheck();
}

void PowerController::GetUpgradeRequest() {
    PlayerStatManager* stats = PlayerStatManager::Instance();
    GameSave* save = GameSave::Instance();
    _currentPower = (stats ? stats->GetTotalStatValue(StatType::ATTACK_POWER) : 0.0f) +
                    static_cast<float>(save ? save->GetBowPower() : 0);
    // A total of 60 falls in the band from 50 to 75, so the bar goes to (60 - 50) / 25 = 0.4.
    const Band band = BandOf(_currentPower);
    _currentPowerLevel = band.level;
    _startValue = band.startValue;
    _needValue = band.needValue;
    if (save) save->SetPowerLevel(_currentPowerLevel);
    SetText();
    // Above the last band's top the ratio passes 1 and the bar shows full.
    if (_powerLevelSlider)
        engine::Tween::Fill(*_powerLevelSlider,
                            (_currentPower - _startValue) / (_needValue - _startValue), 0.6f);
}

void PowerController::SetText() {
    // Raises the field itself, not just the text; the bar is computed after SetText, so a zero
    // total fills it to 1 / 10.
    if (_currentPower == 0) _currentPower = 1;
    if (_powerLevelText) _powerLevelText->SetText("Power " + Format(_currentPower));
}

}  // namespace Arvelle::core
