/*
 * The spin is left to a tween that lives from enable to disable; the tilt is written again each
 * frame, which undoes any turn of the parent.
 */
#include "game/level/CanvasRotation.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Arvelle::core {

void CanvasRotation::Describe(engine::Fields<CanvasRotation>& f) {
    ARVELLE_FIELDS(f, _ui);
}

void CanvasRotation::OnEnable() {
    if (!_ui) return;
    // Each loop adds to the last, -45, -90, -135, instead of snapping back.
    engine::Tween::LocalRotate(GetTransform(), {0, 0, -45}, 1)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
}

void CanvasRotation::Update() {
    if (!_ui) GetTransform().SetEulerAngles({6, 0, 0});
}

void CanvasRotation::OnDisable() {
    engine::Tween::Kill(GetTransform());
}

}  // namespace Arvelle::core
