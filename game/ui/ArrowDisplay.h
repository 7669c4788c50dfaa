// The quiver on the player's character: during the simulation phase it shows
// how many arrows the bow has left for hook shots, as a number and as up to
// one arrow model per arrow; in every other phase the quiver is hidden and the
// power text shows instead.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RichText.h"
#include "game/core/GameState.h"

namespace Arvelle::core {

class ArrowDisplay : public engine::Behaviour {
    ARVELLE_TYPE(ArrowDisplay, engine::Behaviour)

public:
    // Authored.
    engine::Ref<engine::RichText> arrowText;
    engine::Ref<engine::SceneObject> quivery;
    std::vector<engine::Ref<engine::SceneObject>> arrows;
    engine::Ref<engine::SceneObject> poof;
    engine::Ref<engine::SceneObject> powerText;

    // The bow's last announced count.
    int32_t _countArrow = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GetArrowCount(int32_t count);
    void GetState(GameState state);
    void WriteCount();
};

}  // namespace Arvelle::core
