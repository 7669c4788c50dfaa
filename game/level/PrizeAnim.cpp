/*
 * Starts one endless eased tween between the object's initial rotation and 30 about y, taking 3 s
 * each way.
 */
#include "game/level/PrizeAnim.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Arvelle::core {

void PrizeAnim::Describe(engine::Fields<PrizeAnim>&) {}

void PrizeAnim::Start() {
    engine::Tween::LocalRotate(GetTransform(), {0, 30, 0}, 3)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace Arvelle::core
