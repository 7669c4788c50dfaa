// One upgrade button of the start screen: the price of the stat's next level,
// the level buying would reach ("Lvl " and the number) and a background that
// shows whether the player can afford it. It follows every balance change
// and buys through UpgradeManager when pressed.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"
#include "game/core/StatType.h"
#include "game/core/UpgradeManager.h"

namespace Arvelle::core {

class UpgradeButton : public engine::Behaviour {
    ARVELLE_TYPE(UpgradeButton, engine::Behaviour)

public:
    // The button's click handler, attached in the screen's template.
    void OnClick();
    void UpdateVisuals();

    // Authored.
    StatType upgradeStatType = StatType::NONE;
    engine::Ref<engine::RichText> price;
    engine::Ref<engine::RichText> nextLevelValue;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Sprite> activeSprite;
    engine::Ref<engine::Sprite> disabledSprite;

    // Set at the start step; balance changes before it are ignored.
    engine::Ref<UpgradeManager> _upgradeManager;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnCurrencyChanged(int32_t balance);
    engine::Routine StartStep();
};

}  // namespace Arvelle::core
