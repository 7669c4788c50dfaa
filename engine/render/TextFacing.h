// World-space UI (canvases in the world, labels on plain objects) is a flat
// sheet with a front: seen from behind, its text would read mirrored. The
// renderer asks whether the eye is behind a sheet and, if so, reflects the
// sheet's items across its vertical centre line, so a label reads the same
// from either side (the character's power meter seen from the finish camera
// in front of it).
#pragma once

#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct UiDrawItem;

class TextFacing {
public:
    // Corners: bottom left, top left, top right, bottom right. The front is
    // the side from which the bottom edge runs to the right: the -Z side of
    // a sheet in its own XY plane.
    static bool SeenFromBehind(const Vector3 sheet[4], const Vector3& eye);
    // Reflects `corners` (an item on the sheet, or the sheet itself) across
    // the plane through the sheet's centre that is normal to its bottom edge.
    static void Mirror(Vector3 corners[4], const Vector3 sheet[4]);
    // Turns every world-space item seen from behind by `eye` to face it: an
    // item under a world canvas is reflected across the canvas's sheet (so
    // the whole canvas reads as from the front), a label on a plain object
    // across its own box. Overlay items are left as they are.
    static void FaceEye(std::vector<UiDrawItem>& items, const Vector3& eye);
};

}  // namespace engine
