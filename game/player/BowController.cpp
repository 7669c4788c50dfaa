/*
 * Runs the shooting as a circle: FireLoop sets the pace and triggers the animation, the
 * animation's release comes back as FireRequest, and CreateArrows makes the arrows or a hook from
 * what FixedUpdate last saw ahead. SetGameState chooses between arrows and hooks. CollectArrow
 * fills arrowCount and CreateHook spends it; at 0 during the simulation SimulationEndRoutine
 * closes the phase. The loop starts with StartDelay and idles until a Run or SimulationRun phase
 * has set _canFire.
 */
#include "game/player/BowController.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatManager.h"
#include "game/level/EnemyController.h"
#include "game/level/QuiverCollectableController.h"
#include "game/level/WoodsPlankController.h"
#include "game/player/ArrowController.h"
#include "game/player/HookParent.h"

namespace Arvelle::core {

namespace {
// Layers 0 and 3: the targets and whatever should hide them.
constexpr int kTargetMask = 9;
constexpr float kHookRayLength = 50;
// A supply of N hook arrows lasts about this many seconds, whatever N is.
constexpr float kSimulationSeconds = 6;
constexpr double kSimulationEndDelay = 1.4;
constexpr double kHookLifeAfterEnd = 1;
constexpr double kPowerSettleDelay = 0.2;

// Without a stat manager each stat is 0, which makes the fire loop idle and the look-ahead range
// 0.
float Total(StatType type) {
    PlayerStatManager* stats = PlayerStatManager::Instance();
    return stats ? stats->GetTotalStatValue(type) : 0.0f;
}

int32_t SavedPowerLevel() {
    GameSave* save = GameSave::Instance();
    return save ? save->GetPowerLevel() : 0;
}

int32_t SavedLevelIndex() {
    GameSave* save = GameSave::Instance();
    return save ? save->CurrentLevel() : 0;
}

// A ray from one unit above the bow along its facing; the first hit object
// and how far along the ray it is.
engine::SceneObject* FirstHit(const engine::Transform& bow, float length,
                              float* distance = nullptr) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(bow.Position() + engine::Vector3(0, 1, 0), bow.Forward(), length,
                                  kTargetMask, hit) ||
        !hit.collider)
        return nullptr;
    if (distance) *distance = hit.distance;
    return &hit.collider->Owner();
}
}  // namespace

void BowController::Describe(engine::Fields<BowController>& f) {
    ARVELLE_FIELDS(f, fireTime, bowList, range, hookParent, arrowThrowPos, arrow, hook, poof,
                   doubleShot);
}

// Written as a negated test so that NaN is refused too, along with 0 and negative rates; `seconds`
// is then left untouched. A rate of 4 gives 0.25.
bool BowController::FireInterval(float rate, float& seconds) {
    if (!(rate > 0)) return false;
    seconds = 1.0f / rate;
    return true;
}

// BowModel treats the result as a bound that is not reached: at level index 5 it is 6, so list
// index 5 is the last one shown.
int32_t BowController::PowerCap(int32_t levelIndex) {
    if (levelIndex <= 1) return 4;
    if (levelIndex <= 3) return 5;
    if (levelIndex <= 5) return 6;
    if (levelIndex <= 8) return 7;
    if (levelIndex <= 11) return 8;
    return 9;
}

void BowController::OnEnable() {
    GameEvents::SetSimulationArrowCount.Subscribe(this, &BowController::GetCount);
    GameEvents::FireRequest.Subscribe(this, &BowController::FireRequest);
    GameEvents::OnPowerUpRequest.Subscribe(this, &BowController::GetUpgradeRequest);
    GameEvents::OnSimulationEnd.Subscribe(this, &BowController::GetSimulationEnd);
    GameEvents::GameStateChange.Subscribe(this, &BowController::SetGameState);
    GameEvents::ShotStateChange.Subscribe(this, &BowController::SetShotState);
    GameEvents::CollectArrowRequest.Subscribe(this, &BowController::CollectArrow);
}

