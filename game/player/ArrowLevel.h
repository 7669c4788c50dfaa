// Shows the one model of its list that matches the saved power level, and
// switches when the level changes during the run.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class ArrowLevel : public engine::Behaviour {
    ARVELLE_TYPE(ArrowLevel, engine::Behaviour)

public:
    // Authored: one model per power level.
    std::vector<engine::Ref<engine::SceneObject>> arrows;

    int32_t _index = 0;
    int32_t _tempIndex = 0;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Arvelle::core
