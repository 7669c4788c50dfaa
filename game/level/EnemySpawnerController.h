// Creates an enemy from a template when the level starts and slides it from
// its start point to its place on the track.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace Arvelle::core {

class EnemySpawnerController : public engine::Behaviour {
    ARVELLE_TYPE(EnemySpawnerController, engine::Behaviour)

public:
    // Authored.
    engine::Ref<engine::Template> spawner;
    engine::Ref<engine::SceneObject> start;
    engine::Ref<engine::SceneObject> end;

protected:
    void Start() override;
};

}  // namespace Arvelle::core
