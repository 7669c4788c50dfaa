// An empty quiver along the track that the player's bow fills. The bow hands
// each ordinary arrow to SetArrow, which gives it a slot; the arrow flies there
// and reports its landing through TextUp. A quiver that is full, or that
// enters a "Collect" trigger, turns into an arrow item (the ArrowItemController
// on the same object) that hops to the side lane carrying its arrows.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RichText.h"

namespace Arvelle::core {

class QuiverCollectableController : public engine::Behaviour {
    ARVELLE_TYPE(QuiverCollectableController, engine::Behaviour)

public:
    // The slot for `arrow`, or null when the quiver takes no more arrows (the
    // arrow then flies on as an ordinary one). Makes the arrow a child.
    engine::Transform* SetArrow(engine::SceneObject& arrow);
    // One more arrow has landed in its slot.
    void TextUp();
    // Stops the sway and every tween on the quiver.
    void CloseScript();
    bool GetFixed() const { return _fixed; }
    bool GetSimpleMove() const { return _simpleMove; }

    // Authored.
    std::vector<engine::Ref<engine::SceneObject>> arrowPos;
    engine::Ref<engine::RichText> arrowText;
    int32_t _arrowCapacity = 0;
    bool _fixed = true;
    bool _simpleMove = true;
    int32_t _arrowCount = 0;

    // Arrows assigned so far, in order of assignment.
    std::vector<engine::Ref<engine::SceneObject>> arrowList;
    bool _collect = false;

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Collect();
    void HandOver(int32_t count);
};

}  // namespace Arvelle::core
