// A virtual camera: a framing that a CameraBrain may show on its camera.
// Each rig places itself every frame: at its follow target plus an offset (in
// world axes, or in the target's own axes), or where its transform stands;
// turned towards its look-at target, or as its transform is turned. Damping
// eases the rig towards that place instead of jumping.
//
// Of all enabled rigs on active objects the one with the highest priority is
// live; among equal priorities the one enabled or re-prioritised last wins.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace engine {

class Camera;

enum class RigOffsetSpace { World, Target };

class CameraRig : public Behaviour {
    ARVELLE_TYPE(CameraRig, Behaviour)
public:
    int Priority() const { return priority; }
    // Changing the priority, like enabling the rig, makes it the latest
    // among rigs of equal priority.
    void SetPriority(int value);

    // Whether a brain shows this rig now (blending into it counts).
    bool IsLive() const;
    // The camera of the brain that shows this rig; null when none does.
    Camera* OutputCamera() const;

    // Moves the rig's transform to the pose it asks for; the brain calls it
    // once per frame for every rig, before it chooses.
    void UpdatePose(float deltaTime);

    // The best rig: highest priority, then latest; null when none is live.
    static CameraRig* Best();
    // Enabled rigs on active objects.
    static std::vector<CameraRig*> LiveRigs();

    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vector3 followOffset{0, 0, 0};
    RigOffsetSpace offsetSpace = RigOffsetSpace::World;
    Vector3 lookAtOffset{0, 0, 0};
    // Seconds in which the rig covers about two thirds of the way to its
    // target pose; 0 follows at once.
    float damping = 0;
    // Vertical field of view the rig asks of the camera; 0 keeps the camera's.
    float fieldOfView = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraBrain;
    // UpdatePose for every live rig, in enable order.
    static void UpdatePoses(float deltaTime);
    uint64_t stamp_ = 0;    // order of the last enable or priority change
    int seenPriority_ = 0;  // catches direct writes to `priority`
    bool placed_ = false;   // damping starts from the first pose
    uint64_t posedFrame_ = ~0ull;
};

}  // namespace engine

ARVELLE_ENUM(engine::RigOffsetSpace, "World", "Target");
