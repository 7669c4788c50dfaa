/*
 * Tracks the enabled Environments and turns the current one into the plain values a frame is lit
 * with. OnEnable appends and OnDisable removes, so the list keeps the order of enabling; Current
 * picks from its front and Resolve falls back to Plain.
 */
#include "engine/render/Environment.h"

#include <algorithm>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/StaticState.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace engine {

void Environment::Describe(Fields<Environment>& f) {
    ARVELLE_FIELDS(f, sunColor, sunIntensity, skyAmbient, groundAmbient, ambientIntensity,
                   rimIntensity, skyTop, skyHorizon, skyBelow, fogStart, fogEnd);
}

namespace {

std::vector<Ref<Environment>>& enabled() {
    static std::vector<Ref<Environment>> list;
    return list;
}

const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] { enabled().clear(); });

}  // namespace

void Environment::OnEnable() {
    enabled().push_back(Ref<Environment>(this));
}

void Environment::OnDisable() {
    auto& list = enabled();
    list.erase(std::remove(list.begin(), list.end(), Ref<Environment>(this)), list.end());
}

Vector3 Environment::SunDirection() const {
    const Vector3 forward = GetTransform().Forward();
    const float length = glm::length(forward);
    // An axis too short to normalise would divide by almost zero, so the light then falls straight
    // down.
    return length > 1e-6f ? forward / length : Vector3(0, -1, 0);
}

const Environment* Environment::Current() {
    // The reference is tested before it is used, as the list may hold one that no longer resolves.
    for (const Ref<Environment>& e : enabled())
        if (e && e->IsActiveAndEnabled()) return e.Get();
    return nullptr;
}

EnvironmentValues Environment::Values() const {
    EnvironmentValues v;
    v.sunColor = sunColor;
    v.sunIntensity = sunIntensity;
    v.sunDirection = SunDirection();
    v.skyAmbient = skyAmbient;
    v.groundAmbient = groundAmbient;
    v.ambientIntensity = ambientIntensity;
    v.rimIntensity = rimIntensity;
    v.skyTop = skyTop;
    v.skyHorizon = skyHorizon;
    v.skyBelow = skyBelow;
    v.fogStart = fogStart;
    v.fogEnd = fogEnd;
    return v;
}

EnvironmentValues Environment::Resolve() {
    const Environment* e = Current();
    return e ? e->Values() : Plain();
}

// Equal sky and ground ambient make the ambient part 0.35 whichever way a face points; facing the
// sun adds 0.65, giving 1.0. Equal fog distances switch the fog off.
EnvironmentValues Environment::Plain() {
    EnvironmentValues v;
    v.sunColor = {1, 1, 1, 1};
    v.sunIntensity = 0.65f;
    v.sunDirection = glm::normalize(Vector3(0.3f, -1, 0.5f));
    v.skyAmbient = v.groundAmbient = {1, 1, 1, 1};
    v.ambientIntensity = 0.35f;
    v.rimIntensity = 0;
    v.fogStart = v.fogEnd = 0;
    return v;
}

}  // namespace engine
