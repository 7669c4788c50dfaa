/*
 * Copies the chosen depth mode onto a camera from two lifecycle callbacks, and does nothing while
 * there is no camera.
 */
#include "framework/utility/CameraDepthMode.h"

#include "engine/camera/DepthTextureModeField.h"
#include "engine/core/Fields.h"

namespace Loomkit {

void CameraDepthMode::Describe(engine::Fields<CameraDepthMode>& f) {
    ARVELLE_FIELDS(f, targetCamera, depthTextureMode);
}

void CameraDepthMode::OnEnable() {
    FillCamera();
}

void CameraDepthMode::Start() {
    FillCamera();
}

void CameraDepthMode::FillCamera() {
    // The lookup runs only while the reference is empty, so an assigned camera wins.
    if (!targetCamera) targetCamera = GetComponent<engine::Camera>();
    if (targetCamera) targetCamera->depthTextureMode = depthTextureMode;
}

}  // namespace Loomkit
