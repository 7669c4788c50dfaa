/*
 * Picks at most one input per call from the live scene: a click on an object's path, or a press,
 * drag or lift of the pointer. Next works by priority: a new load resets the state, then come the
 * consent panel, a pending restart, and last the game state, which leads to the start screen,
 * finish or steering code. Steering turns the scene into TrackThings, lets AutoplayPlanner choose
 * a lane and converts the distance to it into a pointer drag. The handlers share held_, pointerX_
 * and lastClick_, which are updated on the assumption that the returned action is performed.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/core/UpgradeManager.h"
#include "game/level/EndLineItem.h"
#include "game/level/EnemyController.h"
#include "game/level/GateController.h"
#include "game/level/GlassWall.h"
#include "game/level/LockController.h"
#include "game/level/MoneyController.h"
#include "game/level/ObstacleController.h"
#include "game/level/PowerCart.h"
#include "game/level/QuiverCollectableController.h"
#include "game/player/CharacterMove.h"
#include "game/ui/RestartButton.h"
#include "game/ui/SuccessPanel.h"
#include "game/ui/TapToStartBtn.h"
#include "game/ui/UpgradeButton.h"

namespace app {

using Arvelle::core::GameState;
using Arvelle::core::StatType;
using Kind = InputScript::Kind;

namespace {

// The consent panel's accept button, shown on a device's first run.
const char* const kConsentAccept = "DataCanvas/Panel/Window/Page1/Accept";
// Seconds between two taps on the screens: a person's pace, and time for a
// screen to answer the last one.
constexpr double kTapPause = 0.35;
// Seconds after a scene load before the first tap: the fade-in.
constexpr double kSettle = 1.0;
// Seconds the success screen is shown (its coins fly) before continue.
constexpr double kSuccessPause = 1.5;
// The pointer is lifted and put down again near the middle before it
// reaches a screen edge.
constexpr float kEdge = 0.05f;
// Things are read from the scene every few frames; in between they stay
// where they were seen. The scene is searched for them less often (a level
// spawns a few while it runs: enemies, money dropped by the finish blocks).
constexpr int kReadEvery = 6;
// Counted in frames like kReadEvery, though ReadTrack runs once per read and so divides one by the
// other.
constexpr int kSearchEvery = 60;
constexpr int kConsentEvery = 15;
// The character counts as past the finish this far behind the last block.
constexpr float kPastFinish = 15;
// What one unit of a gate's value is worth against one coin.
constexpr float kGateWorth[] = {/*Speed*/ 15, /*Range*/ 10, /*Power*/ 20, /*Money*/ 1};

// Walks depth first, each parent before its children. An inactive or dying object ends its branch,
// so its children are not visited either. The visitor runs while the child lists are being
// iterated and must not add or remove objects.
void ForEachObject(const std::function<void(engine::SceneObject&)>& visit) {
    std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
        if (!o.IsActiveInHierarchy() || o.IsDestroyPending()) return;
        visit(o);
        for (auto& child : o.Children()) walk(*child);
    };
    for (auto& root : engine::SceneManager::GetActiveScene().Roots()) walk(*root);
}

bool Visible(const std::string& path) {
    engine::SceneObject* o = engine::SceneObject::Find(path);
    return o && o->IsActiveInHierarchy() && !o->IsDestroyPending();
}

// Half the width across the track of an object's trigger, or `fallback`.
float HalfWidth(const engine::SceneObject& o, float fallback) {
    // The absolute value keeps a mirrored object (negative scale) from getting a negative width. A
    // box with size.x 3 at scale 0.5 gives 0.5 * 3 * 0.5 = 0.75. The fallback is returned as it
    // is, without the scale.
    const float scale = std::fabs(o.GetTransform().LossyScale().x);
    if (auto* box = o.GetComponent<engine::BoxCollider>())
        return 0.5f * std::fabs(box->size.x) * scale;
    if (auto* sphere = o.GetComponent<engine::SphereCollider>()) return sphere->radius * scale;
    return fallback;
}

// An object without a box collider counts as on, so only a box that is present and disabled makes
// ReadTrack drop a gate.
bool CollidersOn(const engine::SceneObject& o) {
    auto* box = o.GetComponent<engine::BoxCollider>();
    return !box || box->IsEnabled();
}

engine::SceneObject* PlayerObject() {
    return engine::SceneObject::FindWithTag("Player");
}

