// A glass wall with a health bar that hides arrows behind it. Each hit cracks
// it and lets a glass piece fall as the health drops; at 0 the wall vanishes
// and every hidden arrow becomes a one-arrow item that jumps to the side lane
// and on to the quiver wall.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"

namespace Arvelle::core {

class GlassWall : public engine::Behaviour {
    ARVELLE_TYPE(GlassWall, engine::Behaviour)

public:
    // Authored.
    float health = 0;
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::SceneObject> healthCanvas;
    engine::Ref<engine::SceneObject> normalGlass;
    engine::Ref<engine::SceneObject> breakGlass;
    std::vector<engine::Ref<engine::SceneObject>> glassPieces;
    int32_t arrowCount = 0;
    engine::Ref<engine::Template> spawnArrow;
    std::vector<engine::Ref<engine::SceneObject>> spawnPos;
    engine::Ref<engine::AudioClip> _ArrowHit;

    float _startHealth = 0;
    // The hidden arrows created at start.
    std::vector<engine::Ref<engine::SceneObject>> arrowList;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine PieceOff(engine::Ref<engine::SceneObject> piece);
    void ReleaseArrows();

    engine::Ref<engine::AudioSource> _arrowThrowSound;
    bool _released = false;
};

}  // namespace Arvelle::core
