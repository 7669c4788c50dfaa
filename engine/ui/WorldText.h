// Places the RichText of a plain world object (one under no canvas): gate
// values, counts and health numbers that stand in the level. The text is laid
// out in a box of `size` world units around the object's position (`pivot`
// is the box's point that sits there), either in the object's own XY plane,
// read from the -Z side the way the camera looks at the track (Fixed), or
// turned towards the main camera every frame (Camera). Font sizes of world
// text count tenths of a world unit, so fontSize 10 makes lines one unit
// tall; text wider than the box shrinks to fit it. A RichText on a plain
// object without this component is drawn as if it had one with the defaults.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class SceneObject;

class WorldText : public Component {
    ARVELLE_TYPE(WorldText, Component)
public:
    enum class Facing { Fixed, Camera };

    Vector2 size = DefaultSize();
    Vector2 pivot{0.5f, 0.5f};
    Facing facing = Facing::Fixed;

    // World units per font-size unit.
    static constexpr float kUnitsPerFontSize = 0.1f;
    // The box of a label on a plain object that has no WorldText.
    static Vector2 DefaultSize() { return {2, 1}; }

    // The box's world corners: bottom left, top left, top right, bottom
    // right, for `object` with these settings, or the defaults above when
    // `settings` is null.
    static void WorldCorners(const SceneObject& object, const WorldText* settings, Vector3 out[4]);
};

}  // namespace engine

ARVELLE_ENUM(engine::WorldText::Facing, "Fixed", "Camera");
