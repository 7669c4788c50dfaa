// The player's automatic bow. A fire loop triggers the fire animation of the
// bow model shown at the rhythm of the attack speed stat; the animation's
// release raises FireRequest, and the bow then creates one, two or three
// arrows by the shot mode, steered into a quiver or plank straight ahead. It
// counts the arrows collected during the run and, in the simulation, spends
// them one by one as hook arrows on the enemy ahead, then ends the simulation.
// The model shown follows the power level.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/ShotState.h"

namespace Arvelle::core {

class BowController : public engine::Behaviour {
    ARVELLE_TYPE(BowController, engine::Behaviour)

public:
    enum class ArrowType : int32_t { Arrow = 0, Hook = 1 };

    int32_t ArrowCount() const { return arrowCount; }
    int32_t SimulationCount() const { return simulationCount; }
    ArrowType CurrentArrowType() const { return _arrowType; }
    int32_t ShownBowIndex() const { return _tempBowIndex; }
    bool CanFireHook() const { return _canFireHook; }
    bool CanFireToQuivery() const { return _canFireToQuivery; }
    bool CanFireToPlank() const { return _canFireToPlank; }

    // Starts the bow: shows the model of the saved power level and starts the
    // fire loop. The power meter starts it once it has computed the level;
    // starting it again never adds a second fire loop.
    void StartDelay();
    void DelayCheck() { StartDelay(); }

    // Seconds between two passes of the fire loop at `rate` shots per second;
    // a rate of 0 or less idles (the loop waits a frame and looks again).
    static bool FireInterval(float rate, float& seconds);
    // The highest bow model a power change may show at a level index.
    static int32_t PowerCap(int32_t levelIndex);

    // Authored.
    float fireTime = 1;
    std::vector<engine::Ref<engine::SceneObject>> bowList;
    float range = 0;
    engine::Ref<engine::SceneObject> hookParent;
    engine::Ref<engine::SceneObject> arrowThrowPos;
    engine::Ref<engine::Template> arrow;
    engine::Ref<engine::Template> hook;
    engine::Ref<engine::SceneObject> poof;
    bool doubleShot = false;

    // Every hook arrow created.
    std::vector<engine::Ref<engine::SceneObject>> hookList;
    int32_t arrowCount = 0;
    int32_t simulationCount = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void GetCount(int32_t count);
    void FireRequest();
    void GetUpgradeRequest();
    void GetSimulationEnd();
    void SetGameState(GameState state);
    void SetShotState(ShotState state);
    void CollectArrow(int32_t count);

    engine::Routine StartUp();
    engine::Routine FireLoop();
    engine::Routine CreateArrows();
    engine::Routine SimulationEndRoutine();
    engine::Routine BowModel();

    // The enemy ahead, if it still exists and can take another hook.
    bool HookTargetReady() const;
    void TriggerFire();
    void CreateArrow(int i);
    void CreateHook();
    void ShowBow(int32_t index);
    GameState PhaseNow() const;

    GameState _gameStates = GameState::Start;
    ArrowType _arrowType = ArrowType::Arrow;
    bool _canFire = false;
    bool _canFireHook = false;
    bool _canFireToQuivery = false;
    bool _canFireToPlank = false;
    bool _fireStop = false;
    int32_t _tempBowIndex = 0;
    int32_t _tempLastPower = 0;
    engine::Ref<engine::SceneObject> _tempEnemy;
    engine::Ref<engine::SceneObject> _tempQuivery;
    engine::Ref<engine::SceneObject> _tempPlank;
    engine::Ref<GameManager> _gameManager;
    engine::RoutineHandle _fireLoop;
};

}  // namespace Arvelle::core

ARVELLE_ENUM(Arvelle::core::BowController::ArrowType, "Arrow", "Hook");
