/*
 * Keeps a list of the enabled cameras and converts points between world space, the viewport and
 * screen pixels. A world point is moved into the camera's local space, scaled to -1..1 by the
 * projection, then mapped to 0..1 and to pixels through PixelRect; LocalPointAt is the way back.
 * The z of a viewport or screen point is the distance along the camera's forward axis, not a depth
 * buffer value.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/StaticState.h"
#include "engine/camera/DepthTextureModeField.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace engine {

void Camera::Describe(Fields<Camera>& f) {
    ARVELLE_FIELDS(f, fieldOfView, nearClipPlane, farClipPlane, orthographic, orthographicSize,
                   rect, depth, backgroundColor, depthTextureMode);
}

namespace {

std::vector<Ref<Camera>>& enabled() {
    static std::vector<Ref<Camera>> list;
    return list;
}

const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] { enabled().clear(); });

}  // namespace

void Camera::OnEnable() {
    enabled().push_back(Ref<Camera>(this));
}

void Camera::OnDisable() {
    auto& list = enabled();
    list.erase(std::remove(list.begin(), list.end(), Ref<Camera>(this)), list.end());
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    // The list holds weak handles in the order of enabling, so destroyed cameras are skipped here.
    for (const Ref<Camera>& c : enabled())
        if (c && c->IsActiveAndEnabled()) out.push_back(c.Get());
    return out;
}

// Prefers the tagged camera, falls back to the one enabled earliest, and returns null when no
// camera is active.
Camera* Camera::Main() {
    std::vector<Camera*> all = AllCameras();
    for (Camera* c : all)
        if (c->CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // In rect, z is the width and w the height, as fractions of the screen: (0.5, 0, 0.5, 1) on
    // 1920x1080 is the right half, 960 wide from x = 960.
    return Rect{rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}

void Camera::SetPixelRect(const Rect& pixels) {
    // At least 1, so a screen of size zero cannot cause a division by zero.
    const float w = static_cast<float>(std::max(1, Screen::Width()));
    const float h = static_cast<float>(std::max(1, Screen::Height()));
    rect = Vector4(pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h);
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Leaves out the transform's scale, as WorldToViewportPoint does, so both agree.
    Matrix4 world = glm::translate(Matrix4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    // Our cameras look along +Z; OpenGL view space looks along -Z.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    // orthographicSize is half the visible height: 5 at aspect 2 shows 20 by 10 units.
    if (orthographic)
        return glm::ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                          orthographicSize, nearClipPlane, farClipPlane);
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = GetTransform();
    const Vector3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    // Negative behind the camera, where the perspective division mirrors x and y; callers must
    // check z before using the point.
    const float distance = local.z;
    float nx, ny;
    if (orthographic) {
        nx = local.x / (orthographicSize * Aspect());
        ny = local.y / orthographicSize;
    } else {
        const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
        // A point in the camera plane has no projection; keep it finite.
        const float d = std::abs(distance) > 1e-6f ? distance : 1e-6f;
        // With a 90 degree field of view and aspect 1, local (2, 0, 4) gives nx = 0.5 and viewport
        // x = 0.75.
        nx = local.x / (d * tanHalf * Aspect());
        ny = local.y / (d * tanHalf);
    }
    return Vector3((nx + 1) * 0.5f, (ny + 1) * 0.5f, distance);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect r = PixelRect();
    return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

// Inverts the projection of WorldToViewportPoint: in that example vx = 0.75 at distance 4 gives x
// = 2 again.
Vector3 Camera::LocalPointAt(float vx, float vy, float distance) const {
    const float nx = vx * 2 - 1;
    const float ny = vy * 2 - 1;
    if (orthographic)
        return Vector3(nx * orthographicSize * Aspect(), ny * orthographicSize, distance);
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    return Vector3(nx * distance * tanHalf * Aspect(), ny * distance * tanHalf, distance);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Rect r = PixelRect();
    // An empty viewport has no fractions to compute, so its centre is used.
    const float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0.5f;
    const float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0.5f;
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * LocalPointAt(vx, vy, screen.z);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    // Two points one unit apart in depth give the direction for both projections; the ray starts
    // on the near plane, not at the camera.
    const Vector3 nearPoint = ScreenToWorldPoint(Vector3(screen.x, screen.y, nearClipPlane));
    const Vector3 farPoint = ScreenToWorldPoint(Vector3(screen.x, screen.y, nearClipPlane + 1));
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine
