/*
 * Turns the poses of camera rigs into the motion of a real camera. Each Tick first lets the rigs
 * place themselves, then takes the best one and writes its pose, or a mix of a start pose and that
 * pose, to the brain's transform and camera. The state of a blend is kept in active_, from_,
 * fromPose_, elapsed_ and blending_, which Tick alone changes. Enabled brains also stand in a
 * shared list that Current searches.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/camera/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

void CameraBrain::Describe(Fields<CameraBrain>& f) {
    ARVELLE_FIELDS(f, blendTime, blend);
}

namespace {

std::vector<Ref<CameraBrain>>& brains() {
    static std::vector<Ref<CameraBrain>> list;
    return list;
}

const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] { brains().clear(); });

// The clamp holds the weight at 1 when the last frame overshoots blendTime. With EaseInOut, t =
// 0.25 gives 0.0625 * 2.5 = 0.156, and t = 0.5 gives 0.5.
float Ease(RigBlend blend, float t) {
    t = math::Clamp01(t);
    return blend == RigBlend::EaseInOut ? t * t * (3 - 2 * t) : t;
}

}  // namespace

void CameraBrain::OnEnable() {
    brains().push_back(Ref<CameraBrain>(this));
}

void CameraBrain::OnDisable() {
    auto& list = brains();
    // Keeps the order of the other brains, on which the fallback in Current depends.
    list.erase(std::remove(list.begin(), list.end(), Ref<CameraBrain>(this)), list.end());
}

std::vector<CameraBrain*> CameraBrain::AllBrains() {
    std::vector<CameraBrain*> out;
    for (const Ref<CameraBrain>& b : brains())
        if (b && b->IsActiveAndEnabled()) out.push_back(b.Get());
    return out;
}

CameraBrain* CameraBrain::Current() {
    std::vector<CameraBrain*> all = AllBrains();
    if (Camera* main = Camera::Main())
        for (CameraBrain* b : all)
            if (&b->Owner() == &main->Owner()) return b;
    return all.empty() ? nullptr : all.front();
}

Camera* CameraBrain::OutputCamera() const {
    return GetComponent<Camera>();
}

void CameraBrain::LateUpdate() {
    Tick(Time::deltaTime);
}

CameraBrain::Pose CameraBrain::CameraPose() const {
    const Camera* camera = OutputCamera();
    return Pose{GetTransform().Position(), GetTransform().Rotation(),
                camera ? camera->fieldOfView : 0.0f};
}

CameraBrain::Pose CameraBrain::RigPose(const CameraRig& rig) {
    return Pose{rig.GetTransform().Position(), rig.GetTransform().Rotation(), rig.fieldOfView};
}

void CameraBrain::Apply(const Pose& pose) {
    GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
    if (Camera* camera = OutputCamera(); camera && pose.fieldOfView > 0)
        camera->fieldOfView = pose.fieldOfView;
}

void CameraBrain::Tick(float deltaTime) {
    CameraRig::UpdatePoses(deltaTime);
    CameraRig* best = CameraRig::Best();
    // With no rig the camera stays where it is. Forgetting the active rig means that the next one
    // is cut to.
    if (!best) {
        active_ = nullptr;
        blending_ = false;
        return;
    }

    bool started = false;
    if (best != active_.Get()) {
        CameraRig* outgoing = active_.Get();
        // Without an outgoing rig there is no pose to start from.
        const bool cut = blend == RigBlend::Cut || blendTime <= 0 || !outgoing;
        if (!cut) {
            // Mid-blend the camera stands between two rigs: blend on from
            // there. Otherwise follow the outgoing rig as it keeps moving.
            fromPose_ = blending_ ? CameraPose() : RigPose(*outgoing);
            if (fromPose_.fieldOfView <= 0) fromPose_.fieldOfView = CameraPose().fieldOfView;
            // An empty from_ freezes fromPose_ at the camera's pose for the whole blend.
            from_ = blending_ ? Ref<CameraRig>() : Ref<CameraRig>(outgoing);
            elapsed_ = 0;
            started = true;
        }
        blending_ = !cut;
        active_ = Ref<CameraRig>(best);
    }

    Pose target = RigPose(*best);
    if (target.fieldOfView <= 0) target.fieldOfView = CameraPose().fieldOfView;
    if (!blending_) {
        Apply(target);
        return;
    }
    // The frame that starts a blend shows weight 0 and time counts from the next one. A negative
    // step cannot run the blend backwards.
    if (!started) elapsed_ += std::max(0.0f, deltaTime);
    // Once the outgoing rig is disabled or gone, its last pose remains the start.
    if (CameraRig* outgoing = from_.Get(); outgoing && outgoing->IsActiveAndEnabled()) {
        fromPose_ = RigPose(*outgoing);
        if (fromPose_.fieldOfView <= 0) fromPose_.fieldOfView = target.fieldOfView;
    }
    const float w = Ease(blend, elapsed_ / blendTime);
    Apply(Pose{glm::mix(fromPose_.position, target.position, w),
               glm::slerp(fromPose_.rotation, target.rotation, w),
               fromPose_.fieldOfView + (target.fieldOfView - fromPose_.fieldOfView) * w});
    // This frame already had weight 1, so following the rig directly from the next frame causes no
    // jump.
    if (elapsed_ >= blendTime) blending_ = false;
}

}  // namespace engine