void BowController::OnDisable() {
    GameEvents::SetSimulationArrowCount.Unsubscribe(this, &BowController::GetCount);
    GameEvents::FireRequest.Unsubscribe(this, &BowController::FireRequest);
    GameEvents::OnPowerUpRequest.Unsubscribe(this, &BowController::GetUpgradeRequest);
    GameEvents::OnSimulationEnd.Unsubscribe(this, &BowController::GetSimulationEnd);
    GameEvents::GameStateChange.Unsubscribe(this, &BowController::SetGameState);
    GameEvents::ShotStateChange.Unsubscribe(this, &BowController::SetShotState);
    GameEvents::CollectArrowRequest.Unsubscribe(this, &BowController::CollectArrow);
}

void BowController::Start() {
    _gameManager = GameManager::Instance();
}

// The manager's state is read live; the state from the last event stands in until Start has found
// a manager.
GameState BowController::PhaseNow() const {
    return _gameManager ? _gameManager->gameState() : _gameStates;
}

void BowController::GetCount(int32_t count) {
    simulationCount = count;
}

void BowController::SetShotState(ShotState) {
    // The mode is read from the game manager when arrows are created.
}

void BowController::CollectArrow(int32_t count) {
    arrowCount += count;
    if (!GameEvents::GetArrowCountRequest.Empty())
        GameEvents::GetArrowCountRequest.Invoke(arrowCount);
}

// Phases other than Run and SimulationRun leave _canFire and the arrow type as they are. _fireStop
// is worked out anew on each change, so the phase after FireStop no longer holds the loop back.
void BowController::SetGameState(GameState state) {
    _gameStates = state;
    if (state == GameState::Run) {
        _canFire = true;
        _arrowType = ArrowType::Arrow;
    } else if (state == GameState::SimulationRun) {
        _canFire = true;
        _arrowType = ArrowType::Hook;
    }
    _fireStop = state == GameState::FireStop;
}

void BowController::FireRequest() {
    // A fire animation begun earlier can still reach its release after the finish; that release
    // makes no arrow.
    if (PhaseNow() == GameState::Finish) return;
    engine::Log::Message(std::string("BowController:FireRequest:") +
                         (_arrowType == ArrowType::Hook ? "Hook" : "Arrow"));
    StartRoutine(CreateArrows());
}

void BowController::GetUpgradeRequest() {
    StartRoutine(BowModel());
}

void BowController::GetSimulationEnd() {
    for (const auto& h : hookList)
        if (h) engine::Destroy(*h, kHookLifeAfterEnd);
}

// Stores what lies ahead for the shots made between physics steps. A reference is replaced only on
// a matching hit and may be old, so its flag has to be tested with it.
void BowController::FixedUpdate() {
    const engine::Transform& t = GetTransform();
    if (_arrowType == ArrowType::Hook) {
        engine::SceneObject* hit = FirstHit(t, kHookRayLength);
        _canFireHook = hit && hit->CompareTag("Enemy");
        if (_canFireHook) _tempEnemy = hit;
        return;
    }
    range = Total(StatType::ATTACK_RANGE) * 15;
    // One ray answers both looks: the first hit within the whole range, and
    // the same hit when it lies within 0.9 of it (a shorter ray meets nothing
    // before it).
    float distance = 0;
    engine::SceneObject* quiver = FirstHit(t, range, &distance);
    _canFireToQuivery = quiver && quiver->CompareTag("Quivery");
    if (_canFireToQuivery) _tempQuivery = quiver;
    // With a range of 30 a quiver 29 away counts, while a plank must be within 27.
    engine::SceneObject* plank = quiver && distance <= range * 0.9f ? quiver : nullptr;
    _canFireToPlank = plank && plank->CompareTag("Plank");
    if (_canFireToPlank) _tempPlank = plank;
}

void BowController::StartDelay() {
    StartRoutine(StartUp());
}

