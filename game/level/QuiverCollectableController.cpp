#include "game/level/QuiverCollectableController.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/level/ObjeMove.h"
#include "game/player/ArrowItemController.h"

namespace Arvelle::core {

void QuiverCollectableController::Describe(engine::Fields<QuiverCollectableController>& f) {
    ARVELLE_FIELDS(f, arrowPos, arrowText, _arrowCapacity, _fixed, _simpleMove, _arrowCount,
                   _collect);
}

void QuiverCollectableController::Start() {
    // The last arrow taken must still find a slot.
    _arrowCapacity = std::min(_arrowCapacity, static_cast<int32_t>(arrowPos.size()) - 1);
}

engine::Transform* QuiverCollectableController::SetArrow(engine::SceneObject& arrow) {
    if (static_cast<int32_t>(arrowList.size()) > _arrowCapacity) return nullptr;
    // Capacity + 1 arrows can be taken; a quiver with no slots takes none.
    if (arrowList.size() >= arrowPos.size()) return nullptr;
    arrow.GetTransform().SetParent(&GetTransform());
    arrowList.emplace_back(arrow);
    if (static_cast<int32_t>(arrowList.size()) >= _arrowCapacity) StartRoutine(Collect());
    engine::SceneObject* slot = arrowPos[arrowList.size() - 1].Get();
    return slot ? &slot->GetTransform() : nullptr;
}

void QuiverCollectableController::TextUp() {
    _arrowCount += 1;
    if (auto* text = arrowText.Get()) text->SetText(std::to_string(_arrowCount));
}

void QuiverCollectableController::CloseScript() {
    if (auto* move = GetComponent<ObjeMove>()) move->SetEnabled(false);
    engine::Tween::Kill(GetTransform());
}

void QuiverCollectableController::HandOver(int32_t count) {
    if (auto* item = GetComponent<ArrowItemController>()) {
        item->arrowCount = count;
        item->StartRoutine(item->Jump());
    }
}

// The last arrow of a full quiver is still in the air when it leaves, so the
// item carries one arrow fewer than were assigned.
engine::Routine QuiverCollectableController::Collect() {
    co_await engine::WaitForSeconds(0.2);
    if (!_collect) {
        HandOver(static_cast<int32_t>(arrowList.size()) - 1);
        CloseScript();
    }
    _collect = true;
}

void QuiverCollectableController::OnTriggerEnter(engine::Collider& other) {
    if (!other.Owner().CompareTag("Collect") || _collect) return;
    engine::Tween::Kill(GetTransform());
    HandOver(static_cast<int32_t>(arrowList.size()));
    CloseScript();
    if (auto* text = arrowText.Get()) text->Owner().SetActive(false);
    _collect = true;
}

}  // namespace Arvelle::core
