/*
 * Queues arrow models into a fixed list of places and hides them when the simulation starts.
 * SetArrow starts one DelaySpawn routine per call, and all these routines share arrowList, whose
 * size is both the number of models shown and the index of the next place.
 */
#include "game/level/QuiverWallController.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

void QuiverWallController::Describe(engine::Fields<QuiverWallController>& f) {
    ARVELLE_FIELDS(f, arrowSpawn, spawnList, poof);
}

void QuiverWallController::OnEnable() {
    GameEvents::GameStateChange.Subscribe(this, &QuiverWallController::GetState);
}

void QuiverWallController::OnDisable() {
    GameEvents::GameStateChange.Unsubscribe(this, &QuiverWallController::GetState);
}

void QuiverWallController::SetArrow(int32_t count) {
    StartRoutine(DelaySpawn(count));
}

// Several items may feed the wall at once; each round takes the next free
// place, so their routines interleave and fill the places in order.
engine::Routine QuiverWallController::DelaySpawn(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        co_await engine::WaitForSeconds(0.1);
        // Checked after the wait, since another routine may have taken a place meanwhile. With 3
        // arrows shown, the next goes to spawnList[3].
        if (arrowList.size() >= spawnList.size()) continue;
        engine::SceneObject* place = spawnList[arrowList.size()].Get();
        engine::Template* model = arrowSpawn.Get();
        if (!place || !model) continue;
        engine::Transform& p = place->GetTransform();
        engine::SceneObject& copy =
            engine::Instantiate(*model, p.Position(), p.Rotation(), p.GetParent());
        copy.GetTransform().SetLocalScale(p.LossyScale());
        arrowList.emplace_back(copy);
    }
}

// The arrows are only switched off and stay in arrowList, so their places still count as taken.
void QuiverWallController::GetState(GameState state) {
    if (state != GameState::SimulationRun) return;
    if (auto* burst = poof.Get()) {
        // Switching off first makes the burst start afresh even if the object was already active.
        burst->SetActive(false);
        burst->SetActive(true);
    }
    for (auto& arrow : arrowList)
        if (auto* a = arrow.Get()) a->SetActive(false);
}

}  // namespace Arvelle::core