void BowController::ShowBow(int32_t index) {
    if (bowList.empty()) return;
    // A saved level outside the list shows the nearest model there is.
    _tempBowIndex = std::clamp<int32_t>(index, 0, static_cast<int32_t>(bowList.size()) - 1);
    for (const auto& model : bowList)
        if (model) model->SetActive(false);
    if (bowList[_tempBowIndex]) bowList[_tempBowIndex]->SetActive(true);
}

engine::Routine BowController::StartUp() {
    ShowBow(SavedPowerLevel());
    fireTime = Total(StatType::ATTACK_SPEED);
    // One fire loop per bow, however often the bow is started.
    if (!engine::RoutineScheduler::IsRunning(_fireLoop)) _fireLoop = StartRoutine(FireLoop());
    co_await engine::WaitForSeconds(kPowerSettleDelay);
    _tempLastPower = SavedPowerLevel();
}

// Asked twice for each hook: before the animation starts, and again at its release, when the enemy
// may be gone or unavailable. CreateHook relies on a true answer, as it uses _tempEnemy and its
// EnemyController without checking them.
bool BowController::HookTargetReady() const {
    if (!_canFireHook || !_tempEnemy || arrowCount < 1) return false;
    EnemyController* enemy = _tempEnemy->GetComponent<EnemyController>();
    return enemy && enemy->GetAvailable();
}

void BowController::TriggerFire() {
    if (bowList.empty()) return;
    const auto& model =
        bowList[std::clamp<int32_t>(_tempBowIndex, 0, static_cast<int32_t>(bowList.size()) - 1)];
    if (!model) return;
    if (engine::Animator* animator = model->GetComponent<engine::Animator>())
        animator->SetTrigger("Fire");
}

engine::Routine BowController::FireLoop() {
    while (true) {
        // Read on each pass, so a changed stat counts from the next shot on. In the simulation a
        // supply of 30 gives 5 shots per second, one every 0.2 seconds, and a supply of 0 idles.
        fireTime = Total(StatType::ATTACK_SPEED);
        if (_gameStates == GameState::SimulationRun)
            fireTime = static_cast<float>(simulationCount) / kSimulationSeconds;
        float interval = 0;
        const bool hasRate = FireInterval(fireTime, interval);
        if (!hasRate || !_canFire || _fireStop || PhaseNow() == GameState::Finish) {
            // Every pass has to suspend: without this wait an idle loop would never give control
            // back.
            co_await engine::WaitForSeconds(0);
            continue;
        }
        if (_arrowType == ArrowType::Hook) {
            if (HookTargetReady()) TriggerFire();
        } else if (doubleShot && arrow) {
            // This mode bypasses the animation and CreateArrow: two arrows appear directly, one
            // unit apart, and neither is steered into a quiver or plank.
            const engine::Vector3 base = GetTransform().Position() + engine::Vector3(0, 1, 0);
            engine::Instantiate(*arrow, base + engine::Vector3(0.5f, 0, 0), arrow->RootRotation());
            engine::Instantiate(*arrow, base + engine::Vector3(-0.5f, 0, 0), arrow->RootRotation());
        } else {
            TriggerFire();
        }
        co_await engine::WaitForSeconds(interval);
    }
}

engine::Routine BowController::CreateArrows() {
    int count = 1;
    if (_gameManager) {
        switch (_gameManager->shotState()) {
            case ShotState::DoubleShot:
                count = 2;
                break;
            case ShotState::TripleShoot:
                count = 3;
                break;
            default:
                count = 1;
                break;
        }
    }
    for (int i = 0; i < count; ++i) {
        // The wait comes before each arrow, so they appear one after another, and the type is
        // tested after it because the phase can change meanwhile. In hook mode the loop only
        // waits, and a single hook follows whatever the count.
        co_await engine::WaitForSeconds(0);
        if (_arrowType == ArrowType::Arrow) CreateArrow(i);
    }
    if (_arrowType == ArrowType::Hook && HookTargetReady()) CreateHook();
}

