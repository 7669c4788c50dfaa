/*
 * Follows the phase by switching the animator's "Run" flag and, on the player's instance, also
 * produces phases from trigger contacts. A contact goes through RaiseState to the shared event, to
 * which this component's own SetGameState is subscribed, so the player hears its own announcements
 * along with the soldiers. `_character` separates the two roles: without it, triggers and soldier
 * requests are ignored.
 */
#include "game/player/CharacterAnimation.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/player/BowController.h"
#include "game/player/CharacterFollow.h"

namespace Arvelle::core {

void CharacterAnimation::Describe(engine::Fields<CharacterAnimation>& f) {
    ARVELLE_FIELDS(f, soldier1, soldier2, soldier3, followList, _character);
}

void CharacterAnimation::OnEnable() {
    GameEvents::GameStateChange.Subscribe(this, &CharacterAnimation::SetGameState);
    GameEvents::AddNewSoldier.Subscribe(this, &CharacterAnimation::AddNewSoldier);
}

void CharacterAnimation::OnDisable() {
    GameEvents::GameStateChange.Unsubscribe(this, &CharacterAnimation::SetGameState);
    GameEvents::AddNewSoldier.Unsubscribe(this, &CharacterAnimation::AddNewSoldier);
}

void CharacterAnimation::Start() {
    // Until this lookup has run, SetRun does nothing, so a phase that arrives earlier is stored in
    // `_gameStates` but not animated.
    _animator = GetComponent<engine::Animator>();
    // Soldiers run from the moment they join; the player stands until the run.
    SetRun(!_character);
}

void CharacterAnimation::SetRun(bool run) {
    if (_animator) _animator->SetBool("Run", run);
}

void CharacterAnimation::RaiseState(GameState state) {
    if (!GameEvents::GameStateChange.Empty()) GameEvents::GameStateChange.Invoke(state);
}

void CharacterAnimation::RaiseSimulationEnd() {
    if (!GameEvents::OnSimulationEnd.Empty()) GameEvents::OnSimulationEnd.Invoke();
}

void CharacterAnimation::SetGameState(GameState state) {
    _gameStates = state;
    // Only the player logs, which gives one line per change instead of one per soldier. The name
    // is indexed by the enum's numeric value, so the name list must match the enumerators in order
    // and number.
    if (_character)
        engine::Log::Message(std::string("CharacterAnimation:GameState:") +
                             engine::EnumNames<GameState>::Get()[static_cast<size_t>(state)]);
    switch (state) {
        case GameState::Run:
            SetRun(true);
            break;
        case GameState::SimulationRun:
            SetRun(false);
            if (_character) {
                BowController* bow = GetComponent<BowController>();
                // A count of 0 is still sent; only a missing bow or an event without subscribers
                // suppresses it.
                if (bow && !GameEvents::SetSimulationArrowCount.Empty())
                    GameEvents::SetSimulationArrowCount.Invoke(bow->ArrowCount());
            }
            break;
        case GameState::Finish:
            SetRun(false);
            break;
        default:
            break;
    }
}

void CharacterAnimation::OnTriggerEnter(engine::Collider& other) {
    if (!_character) return;
    // One collider carries one tag, so at most one branch applies.
    if (other.CompareTag("Finish")) {
        // The "Finish" tag raises FinishRun, not Finish. SetGameState has no case for it, so this
        // contact leaves the animation as it is.
        RaiseState(GameState::FinishRun);
    } else if (other.CompareTag("Fast")) {
        RaiseState(GameState::Fast);
    } else if (other.CompareTag("Slow")) {
        RaiseState(GameState::Slow);
    } else if (other.CompareTag("FireStop")) {
        RaiseState(GameState::FireStop);
    } else if (other.CompareTag("SimulationStart")) {
        RaiseState(GameState::SimulationRun);
        // The zone fires once.
        other.SetEnabled(false);
        BowController* bow = GetComponent<BowController>();
        // SimulationRun has already been raised here, so without arrows SimulationFast follows it
        // and is the phase that remains. In CharacterMove a speed of 10 is first set to 10 and
        // then to 30.
        if (!bow || bow->ArrowCount() <= 0) {
            RaiseState(GameState::SimulationFast);
            RaiseSimulationEnd();
        }
    } else if (other.CompareTag("SimulationEnd")) {
        // A simulation cut short for lack of arrows has already raised this event, so its
        // listeners must tolerate hearing it twice.
        RaiseSimulationEnd();
        RaiseState(GameState::Run);
    } else if (other.CompareTag("Obstacle")) {
        engine::Haptics::Play(engine::HapticPreset::MediumImpact);
        if (!GameEvents::Obstacle.Empty()) GameEvents::Obstacle.Invoke();
    }
}

void CharacterAnimation::OnTriggerExit(engine::Collider& other) {
    if (!_character) return;
    // Only the speed zones are undone on leaving; the phases raised by the other tags outlast the
    // contact.
    if (other.CompareTag("Fast") || other.CompareTag("Slow")) RaiseState(GameState::Run);
}

void CharacterAnimation::AddNewSoldier(engine::Vector3 position, int32_t index) {
    if (!_character) return;
    // Index 1 to 3 picks a template; any other index, or an unassigned template, ends the request
    // before anything is created.
    engine::Template* source = index == 1   ? soldier1.Get()
                               : index == 2 ? soldier2.Get()
                               : index == 3 ? soldier3.Get()
                                            : nullptr;
    if (!source) return;
    engine::Log::Message("CharacterAnimation:AddNewSoldier:" + std::to_string(index));
    engine::SceneObject& soldier =
        engine::Instantiate(*source, position, engine::Quaternion(1, 0, 0, 0));
    CharacterFollow* formation = followList ? followList->GetComponent<CharacterFollow>() : nullptr;
    // SetNewPos returns nothing, so the parent it sets is the only sign that a slot was found, and
    // it must run before the check below.
    if (formation) formation->SetNewPos(soldier);
    // A soldier that found no free slot stays where it was created instead of
    // sliding toward the world origin.
    if (soldier.GetTransform().GetParent())
        engine::Tween::LocalMove(soldier.GetTransform(), {0, -1, 0}, 0.2f);
}

}  // namespace Arvelle::core