// The stat the character is weakest in, whose gates it prefers.
StatType NeededStat() {
    auto* save = Arvelle::core::GameSave::Instance();
    StatType needed = StatType::ATTACK_POWER;
    if (!save) return needed;
    // The comparison below is strict, so a tie stays with the stat tried first: power, then speed,
    // then range. Levels of power 3, speed 2 and range 2 give speed.
    int lowest = save->GetUpgradeLevel(needed);
    for (StatType s : {StatType::ATTACK_SPEED, StatType::ATTACK_RANGE})
        if (save->GetUpgradeLevel(s) < lowest) {
            lowest = save->GetUpgradeLevel(s);
            needed = s;
        }
    return needed;
}

// Money gates map to NONE. NeededStat returns one of the three attack stats, so a money gate does
// not get the bonus for a needed stat.
StatType GateStat(Arvelle::core::GateController::GateType type) {
    using T = Arvelle::core::GateController::GateType;
    switch (type) {
        case T::Speed:
            return StatType::ATTACK_SPEED;
        case T::Range:
            return StatType::ATTACK_RANGE;
        case T::Power:
            return StatType::ATTACK_POWER;
        default:
            return StatType::NONE;
    }
}

}  // namespace

// The report is held by reference and must outlive this object; its load counter is what tells
// Next that a level has changed.
Autoplay::Autoplay(LevelReport& report) : report_(report) {}

// ChooseUpgrade divides the price by this weight, so a higher weight makes a stat look cheaper:
// power at 150 compares as 100, the same as range at 100.
float Autoplay::UpgradeWeight(StatType stat) {
    switch (stat) {
        case StatType::ATTACK_POWER:
            return 1.5f;
        case StatType::ATTACK_INCOME:
            return 1.3f;
        case StatType::ATTACK_SPEED:
            return 1.2f;
        default:
            return 1.0f;
    }
}

StatType Autoplay::ChooseUpgrade(const std::vector<Offer>& offers) {
    StatType best = StatType::NONE;
    float bestCost = INFINITY;
    for (const Offer& o : offers) {
        if (!o.affordable || o.price < 0) continue;
        const float cost = static_cast<float>(o.price) / UpgradeWeight(o.stat);
        if (cost < bestCost) {
            bestCost = cost;
            best = o.stat;
        }
    }
    return best;
}

// Climbs from the object to its root, putting each parent's name in front. The path holds names
// alone, so it tells objects apart only as far as their names do.
std::string Autoplay::PathOf(const engine::SceneObject& object) {
    std::string path = object.GetName();
    for (const engine::SceneObject* o = object.GetParent(); o; o = o->GetParent())
        path = o->GetName() + "/" + path;
    return path;
}

std::optional<InputScript::Action> Autoplay::Next(double now) {
    if (report_.Loads() != loads_) {
        // A new level: everything seen of the last one is gone.
        loads_ = report_.Loads();
        loadedAt_ = now;
        // -1 marks a moment that has not come yet; Steer and OnFinish fill these in on their first
        // useful call.
        runStartedAt_ = successSeenAt_ = -1;
        continueClicked_ = restartClicked_ = false;
        failure_.clear();
        things_.clear();
        seen_.clear();
        player_ = nullptr;
        finishZ_ = 0;
        // Both counters start at their limits, so the first steering frame of a level reads the
        // track and also searches the scene, instead of planning on an empty list.
        framesSinceRead_ = kReadEvery;
        framesSinceSearch_ = kSearchEvery;
        target_ = 0;
        // held_ outlives the load, so a finger still down from the last level is lifted before
        // anything else is done in this one.
        if (held_) return Pointer(Kind::PointerUp, pointerX_);
    }
    // The consent panel may come up over any screen, even during a run when
    // the ad SDK starts late (as in a window); it is looked for now and then.
    if (++framesSinceConsent_ >= kConsentEvery) {
        framesSinceConsent_ = 0;
        consentShown_ = Visible(kConsentAccept);
    }
    // While the panel is up nothing else is decided, not even during the pauses, so no tap goes to
    // the screen behind it.
    if (consentShown_) {
        if (now - lastClick_ < kTapPause || now - loadedAt_ < kSettle) return std::nullopt;
        // Cleared before the click, so the panel is clicked again only if a later look, up to
        // kConsentEvery frames on, still finds it.
        consentShown_ = false;
        engine::Log::Message("Autoplay: accepts the consent panel");
        return Click(now, kConsentAccept);
    }
    auto* game = Arvelle::core::GameManager::Instance();
    // A failed level goes on to its restart whatever the game state says, until the next load
    // clears failure_. This needs no GameManager and so comes before that check.
    if (!failure_.empty()) return Restart(now);
    if (!game) return std::nullopt;
    switch (game->gameState()) {
        case GameState::Start:
            return OnStartScreen(now);
        case GameState::Finish:
            return OnFinish(now);
        // Every state other than Start and Finish is treated as a run in progress.
        default:
            return Steer(now);
    }
}

