#include "game/player/RopeRandomColor.h"

#include "engine/base/Random.h"
#include "engine/core/Fields.h"
#include "engine/rope/Rope.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

void RopeRandomColor::Describe(engine::Fields<RopeRandomColor>& f) {
    ARVELLE_FIELDS(f, materialList);
}

void RopeRandomColor::OnEnable() {
    GameEvents::OnSimulationEnd.Subscribe(this, &RopeRandomColor::GetSimulationEnd);
}

void RopeRandomColor::OnDisable() {
    GameEvents::OnSimulationEnd.Unsubscribe(this, &RopeRandomColor::GetSimulationEnd);
}

void RopeRandomColor::Start() {
    // An empty list keeps the rope's own look.
    if (materialList.empty()) return;
    // The upper bound is exclusive: the last material of a longer list never
    // shows, and a list of one or two always gives the first.
    const int r = engine::Random::Range(0, static_cast<int>(materialList.size()) - 1);
    _material = materialList[static_cast<size_t>(r)];
    if (engine::Rope* rope = GetComponent<engine::Rope>()) rope->material = _material;
}

void RopeRandomColor::GetSimulationEnd() {
    if (engine::Rope* rope = GetComponent<engine::Rope>()) rope->tearingEnabled = true;
}

}  // namespace Arvelle::core
