/*
 * Keeps the shared list of enabled rigs, places them and ranks them. A counter stamps a rig when
 * it is enabled or its priority changes, and Best uses the stamp to settle ties. A frame calls
 * UpdatePoses before Best, so that the chosen rig's transform is already up to date when a brain
 * reads it.
 */
#include "engine/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Fields.h"

namespace engine {

void CameraRig::Describe(Fields<CameraRig>& f) {
    ARVELLE_FIELDS(f, priority, follow, lookAt, followOffset, offsetSpace, lookAtOffset, damping,
                   fieldOfView);
}

namespace {

struct State {
    std::vector<Ref<CameraRig>> rigs;
    uint64_t counter = 0;
};

State& state() {
    static State s;
    return s;
}

const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] { state() = State{}; });

}  // namespace

void CameraRig::OnEnable() {
    stamp_ = ++state().counter;
    seenPriority_ = priority;
    // A rig enabled again jumps to its place instead of easing from where it was left.
    placed_ = false;
    state().rigs.push_back(Ref<CameraRig>(this));
}

void CameraRig::OnDisable() {
    auto& rigs = state().rigs;
    rigs.erase(std::remove(rigs.begin(), rigs.end(), Ref<CameraRig>(this)), rigs.end());
}

void CameraRig::SetPriority(int value) {
    // Setting the same value leaves the stamp alone, so it does not win a tie.
    if (value == priority) return;
    priority = value;
    // Keeps Best from taking this for a direct write and stamping the rig again.
    seenPriority_ = value;
    stamp_ = ++state().counter;
}

std::vector<CameraRig*> CameraRig::LiveRigs() {
    std::vector<CameraRig*> out;
    for (const Ref<CameraRig>& r : state().rigs)
        if (r && r->IsActiveAndEnabled()) out.push_back(r.Get());
    return out;
}

void CameraRig::UpdatePoses(float deltaTime) {
    // Placing a rig moves transforms only, so the list stays as it is.
    for (const Ref<CameraRig>& r : state().rigs)
        if (CameraRig* rig = r.Get(); rig && rig->IsActiveAndEnabled()) rig->UpdatePose(deltaTime);
}

CameraRig* CameraRig::Best() {
    CameraRig* best = nullptr;
    // Read in place: the brains ask every frame, and choosing changes no list.
    for (const Ref<CameraRig>& r : state().rigs) {
        CameraRig* rig = r.Get();
        if (!rig || !rig->IsActiveAndEnabled()) continue;
        // Done before the comparison, so that a direct write to priority counts in this very
        // choice.
        if (rig->priority != rig->seenPriority_) {
            rig->seenPriority_ = rig->priority;
            rig->stamp_ = ++state().counter;
        }
        if (!best || rig->priority > best->priority ||
            (rig->priority == best->priority && rig->stamp_ > best->stamp_))
            best = rig;
    }
    return best;
}

bool CameraRig::IsLive() const {
    return OutputCamera() != nullptr;
}

Camera* CameraRig::OutputCamera() const {
    // A brain switches its active rig when a blend starts, so the rig being left no longer counts
    // as live.
    for (CameraBrain* brain : CameraBrain::AllBrains())
        if (brain->ActiveRig() == this) return brain->OutputCamera();
    return nullptr;
}

void CameraRig::UpdatePose(float deltaTime) {
    // Several brains may ask in one frame; damping must advance once.
    if (posedFrame_ == Time::frameCount) return;
    posedFrame_ = Time::frameCount;

    Transform& self = GetTransform();
    Vector3 position = self.Position();
    if (Transform* target = follow.Get()) {
        // With Target, an offset of (0, 0, -5) from a target turned 90 degrees about Y becomes
        // (-5, 0, 0), still behind it.
        const Vector3 offset = offsetSpace == RigOffsetSpace::Target
                                   ? target->Rotation() * followOffset
                                   : followOffset;
        position = target->Position() + offset;
    }
    if (placed_ && damping > 0 && deltaTime > 0) {
        // The share of the old distance that remains. Exponents add up, so two steps of 0.1 s
        // leave as much as one of 0.2 s; a step as long as damping leaves about 0.37.
        const float keep = std::exp(-deltaTime / damping);
        position = glm::mix(position, self.Position(), keep);
    }
    self.SetPosition(position);
    if (Transform* target = lookAt.Get()) {
        const Vector3 toward = target->Position() + lookAtOffset - position;
        // A target at the rig's own position gives no direction to normalize, so the rotation
        // stays.
        if (glm::length(toward) > 1e-6f) {
            Quaternion wanted = math::LookRotation(glm::normalize(toward));
            if (placed_ && damping > 0 && deltaTime > 0)
                wanted = glm::slerp(wanted, self.Rotation(), std::exp(-deltaTime / damping));
            self.SetRotation(wanted);
        }
    }
    placed_ = true;
}

}  // namespace engine