std::optional<InputScript::Action> Autoplay::OnStartScreen(double now) {
    if (now - loadedAt_ < kSettle || now - lastClick_ < kTapPause) return std::nullopt;
    if (held_) return Pointer(Kind::PointerUp, pointerX_);
    // Measured from the load, so time spent on the consent panel and on buying upgrades counts
    // toward the limit too.
    if (now - loadedAt_ > kScreenTimeLimit)
        return GiveUp(now, "the start screen did not start the run in " +
                               std::to_string(static_cast<int>(kScreenTimeLimit)) + " s");

    auto* manager = Arvelle::core::UpgradeManager::Instance();
    auto* save = Arvelle::core::GameSave::Instance();
    if (manager && save) {
        std::vector<Offer> offers;
        // Runs parallel to offers: entry i is the button behind offer i. The raw pointers are used
        // only within this call.
        std::vector<const engine::SceneObject*> buttons;
        ForEachObject([&](engine::SceneObject& o) {
            if (auto* b = o.GetComponent<Arvelle::core::UpgradeButton>(); b && b->IsEnabled()) {
                offers.push_back({b->upgradeStatType,
                                  manager->GetNextUpgradePrice(b->upgradeStatType),
                                  manager->CanAffordUpgrade(b->upgradeStatType)});
                buttons.push_back(&o);
            }
        });
        // One purchase per call. After kTapPause the prices and the balance are read afresh, and
        // the start area is tapped only once nothing is left to buy.
        const StatType pick = ChooseUpgrade(offers);
        for (size_t i = 0; i < offers.size(); ++i)
            if (pick != StatType::NONE && offers[i].stat == pick) {
                // Levels are stored from 0 and logged from 1, and the purchase adds one more: a
                // stored level 0 is logged as buying level 2.
                engine::Log::Message("Autoplay: buys " + LevelReport::StatName(pick) + " level " +
                                     std::to_string(manager->GetUpgradeLevel(pick) + 2) + " for " +
                                     std::to_string(offers[i].price) + " (balance " +
                                     std::to_string(save->GetCurrency()) + ")");
                return Click(now, PathOf(*buttons[i]));
            }
    }
    auto* tap = engine::SceneObject::FindObjectOfType<Arvelle::core::TapToStartBtn>();
    if (!tap) return std::nullopt;
    engine::Log::Message("Autoplay: taps to start level " +
                         std::to_string(save ? save->CurrentLevel() + 1 : 0));
    return Click(now, PathOf(tap->Owner()));
}

std::optional<InputScript::Action> Autoplay::OnFinish(double now) {
    if (held_) return Pointer(Kind::PointerUp, pointerX_);
    // One press per load; the flag is reset when Next sees the next level.
    if (continueClicked_) return std::nullopt;
    auto* panel = engine::SceneObject::FindObjectOfType<Arvelle::core::SuccessPanel>();
    if (!panel) return std::nullopt;
    // The pause runs from the first frame the panel is found, not from the moment the game state
    // changed to Finish.
    if (successSeenAt_ < 0) successSeenAt_ = now;
    if (now - successSeenAt_ < kSuccessPause) return std::nullopt;
    // Looks at the panel's direct children only. Without a match the call returns nothing and the
    // search is repeated next frame.
    for (auto& child : panel->Owner().Children())
        if (child->GetName() == "Continue") {
            continueClicked_ = true;
            engine::Log::Message("Autoplay: continues after the won level");
            return Click(now, PathOf(*child));
        }
    return std::nullopt;
}

