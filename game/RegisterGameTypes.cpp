/*
 * Makes the game's classes known to the engine, so that scenes, templates and assets naming them
 * can be loaded. The framework's types are registered first, then the game's own in groups, with
 * the methods that screen templates call by name listed after the screens. A new class needs its
 * header included here and a place in one of the lists. Leaving it out still compiles, and the gap
 * shows only when something looks the class up, whereas removing a listed class stops the build
 * here.
 */
#include "game/RegisterGameTypes.h"

#include "engine/core/Fields.h"
#include "engine/ui/UiMethods.h"
#include "framework/RegisterFrameworkTypes.h"
#include "game/core/AnalyticsLogger.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/core/LevelManager.h"
#include "game/core/PlayerStatConfig.h"
#include "game/core/PlayerStatManager.h"
#include "game/core/UpgradeManager.h"
#include "game/core/UpgradePriceConfig.h"
#include "game/level/CanvasRotation.h"
#include "game/level/DestroyDelay.h"
#include "game/level/EndLine.h"
#include "game/level/EndLineItem.h"
#include "game/level/EnemyAnimation.h"
#include "game/level/EnemyBowController.h"
#include "game/level/EnemyController.h"
#include "game/level/EnemySpawnerController.h"
#include "game/level/GateController.h"
#include "game/level/GlassWall.h"
#include "game/level/LockController.h"
#include "game/level/MoneyController.h"
#include "game/level/ObjeMove.h"
#include "game/level/ObstacleController.h"
#include "game/level/PaletteController.h"
#include "game/level/PowerCart.h"
#include "game/level/PowerController.h"
#include "game/level/PrizeAnim.h"
#include "game/level/QuiverCollectableController.h"
#include "game/level/QuiverWallController.h"
#include "game/level/SoldierBowController.h"
#include "game/level/SoldierMovePos.h"
#include "game/level/WoodPlankItem.h"
#include "game/level/WoodsPlankController.h"
#include "game/player/ArrowController.h"
#include "game/player/ArrowItemController.h"
#include "game/player/ArrowLevel.h"
#include "game/player/ArrowVisible.h"
#include "game/player/BowAnim.h"
#include "game/player/BowController.h"
#include "game/player/CameraManager.h"
#include "game/player/CharacterAnimation.h"
#include "game/player/CharacterFollow.h"
#include "game/player/CharacterMove.h"
#include "game/player/HookController.h"
#include "game/player/HookParent.h"
#include "game/player/RopeRandomColor.h"
#include "game/player/Rotate.h"
#include "game/player/SimulationController.h"
#include "game/player/SimulationEnd.h"
#include "game/player/SimulationLineController.h"
#include "game/ui/ArrowDisplay.h"
#include "game/ui/BowReward.h"
#include "game/ui/ButtonClickSound.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/CurrencyDisplay.h"
#include "game/ui/EarnMoneyAnimationPanel.h"
#include "game/ui/HapticsButton.h"
#include "game/ui/LevelPanel.h"
#include "game/ui/RestartButton.h"
#include "game/ui/SoundButton.h"
#include "game/ui/SuccessPanel.h"
#include "game/ui/TapToStartBtn.h"
#include "game/ui/UpgradeButton.h"

namespace Arvelle {

// Has to run before the engine boots, as the fuzz targets do ahead of creating their Harness,
// because data loaded earlier could name types that are not yet known. Later calls return at once,
// so several entry points may each call it.
void RegisterGameTypes() {
    // Lives as long as the process and is not cleared by any reset here, so the types are
    // registered once even if the engine's static state is reset in between. It is a plain flag,
    // not a lock: the first call should finish before another thread makes one.
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call during registration would return instead of
    // registering everything twice.
    done = true;
    // Brings in the framework layer as well, so a caller needs just this one function for both
    // layers.
    Brightloom::RegisterFrameworkTypes();

    using namespace Arvelle::core;
    // Managers and save data
    engine::RegisterTypes<GameManager, LevelManager, UpgradeManager, PlayerStatManager, GameSave,
                          GameData>();
    // Configuration assets
    engine::RegisterTypes<PlayerStatConfig, UpgradePriceConfig>();
    // Reports to analytics
    engine::RegisterTypes<AnalyticsLogger>();
    // Screens and displays
    engine::RegisterTypes<CanvasManager, TapToStartBtn, LevelPanel, SuccessPanel, RestartButton,
                          UpgradeButton, CurrencyDisplay, EarnMoneyAnimationPanel, BowReward,
                          ArrowDisplay, SoundButton, HapticsButton, ButtonClickSound>();
    // Called by name from the screens' templates
    ARVELLE_UI_METHOD(CanvasManager, OpenEndPanel);
    // The templates hold these names as text, so the compiler cannot tell when the two drift
    // apart: renaming a method means changing the templates that bind it too.
    ARVELLE_UI_METHOD(SuccessPanel, MoneyEffect);
    ARVELLE_UI_METHOD(SuccessPanel, OnContinueClick);
    ARVELLE_UI_METHOD(UpgradeButton, OnClick);
    // The class of each method bound here is also in the screen list above; keep both entries when
    // moving or removing one.
    ARVELLE_UI_METHOD(BowReward, SetMove);
    // Arrows and arrow items
    engine::RegisterTypes<ArrowController, ArrowLevel, ArrowVisible, ArrowItemController>();
    // Track objects
    engine::RegisterTypes<GateController, LockController, WoodsPlankController, WoodPlankItem,
                          GlassWall, QuiverCollectableController, QuiverWallController, PowerCart,
                          MoneyController, EndLine, EndLineItem>();
    // Obstacles and props
    engine::RegisterTypes<ObstacleController, ObjeMove, PrizeAnim, DestroyDelay, PaletteController,
                          CanvasRotation>();
    // The runner, its bow, hooks and the simulation section
    engine::RegisterTypes<CharacterMove, CharacterFollow, CameraManager, CharacterAnimation,
                          BowAnim, BowController, HookParent, HookController, RopeRandomColor,
                          Rotate, SimulationLineController, SimulationController, SimulationEnd>();
    // Enemies, soldiers and the power meter
    engine::RegisterTypes<EnemyController, EnemyBowController, EnemyAnimation,
                          EnemySpawnerController, SoldierBowController, SoldierMovePos,
                          PowerController>();
}

}  // namespace Arvelle
