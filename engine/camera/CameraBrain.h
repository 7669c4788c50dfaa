// Shows camera rigs on the camera of its own object. After the frame's
// movement (in LateUpdate) it places every rig, picks the best one
// (CameraRig::Best) and moves the camera to it. When the best rig changes the
// camera blends from where it was, or from the outgoing rig as that rig moves
// on, to the new rig over `blendTime` seconds of scaled time, easing in and
// out (or linearly, or cutting at once). The first rig ever shown is cut to.
#pragma once

#include <vector>

#include "engine/camera/CameraRig.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class Camera;

enum class RigBlend { EaseInOut, Linear, Cut };

class CameraBrain : public Behaviour {
    ARVELLE_TYPE(CameraBrain, Behaviour)
public:
    CameraRig* ActiveRig() const { return active_.Get(); }
    bool IsBlending() const { return blending_; }
    // The camera this brain drives: the one on its own object.
    Camera* OutputCamera() const;

    // The brain on the main camera, or else the first enabled brain.
    static CameraBrain* Current();
    static std::vector<CameraBrain*> AllBrains();

    // One step of the brain; LateUpdate calls it with the frame's scaled time.
    void Tick(float deltaTime);

    float blendTime = 2;
    RigBlend blend = RigBlend::EaseInOut;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Pose {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        float fieldOfView = 0;
    };
    Pose CameraPose() const;
    static Pose RigPose(const CameraRig& rig);
    void Apply(const Pose& pose);

    Ref<CameraRig> active_;
    Ref<CameraRig> from_;  // the outgoing rig, while it lives
    Pose fromPose_;
    bool blending_ = false;
    float elapsed_ = 0;
};

}  // namespace engine

ARVELLE_ENUM(engine::RigBlend, "EaseInOut", "Linear", "Cut");