std::optional<InputScript::Action> Autoplay::Steer(double now) {
    // Uses engine time rather than `now`, because kRunTimeLimit is meant in simulated seconds; the
    // two clocks must not be mixed in this comparison.
    if (runStartedAt_ < 0) runStartedAt_ = engine::Time::time;
    if (!player_) player_ = engine::Ref<engine::SceneObject>(PlayerObject());
    engine::SceneObject* player = player_.Get();
    auto* move = player ? player->GetComponent<Arvelle::core::CharacterMove>() : nullptr;
    if (!move) return std::nullopt;
    const engine::Vector3 at = player->GetTransform().Position();

    if (engine::Time::time - runStartedAt_ > kRunTimeLimit)
        return GiveUp(now, "the run did not reach the finish in " +
                               std::to_string(static_cast<int>(kRunTimeLimit)) + " s");
    // finishZ_ stays 0 until a finish block has been seen, which keeps this check off. With the
    // last block at z 200, the run is given up beyond 215.
    if (finishZ_ > 0 && at.z > finishZ_ + kPastFinish)
        return GiveUp(now, "the character ran past the finish ladder");

    if (!held_) {
        pointerX_ = 0.5f;
        return Pointer(Kind::PointerDown, pointerX_);
    }
    // Between reads the plan uses slightly old things but the character's current position, so the
    // target is still worked out every frame.
    if (++framesSinceRead_ >= kReadEvery) {
        framesSinceRead_ = 0;
        ReadTrack();
    }
    AutoplayPlanner::Track track{move->minXPosition, move->maxXPosition, 0.4f};
    if (auto* box = player->GetComponent<engine::BoxCollider>())
        track.halfWidth = 0.5f * box->size.x;
    // The last target goes back in so that the planner can keep it among lanes of about equal
    // worth; otherwise the character would sway between them.
    target_ = AutoplayPlanner::TargetX(track, things_, at.x, at.z, target_);

    // Limits one frame's move: at 60 frames a second, 9 / 60 = 0.15 world units, however far away
    // the target lane is.
    const float maxStep = kSteerSpeed * std::max(engine::Time::unscaledDeltaTime, 1e-3f);
    const float dx = std::clamp(target_ - at.x, -maxStep, maxStep);
    // A dead zone: once within 0.02 units of the target the pointer rests, which avoids a stream
    // of tiny moves.
    if (std::fabs(dx) < 0.02f) return std::nullopt;
    // Treats moveMultiplier as the world units covered by a drag across the full screen width.
    // With 10, a step of 0.15 units moves the pointer by 0.015. The floor of 1 prevents a division
    // by zero.
    const float across = std::max(1.0f, std::fabs(move->moveMultiplier));
    const float next = pointerX_ + dx / across;
    // Near an edge the finger is lifted; it goes down again in the middle
    // next frame, which anchors the drag where the character stands.
    if (next < kEdge || next > 1 - kEdge) return Pointer(Kind::PointerUp, pointerX_);
    // Stored only when the move is really sent, so pointerX_ stays the place where the finger is
    // and a lift happens there.
    pointerX_ = next;
    return Pointer(Kind::PointerMove, pointerX_);
}

