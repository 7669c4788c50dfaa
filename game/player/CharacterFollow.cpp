/*
 * Moves the formation after the player by an offset measured once in Start, and parents newcomers
 * to its slots. Occupancy is not stored: a slot's child count is the only record, so a slot that
 * loses its child can be filled again.
 */
#include "game/player/CharacterFollow.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace Arvelle::core {

namespace {
// The formation's x stays on the track, whatever the character does.
constexpr float kTrackHalfWidth = 4;
}  // namespace

void CharacterFollow::Describe(engine::Fields<CharacterFollow>& f) {
    ARVELLE_FIELDS(f, followList);
}

void CharacterFollow::Start() {
    _followTarget = engine::SceneObject::FindWithTag("Player");
    if (_followTarget)
        _distanceZ = _followTarget->GetTransform().Position().z - GetTransform().Position().z;
}

void CharacterFollow::LateUpdate() {
    if (!_followTarget) return;
    const engine::Vector3 target = _followTarget->GetTransform().Position();
    engine::Transform& t = GetTransform();
    // With the player starting at z 10 and the formation at 4, `_distanceZ` is 6, and a player at
    // z 50 puts it at 44.
    t.SetPosition({std::clamp(target.x, -kTrackHalfWidth, kTrackHalfWidth), t.Position().y,
                   target.z - _distanceZ});
}

void CharacterFollow::SetNewPos(engine::SceneObject& object) {
    for (const auto& slot : followList) {
        if (!slot || slot->GetTransform().ChildCount() > 0) continue;
        object.GetTransform().SetParent(&slot->GetTransform());
        return;
    }
}

}  // namespace Arvelle::core
