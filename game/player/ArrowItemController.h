// A bundle of arrows won during the run: a dropped enemy quiver, an arrow freed
// from a glass wall, or a filled quiver. Once released it hops to the side
// lane and slides forward by itself until it enters a quiver wall, where its
// count goes to the bow (CollectArrowRequest) and the wall shows the arrows.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace Arvelle::core {

class ArrowItemController : public engine::Behaviour {
    ARVELLE_TYPE(ArrowItemController, engine::Behaviour)

public:
    // Release operations: each sets the count and starts its hop.
    void SetCountNoDelay(int32_t count);
    void SetCount(int32_t count);
    void SetCountArrow(int32_t count);

    // The hops, for releasers that set arrowCount themselves:
    //     item.StartRoutine(item.DelayJump());
    // Jump: a short punch, then straight to the lane.
    engine::Routine Jump();
    // DelayJump: a hop forward first, then to the lane.
    engine::Routine DelayJump();
    // DelayJumpArrow: a fall and tumble under gravity, then to the lane.
    engine::Routine DelayJumpArrow();

    // Authored (poof is optional).
    engine::Ref<engine::Template> poof;
    int32_t arrowCount = 0;

    bool _goForward = false;
    bool _trigger = false;

    // The side lane every hop lands in; the item keeps its z.
    static constexpr float kLaneX = -6.3f;
    static constexpr float kLaneY = 0.5f;

protected:
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void SetKinematic(bool kinematic);
    void JumpToLane();
};

}  // namespace Arvelle::core
