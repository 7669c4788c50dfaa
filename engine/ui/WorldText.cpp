/*
 * Finds the world corners of a text box, either by transforming the box through the object or by
 * spanning it along the main camera's axes.
 */
#include "engine/ui/WorldText.h"

#include "engine/camera/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

void WorldText::Describe(Fields<WorldText>& f) {
    ARVELLE_FIELDS(f, size, pivot, facing);
}

void WorldText::WorldCorners(const SceneObject& object, const WorldText* settings, Vector3 out[4]) {
    const Vector2 size = settings ? settings->size : DefaultSize();
    const Vector2 pivot = settings ? settings->pivot : Vector2(0.5f, 0.5f);
    const Facing facing = settings ? settings->facing : Facing::Fixed;
    const Transform& t = object.GetTransform();
    // The pivot lands on the local origin: size (2, 1) with pivot (0.5, 0.5) gives x from -1 to 1
    // and y from -0.5 to 0.5.
    const float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    const float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    if (facing == Facing::Camera) {
        // Upright towards the camera, keeping the object's scale.
        Vector3 right(1, 0, 0), up(0, 1, 0);
        // With no main camera the box lies along the world axes. The object's own rotation does
        // not turn the box in this branch.
        if (Camera* camera = Camera::Main()) {
            right = camera->GetTransform().Right();
            up = camera->GetTransform().Up();
        }
        const Vector3 scale = t.LossyScale(), p = t.Position();
        right *= scale.x;
        up *= scale.y;
        out[0] = p + right * x0 + up * y0;
        out[1] = p + right * x0 + up * y1;
        out[2] = p + right * x1 + up * y1;
        out[3] = p + right * x1 + up * y0;
        return;
    }
    out[0] = t.TransformPoint({x0, y0, 0});
    out[1] = t.TransformPoint({x0, y1, 0});
    out[2] = t.TransformPoint({x1, y1, 0});
    out[3] = t.TransformPoint({x1, y0, 0});
}

}  // namespace engine
