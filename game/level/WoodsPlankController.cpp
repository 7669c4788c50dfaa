/*
 * Counts down the standing planks as arrows strike, and opens the parent gate when the count
 * reaches zero. _woodCount links the methods: SetCount sets it, GetPlank turns it into the next
 * target, and each hit lowers it before picking the plank to break. All of them count from the end
 * of the list, so they must agree on the same index formula.
 */
#include "game/level/WoodsPlankController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/level/GateController.h"
#include "game/level/WoodPlankItem.h"
#include "game/player/ArrowController.h"

namespace Arvelle::core {

void WoodsPlankController::Describe(engine::Fields<WoodsPlankController>& f) {
    ARVELLE_FIELDS(f, planklist, woodPartical, _ArrowHit, _woodCount);
}

void WoodsPlankController::Start() {
    _arrowThrowSound = GetComponent<engine::AudioSource>();
}

// With 5 planks and a count of 3, the start index is 5 - 3 = 2 and planks 2, 3 and 4 are shown.
void WoodsPlankController::SetCount(int32_t count) {
    const int32_t s = static_cast<int32_t>(planklist.size());
    _woodCount = std::min(count, s);
    // Hits break planks from index s - count onward, so those are the ones shown.
    for (int32_t i = 0; i < s; ++i)
        if (auto* plank = planklist[static_cast<size_t>(i)].Get())
            plank->SetActive(i >= s - _woodCount);
}

engine::SceneObject* WoodsPlankController::GetPlank() const {
    const int32_t s = static_cast<int32_t>(planklist.size());
    if (s == 0) return nullptr;
    // The clamp keeps the index valid once no plank stands: with 5 planks and a count of 0 or less
    // it yields 4, the last one.
    return planklist[static_cast<size_t>(std::clamp(s - _woodCount, 0, s - 1))].Get();
}

void WoodsPlankController::OnTriggerEnter(engine::Collider& other) {
    ArrowController* arrow = ArrowController::Struck(other, "Arrow");
    if (!arrow) return;
    if (auto* source = _arrowThrowSound.Get()) {
        source->Stop();
        source->clip = _ArrowHit;
        source->Play();
    }
    _woodCount -= 1;
    engine::Destroy(arrow->Owner());
    if (_woodCount < 0) return;

    const int32_t s = static_cast<int32_t>(planklist.size());
    // The count is already lowered, hence the extra 1: with 5 planks and 3 standing it is now 2,
    // and 5 - 1 - 2 = 2 is the plank GetPlank returned before the hit.
    const int32_t index = s - 1 - _woodCount;
    if (index >= 0 && index < s)
        if (engine::SceneObject* p = planklist[static_cast<size_t>(index)].Get()) {
            if (auto* effect = woodPartical.Get())
                engine::Instantiate(*effect, p->GetTransform().Position(),
                                    engine::Quaternion(1, 0, 0, 0));
            // Detached so that switching the stack off below does not hide the last plank while
            // its parts fall.
            p->GetTransform().SetParent(nullptr);
            if (auto* item = p->GetComponent<WoodPlankItem>()) item->Hit();
        }

    if (_woodCount <= 0) {
        // Switching the stack off would cut the crack of its last plank.
        if (auto* source = _arrowThrowSound.Get()) source->LetRingOut();
        Owner().SetActive(false);
        engine::SceneObject* parent = Owner().GetParent();
        if (auto* gate = parent ? parent->GetComponent<GateController>() : nullptr) {
            gate->SetWoodState(false);
            gate->LockedBreak();
        }
    }
}

}  // namespace Arvelle::core