void BowController::CreateArrow(int i) {
    if (!arrow) return;
    engine::Vector3 at =
        arrowThrowPos ? arrowThrowPos->GetTransform().Position() : GetTransform().Position();
    // Arrow 0 stays in the middle; at x = 1 the others start at 0.7 and 1.3.
    if (i == 1) at.x -= 0.3f;
    if (i == 2) at.x += 0.3f;
    engine::SceneObject& created = engine::Instantiate(*arrow, at, arrow->RootRotation());
    ArrowController* flight = created.GetComponent<ArrowController>();
    if (!flight) return;
    // A target that has been destroyed since the last physics step counts as none.
    if (_canFireToQuivery && _tempQuivery) {
        // SetArrow gets the new arrow itself and returns the slot it is to fly to; the plank is
        // tried only when no quiver is ahead.
        auto* quiver = _tempQuivery->GetComponentInParent<QuiverCollectableController>();
        // A full quiver gives no slot, and the arrow flies straight on.
        if (engine::Transform* slot = quiver ? quiver->SetArrow(created) : nullptr)
            flight->SetArrowToQuivery(*slot, quiver->GetFixed(), quiver->GetSimpleMove());
    } else if (_canFireToPlank && _tempPlank) {
        auto* stack = _tempPlank->GetComponentInParent<WoodsPlankController>();
        if (engine::SceneObject* plank = stack ? stack->GetPlank() : nullptr)
            flight->SetArrowToPlank(plank->GetTransform());
    }
}

// Must run right after HookTargetReady returned true, with no wait between. That test also
// requires arrowCount to be at least 1, so the subtraction below never takes it under 0.
void BowController::CreateHook() {
    if (!hook) return;
    engine::Transform* parent = hookParent ? &hookParent->GetTransform() : nullptr;
    engine::SceneObject& created =
        engine::Instantiate(*hook, parent ? parent->Position() : GetTransform().Position(),
                            arrow ? arrow->RootRotation() : engine::Quaternion(1, 0, 0, 0), parent);
    created.GetTransform().SetLocalPosition({0, 0, 0});
    EnemyController* enemy = _tempEnemy->GetComponent<EnemyController>();
    if (HookParent* root = created.GetComponent<HookParent>()) {
        root->SetEnemy(_tempEnemy.Get());
        if (engine::SceneObject* inner = root->GetHook()) enemy->SetHook(*inner);
    }
    arrowCount -= 1;
    hookList.emplace_back(&created);
    if (!GameEvents::GetArrowCountRequest.Empty())
        GameEvents::GetArrowCountRequest.Invoke(arrowCount);
    if (arrowCount <= 0 && PhaseNow() == GameState::SimulationRun)
        StartRoutine(SimulationEndRoutine());
}

// The phase changes before the end is announced. This bow hears both; GetSimulationEnd then gives
// the hooks one more second, so they go about 2.4 seconds after the last one was made.
engine::Routine BowController::SimulationEndRoutine() {
    co_await engine::WaitForSeconds(kSimulationEndDelay);
    if (!GameEvents::GameStateChange.Empty())
        GameEvents::GameStateChange.Invoke(GameState::SimulationFast);
    if (!GameEvents::OnSimulationEnd.Empty()) GameEvents::OnSimulationEnd.Invoke();
}

// Several requests for one change show one burst, since the first to resume updates _tempLastPower
// and the others then find no difference. That field keeps the uncapped level: with a cap of 4 and
// a saved level of 6, it holds 6 while model 3 is shown.
engine::Routine BowController::BowModel() {
    co_await engine::WaitForSeconds(kPowerSettleDelay);
    const int32_t p = SavedPowerLevel();
    if (p == _tempLastPower) co_return;
    _tempLastPower = p;
    const int32_t cap = PowerCap(SavedLevelIndex());
    ShowBow(p < cap ? p : cap - 1);
    if (poof) {
        engine::SceneObject& burst =
            engine::Instantiate(*poof, poof->GetTransform().Position(),
                                engine::Quaternion(1, 0, 0, 0), &GetTransform());
        burst.SetActive(true);
    }
}

}  // namespace Arvelle::core
