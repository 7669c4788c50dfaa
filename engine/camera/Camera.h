// A perspective (or orthographic) view of the scene. Its viewport is a
// fraction of the screen (`rect`: x, y, width, height in 0..1) whose pixel
// size follows engine::Screen; it looks along its transform's forward (+Z)
// axis. Screen points are pixels from the bottom left; their z is the
// distance in front of the camera along its forward axis. View and projection
// matrices use the OpenGL convention (view space looks down -Z, clip space
// -1..1) for the renderer.
//
// Camera::Main() is the enabled camera on an active object tagged
// "MainCamera", or else the first enabled camera.
#pragma once

#include <vector>

#include "engine/base/Rect.h"
#include "engine/camera/DepthTextureMode.h"
#include "engine/camera/Ray.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class Camera : public Behaviour {
    ARVELLE_TYPE(Camera, Behaviour)
public:
    static Camera* Main();
    // Enabled cameras on active objects, in enable order.
    static std::vector<Camera*> AllCameras();

    Rect PixelRect() const;
    // Sets `rect` so that the viewport covers these pixels of the screen.
    void SetPixelRect(const Rect& pixels);
    float Aspect() const;

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // Viewport points are fractions of the viewport (0..1), z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const {
        return ScreenPointToRay(Vector3(screen, 0));
    }

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the viewport height in world units
    Vector4 rect{0, 0, 1, 1};
    float depth = 0;  // drawing order among cameras
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-local point (+Z forward) for a viewport fraction at a depth.
    Vector3 LocalPointAt(float vx, float vy, float distance) const;
};

}  // namespace engine
