#include "game/level/ObjeMove.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Arvelle::core {

void ObjeMove::Describe(engine::Fields<ObjeMove>& f) {
    ARVELLE_FIELDS(f, _moveDistance, _speed, _right);
}

void ObjeMove::Start() {
    // A speed of 0 or less would make an endless or negative duration: the
    // object stands still instead.
    if (!(_speed > 0)) return;
    engine::Transform& t = GetTransform();
    const float x = t.Position().x;
    const float to = _right ? x + _moveDistance : x - _moveDistance;
    engine::Tween::MoveX(t, to, 2 / _speed)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace Arvelle::core
