#include "game/player/Rotate.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Arvelle::core {

void Rotate::Describe(engine::Fields<Rotate>& f) {
    ARVELLE_FIELDS(f, _x, _y, _z, _speed);
}

void Rotate::Start() {
    engine::Vector3 halfTurn;
    if (_x)
        halfTurn = {180, 0, 0};
    else if (_y)
        halfTurn = {0, 180, 0};
    else if (_z)
        halfTurn = {0, 0, 180};
    else
        return;
    // A half turn in no time (or negative time) would spin without bound in
    // one frame; such a prop stands still.
    if (!(_speed > 0)) return;
    engine::Tween::LocalRotate(GetTransform(), halfTurn, _speed)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
}

}  // namespace Arvelle::core
