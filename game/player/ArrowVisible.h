// The arrows shown on the bow between shots: the model of the saved power
// level, one or two extra copies beside it in double and triple shot, and the
// power-shot effect. It is set up each time it is enabled; the copies of one
// showing are destroyed when it is disabled, so they never pile up.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class ArrowVisible : public engine::Behaviour {
    ARVELLE_TYPE(ArrowVisible, engine::Behaviour)

public:
    // Authored.
    std::vector<engine::Ref<engine::SceneObject>> _arrowList;
    engine::Ref<engine::SceneObject> _firePartical;

    int32_t _arrowLevel = 0;
    // Extra copies made for the current showing.
    std::vector<engine::Ref<engine::SceneObject>> _tempArrow;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AddCopy(const engine::SceneObject& model, float dx);
};

}  // namespace Arvelle::core
