// Sets what a camera renders into its depth textures, when the component is
// enabled and again before its first frame (a camera added after it is
// found then too).
#pragma once

#include "engine/base/Ref.h"
#include "engine/camera/Camera.h"
#include "engine/camera/DepthTextureMode.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace Loomkit {

class CameraDepthMode : public engine::Behaviour {
    ARVELLE_TYPE(CameraDepthMode, engine::Behaviour)
public:
    void FillCamera();

    // The camera on the same object, when not set.
    engine::Ref<engine::Camera> targetCamera;
    engine::DepthTextureMode depthTextureMode = engine::DepthTextureMode::None;

protected:
    void OnEnable() override;
    void Start() override;
};

}  // namespace Loomkit
