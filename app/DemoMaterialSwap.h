// A demo behaviour: after `delay` seconds it puts `material` into material
// slot `slot` of the MeshRenderer on its object, the way a gate changes
// colour, and logs the swap. Linked into the player only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"

namespace app {

class DemoMaterialSwap : public engine::Behaviour {
    ARVELLE_TYPE(DemoMaterialSwap, engine::Behaviour)
public:
    float delay = 1;
    int slot = 0;
    engine::Ref<engine::Material> material;

protected:
    void Start() override;

private:
    engine::Routine SwapLater();
};

}  // namespace app
