/*
 * Plays a level without input: it moves its object down the track, fires arrows at a steady rate
 * and logs what happens. Start collects the gates and barriers below `track`, and a routine sends
 * the start events after a delay. Update first compares the watched objects with what was last
 * seen, then moves and fires as far as the GameManager's state allows. Game events are logged by
 * handlers subscribed while the component is enabled.
 */
#include "app/DemoTrackRunner.h"

#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerStatManager.h"
#include "game/level/EndLineItem.h"
#include "game/level/GateController.h"
#include "game/level/GlassWall.h"
#include "game/level/LockController.h"
#include "game/level/QuiverCollectableController.h"
#include "game/level/WoodsPlankController.h"
#include "game/player/ArrowController.h"

namespace app {

using namespace Arvelle::core;

void DemoTrackRunner::Describe(engine::Fields<DemoTrackRunner>& f) {
    ARVELLE_FIELDS(f, arrow, track, speed, shotsPerSecond, startDelay, bowOffset);
}

namespace {
template <class E>
std::string Name(E e) {
    // The enum value is the index into the name table, so values must run from 0 without gaps, in
    // the table's order.
    return engine::EnumNames<E>::Get()[static_cast<size_t>(e)];
}
void Say(const std::string& line) {
    engine::Log::Message("Track:" + line);
}
}  // namespace

// Every subscription here has its counterpart in OnDisable. An event added to one must be added to
// the other, or its handler stays subscribed after the runner is disabled.
void DemoTrackRunner::OnEnable() {
    GameEvents::GameStateChange.Subscribe(this, &DemoTrackRunner::GameStateChange);
    GameEvents::ShotStateChange.Subscribe(this, &DemoTrackRunner::ShotStateChange);
    GameEvents::CollectArrowRequest.Subscribe(this, &DemoTrackRunner::CollectArrowRequest);
    GameEvents::OnCurrencyChanged.Subscribe(this, &DemoTrackRunner::OnCurrencyChanged);
    GameEvents::OnPowerUpRequest.Subscribe(this, &DemoTrackRunner::OnPowerUpRequest);
    GameEvents::OnGameSuccess.Subscribe(this, &DemoTrackRunner::OnGameSuccess);
}

void DemoTrackRunner::OnDisable() {
    GameEvents::GameStateChange.Unsubscribe(this, &DemoTrackRunner::GameStateChange);
    GameEvents::ShotStateChange.Unsubscribe(this, &DemoTrackRunner::ShotStateChange);
    GameEvents::CollectArrowRequest.Unsubscribe(this, &DemoTrackRunner::CollectArrowRequest);
    GameEvents::OnCurrencyChanged.Unsubscribe(this, &DemoTrackRunner::OnCurrencyChanged);
    GameEvents::OnPowerUpRequest.Unsubscribe(this, &DemoTrackRunner::OnPowerUpRequest);
    GameEvents::OnGameSuccess.Unsubscribe(this, &DemoTrackRunner::OnGameSuccess);
}

void DemoTrackRunner::Start() {
    if (engine::SceneObject* root = track.Get()) {
        // Keeps references rather than raw pointers, because Report looks the component up again
        // on each pass and retires the entry once the reference comes back null.
        auto watch = [](std::vector<Watched>& list, engine::Component& c, std::string name) {
            list.push_back({engine::Ref<engine::Object>(c),
                            engine::Ref<engine::SceneObject>(c.Owner()), std::move(name), 0,
                            false});
        };
        for (auto* g : root->GetComponentsInChildren<GateController>(true)) {
            watch(_gates, *g, g->GetName());
            // Seeded with the current value, so Report logs later changes but not the initial
            // value.
            _gates.back().last = g->gateValue;
        }
        for (auto* w : root->GetComponentsInChildren<GlassWall>(true))
            watch(_barriers, *w, "glass wall " + w->GetName());
        // Locks, planks and finish blocks are named after their parent object, so each of them
        // must have one.
        for (auto* l : root->GetComponentsInChildren<LockController>(true))
            watch(_barriers, *l, "lock of " + l->Owner().GetParent()->GetName());
        for (auto* p : root->GetComponentsInChildren<WoodsPlankController>(true))
            watch(_barriers, *p, "planks of " + p->Owner().GetParent()->GetName());
        for (auto* b : root->GetComponentsInChildren<EndLineItem>(true))
            watch(_barriers, *b,
                  "finish block " + b->Owner().GetParent()->GetName() + "/" + b->GetName());
    }
    // Outside the track check: with no track set the run still starts, there is just nothing to
    // watch.
    StartRoutine(Run());
}

engine::Routine DemoTrackRunner::Run() {
    co_await engine::WaitForSeconds(startDelay);
    // As the start button does.
    GameEvents::GameStateChange.Invoke(GameState::Run);
    if (!GameEvents::OnGameStarted.Empty()) GameEvents::OnGameStarted.Invoke();
}

void DemoTrackRunner::Update() {
    // Comes before the state checks, so changes are still logged in Start and Finish, when the
    // runner neither moves nor fires.
    Report();
    GameManager* manager = GameManager::Instance();
    const GameState state = manager ? manager->gameState() : GameState::Start;
    if (state == GameState::Start || state == GameState::Finish) return;
    GetTransform().Translate({0, 0, speed * engine::Time::deltaTime}, true);
    // FireStop keeps the runner moving but leaves _fireTimer untouched, so time already gathered
    // counts once firing resumes.
    if (state == GameState::FireStop) return;
    PlayerStatManager* stats = PlayerStatManager::Instance();
    // A positive shotsPerSecond overrides the attack speed stat; one shot per second applies when
    // there is no stat manager.
    const float rate = shotsPerSecond > 0 ? shotsPerSecond
                       : stats            ? stats->GetTotalStatValue(StatType::ATTACK_SPEED)
                                          : 1.0f;
    _fireTimer += engine::Time::deltaTime;
    // At rate 4 a shot is due after 0.25 s. The timer restarts from 0 and drops the excess, so 0.1
    // s frames fire on every third frame, 0.3 s apart. Testing the rate first keeps a zero stat
    // out of the division.
    if (rate > 0 && _fireTimer >= 1 / rate) {
        _fireTimer = 0;
        Fire();
    }
}

// One shot: one arrow, or two or three side by side; an ordinary arrow goes
// into a quiver or a plank straight ahead.
void DemoTrackRunner::Fire() {
    engine::Template* t = arrow.Get();
    if (!t) return;
    GameManager* manager = GameManager::Instance();
    const ShotState shot = manager ? manager->shotState() : ShotState::SimpleShot;
    const engine::Vector3 origin = GetTransform().Position() + bowOffset;
    std::vector<float> offsets{0};
    if (shot == ShotState::DoubleShot) offsets = {-0.3f, 0.3f};
    if (shot == ShotState::TripleShoot) offsets = {-0.4f, 0, 0.4f};
    PlayerStatManager* stats = PlayerStatManager::Instance();
    // The stat counts in units of 15: a value of 2 gives 30, the same reach as without a stat
    // manager.
    const float range = stats ? stats->GetTotalStatValue(StatType::ATTACK_RANGE) * 15 : 30;
    engine::RaycastHit hit;
    // One ray from the centre serves the whole volley, so side arrows are steered to what lies
    // ahead of the bow, not of themselves. It is cast before the volley is created and so cannot
    // hit these arrows.
    const bool ahead =
        engine::Physics::Raycast(origin, {0, 0, 1}, range, engine::Physics::AllLayers, hit);
    for (float dx : offsets) {
        engine::SceneObject& a = engine::Instantiate(*t, origin + engine::Vector3(dx, 0, 0),
                                                     engine::Quaternion(1, 0, 0, 0));
        auto* controller = a.GetComponent<ArrowController>();
        // The arrow already exists at this point; skipping only leaves it without a quiver or
        // plank target. Power shots are never given one.
        if (!controller || !ahead || shot == ShotState::PowerShot || !hit.collider) continue;
        engine::SceneObject& target = hit.collider->Owner();
        if (target.CompareTag("Quivery")) {
            auto* q = target.GetComponent<QuiverCollectableController>();
            if (q && !q->_collect)
                if (engine::Transform* slot = q->SetArrow(a))
                    controller->SetArrowToQuivery(*slot, q->GetFixed(), q->GetSimpleMove());
        } else if (target.CompareTag("Plank")) {
            auto* planks = target.GetComponent<WoodsPlankController>();
            // GetPlank is called once for each arrow of the volley, and a null result leaves that
            // arrow untargeted.
            if (engine::SceneObject* p = planks ? planks->GetPlank() : nullptr)
                controller->SetArrowToPlank(p->GetTransform());
        }
    }
}

void DemoTrackRunner::Report() {
    for (Watched& g : _gates) {
        if (g.done) continue;
        // The static cast holds because Start fills _gates from GateController lookups alone.
        // _barriers mixes four types and needs the dynamic casts below.
        auto* gate = static_cast<GateController*>(g.component.Get());
        if (!gate) {
            g.done = true;
            continue;
        }
        if (gate->gateValue != g.last) {
            g.last = gate->gateValue;
            Say("gate " + g.name + " " + Name(gate->gateType) + " now " +
                GateController::FormatValue(gate->gateValue));
        }
    }
    // A barrier counts as broken by its own state; one removed with its gate
    // (the player took the gate) is not reported.
    for (Watched& b : _barriers) {
        if (b.done) continue;
        engine::Object* c = b.component.Get();
        if (!c) {
            b.done = true;
            continue;
        }
        bool broken = false;
        // A lock whose startHealth is not above 0 never counts as broken, even though its health
        // may be 0.
        if (auto* lock = dynamic_cast<LockController*>(c))
            broken = lock->startHealth > 0 && lock->health <= 0;
        if (auto* wall = dynamic_cast<GlassWall*>(c)) broken = wall->health <= 0;
        // For planks `last` is a latch, not a value: it turns 1 once the owner is seen active and
        // stays so, which lets a stack that is later deactivated still be reported.
        if (auto* planks = dynamic_cast<WoodsPlankController*>(c)) {
            // Only a stack that was set up in front of its gate.
            if (planks->Owner().IsActiveSelf()) b.last = 1;
            broken = b.last == 1 && planks->_woodCount <= 0;
        }
        if (auto* block = dynamic_cast<EndLineItem*>(c)) broken = block->_health <= 0;
        if (broken) {
            b.done = true;
            Say(b.name + " broken");
        }
    }
}

void DemoTrackRunner::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.Owner();
    // FinishRun is not among the states Update stops for, so moving and firing go on until the
    // GameManager's state becomes Finish.
    if (o.CompareTag("Finish")) GameEvents::GameStateChange.Invoke(GameState::FinishRun);
    if (o.CompareTag("Gate"))
        if (auto* gate = o.GetComponent<GateController>())
            Say("passed gate " + o.GetName() + " " + Name(gate->gateType) + " at " +
                GateController::FormatValue(gate->gateValue));
}

void DemoTrackRunner::GameStateChange(GameState s) {
    Say("state " + Name(s));
}
void DemoTrackRunner::ShotStateChange(ShotState s) {
    Say("shot mode " + Name(s));
}
void DemoTrackRunner::CollectArrowRequest(int32_t n) {
    // Adds up over the component's life: with 3 collected so far, a request for 5 logs 5 arrows
    // and 8 in all.
    _arrowsCollected += n;
    Say("collected " + std::to_string(n) + " arrows, " + std::to_string(_arrowsCollected) +
        " in all");
}
void DemoTrackRunner::OnCurrencyChanged(int32_t balance) {
    Say("money " + std::to_string(balance));
}
void DemoTrackRunner::OnPowerUpRequest() {
    Say("power up");
}
void DemoTrackRunner::OnGameSuccess() {
    Say("level finished");
}

}  // namespace app
