/*
 * Remembers the local x and z at the start and pulls the object back toward them in LateUpdate,
 * leaving y alone.
 */
#include "game/level/SoldierMovePos.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace Arvelle::core {

namespace {
constexpr float kTrackHalfWidth = 4;
// Share of the remaining distance covered each frame.
constexpr float kEase = 0.4f;
}  // namespace

void SoldierMovePos::Describe(engine::Fields<SoldierMovePos>&) {}

void SoldierMovePos::Start() {
    const engine::Vector3 p = GetTransform().LocalPosition();
    _startPosX = p.x;
    _startPosZ = p.z;
}

void SoldierMovePos::LateUpdate() {
    engine::Transform& t = GetTransform();
    const engine::Transform* parent = t.GetParent();
    const float px = parent ? parent->Position().x : 0.0f;
    const engine::Vector3 p = t.LocalPosition();
    // The limits are moved into the parent's space: with the parent at x 3 they are -7 and 1, so a
    // start x of 2 becomes 1, which is world x 4.
    const float targetX = std::clamp(_startPosX, -kTrackHalfWidth - px, kTrackHalfWidth - px);
    t.SetLocalPosition({p.x + (targetX - p.x) * kEase, p.y, p.z + (_startPosZ - p.z) * kEase});
}

}  // namespace Arvelle::core
