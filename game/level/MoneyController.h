// A money pickup that bobs and turns on the track or in a finish block's money
// deck; touching it pays its amount, scaled by the income stat, once.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class MoneyController : public engine::Behaviour {
    ARVELLE_TYPE(MoneyController, engine::Behaviour)

public:
    // Authored; replaced at start by the amount scaled by the income stat.
    int32_t _currency = 25;
    // Authored: the effect shown where the pickup is collected.
    engine::Ref<engine::SceneObject> partical;

    bool _collected = false;

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Arvelle::core