void Autoplay::ReadTrack() {
    using namespace Arvelle::core;
    // This counter goes up once per read, not per frame: 60 / 6 makes every tenth read a full
    // search of the scene.
    if (++framesSinceSearch_ >= kSearchEvery / kReadEvery) {
        framesSinceSearch_ = 0;
        seen_.clear();
        ForEachObject([&](engine::SceneObject& o) {
            if (o.GetComponent<GateController>() || o.GetComponent<ObstacleController>() ||
                o.GetComponent<MoneyController>() || o.GetComponent<PowerCart>() ||
                o.GetComponent<QuiverCollectableController>() ||
                o.GetComponent<EnemyController>() || o.GetComponent<GlassWall>() ||
                o.GetComponent<LockController>() || o.GetComponent<EndLineItem>())
                seen_.emplace_back(&o);
        });
    }
    // Rebuilt on each read from the objects' present state, so anything taken, killed or moved
    // since the last read is up to date.
    things_.clear();
    const StatType needed = NeededStat();
    for (const auto& ref : seen_) {
        engine::SceneObject* found = ref.Get();
        // An object found by the last search may have been destroyed or switched off since then.
        if (!found || !found->IsActiveInHierarchy() || found->IsDestroyPending()) continue;
        engine::SceneObject& o = *found;
        const engine::Vector3 p = o.GetTransform().Position();
        TrackThing t;
        t.x = p.x;
        t.z = p.z;
        // The first matching component in this chain decides the kind, so the order matters for an
        // object that carries several.
        if (auto* gate = o.GetComponent<GateController>()) {
            if (gate->_playerTrigger || !CollidersOn(o)) continue;
            t.kind = TrackThing::Kind::Gate;
            t.halfWidth = HalfWidth(o, 1.8f);
            t.value = gate->gateValue;
            const auto type = static_cast<size_t>(gate->gateType);
            // kGateWorth is indexed by the gate type's number, so its order must follow the enum;
            // a type past its end is worth 1 per unit. A power gate of value 5, with power the
            // weakest stat, gets 20 * 1.5 = 30 per unit, and the planner scores it 150 before
            // distance.
            t.worth = type < std::size(kGateWorth) ? kGateWorth[type] : 1;
            if (GateStat(gate->gateType) == needed) t.worth *= 1.5f;
        } else if (o.GetComponent<ObstacleController>()) {
            t.kind = TrackThing::Kind::Obstacle;
            t.halfWidth = HalfWidth(o, 1.5f);
        } else if (auto* money = o.GetComponent<MoneyController>()) {
            if (money->_collected) continue;
            t.kind = TrackThing::Kind::Money;
            t.halfWidth = HalfWidth(o, 0.6f);
            t.value = static_cast<float>(money->_currency);
        } else if (auto* cart = o.GetComponent<PowerCart>()) {
            if (cart->_playerTrigger) continue;
            t.kind = TrackThing::Kind::Cart;
            t.halfWidth = HalfWidth(o, 1.2f);
            // Capped at 1 because the planner takes 1 as filled and pays for shooting by 1 -
            // value, which must not turn negative.
            t.value = std::min(1.0f, cart->FillRatio());
        } else if (o.GetComponent<QuiverCollectableController>()) {
            t.kind = TrackThing::Kind::Quiver;
            t.halfWidth = HalfWidth(o, 0.6f);
        } else if (auto* enemy = o.GetComponent<EnemyController>()) {
            if (enemy->IsDead()) continue;
            t.kind = TrackThing::Kind::Enemy;
            t.halfWidth = 0.5f;
            t.value = static_cast<float>(enemy->currency);
        } else if (o.GetComponent<GlassWall>() || o.GetComponent<LockController>()) {
            t.kind = TrackThing::Kind::Wall;
            t.halfWidth = HalfWidth(o, 1.5f);
        } else {
            // Finish blocks are not steered for. They only push finishZ_ outward, and it keeps the
            // farthest z even after a block is gone.
            if (o.GetComponent<EndLineItem>()) finishZ_ = std::max(finishZ_, p.z);
            continue;
        }
        things_.push_back(t);
    }
}

// Runs once per load: setting failure_ makes Next go straight to Restart from then on, so the
// failure is reported a single time. The reason must not be empty, since an empty failure_ means
// that nothing failed.
std::optional<InputScript::Action> Autoplay::GiveUp(double now, const std::string& reason) {
    auto* save = Arvelle::core::GameSave::Instance();
    engine::Log::Warning("Autoplay: level " + std::to_string(save ? save->CurrentLevel() + 1 : 0) +
                         " cannot be finished: " + reason + "; restarting it");
    report_.Fail(reason);
    failure_ = reason;
    return Restart(now);
}

std::optional<InputScript::Action> Autoplay::Restart(double now) {
    // Lift the finger first, then press restart once; the reload that
    // follows starts the level again.
    if (held_) return Pointer(Kind::PointerUp, pointerX_);
    // Returning nothing here leaves failure_ set, so Next calls again each frame until the pause
    // is over; after the press it waits for the load that resets restartClicked_.
    if (restartClicked_ || now - lastClick_ < kTapPause) return std::nullopt;
    restartClicked_ = true;
    auto* restart = engine::SceneObject::FindObjectOfType<Arvelle::core::RestartButton>();
    if (!restart) {
        engine::Log::Error("Autoplay: no restart button; stopping");
        InputScript::Action quit;
        quit.kind = Kind::Quit;
        return quit;
    }
    return Click(now, PathOf(restart->Owner()));
}

// Records the time for all screens, so the pause also holds between taps of different kinds. It
// does not check the pause itself; callers do that first.
std::optional<InputScript::Action> Autoplay::Click(double now, const std::string& path) {
    lastClick_ = now;
    InputScript::Action a;
    a.kind = Kind::Click;
    a.path = path;
    return a;
}

// held_ changes as soon as the action is handed out, so a caller that dropped it would leave this
// state wrong. pointerX_ is left to the caller to set.
std::optional<InputScript::Action> Autoplay::Pointer(Kind kind, float x) {
    InputScript::Action a;
    a.kind = kind;
    a.hasPosition = true;
    a.position = {x, kSteerY};
    if (kind == Kind::PointerDown) held_ = true;
    if (kind == Kind::PointerUp) held_ = false;
    return a;
}

}  // namespace app
