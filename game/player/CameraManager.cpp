/*
 * Turns phase changes into camera choices by priority alone: each handled phase goes through
 * MakeLive, which levels the rigs at 9 and then lifts one to 11. Phases without a case leave the
 * live rig as it was, and changes are heard only while the component is enabled.
 */
#include "game/player/CameraManager.h"

#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

namespace {
constexpr int kIdlePriority = 9;
constexpr int kLivePriority = 11;
}  // namespace

void CameraManager::Describe(engine::Fields<CameraManager>& f) {
    ARVELLE_FIELDS(f, _start, _run, _finihrun, _finih);
}

void CameraManager::SetPriority(engine::CameraRig* rig, int priority) {
    if (rig) rig->SetPriority(priority);
}

void CameraManager::OnEnable() {
    GameEvents::GameStateChange.Subscribe(this, &CameraManager::GetState);
}

void CameraManager::OnDisable() {
    GameEvents::GameStateChange.Unsubscribe(this, &CameraManager::GetState);
}

void CameraManager::Start() {
    MakeLive(_start.Get());
}

void CameraManager::MakeLive(engine::CameraRig* live) {
    // The reset comes first because `live` is normally one of these four rigs and would be pushed
    // back to 9 if raised earlier.
    SetPriority(_start.Get(), kIdlePriority);
    SetPriority(_run.Get(), kIdlePriority);
    SetPriority(_finihrun.Get(), kIdlePriority);
    SetPriority(_finih.Get(), kIdlePriority);
    SetPriority(live, kLivePriority);
}

void CameraManager::GetState(GameState state) {
    switch (state) {
        case GameState::Run:
            MakeLive(_run.Get());
            break;
        case GameState::FinishRun:
            MakeLive(_finihrun.Get());
            break;
        case GameState::Finish:
            MakeLive(_finih.Get());
            break;
        default:
            break;
    }
}

}  // namespace Arvelle::core
