// The wall at the side of the track where arrow items end: it shows one arrow
// model per collected arrow, one every 0.1 s, in its places in order, and when
// the simulation starts its arrows vanish in a burst.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/core/GameState.h"

namespace Arvelle::core {

class QuiverWallController : public engine::Behaviour {
    ARVELLE_TYPE(QuiverWallController, engine::Behaviour)

public:
    // Shows `count` more arrows, one every 0.1 s; past the last place the
    // remaining rounds wait and add nothing.
    engine::Routine DelaySpawn(int32_t count);
    void SetArrow(int32_t count);

    // Authored.
    engine::Ref<engine::Template> arrowSpawn;
    std::vector<engine::Ref<engine::SceneObject>> spawnList;
    engine::Ref<engine::SceneObject> poof;

    std::vector<engine::Ref<engine::SceneObject>> arrowList;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GetState(GameState state);
};

}  // namespace Arvelle::core
