// The light and air of a scene, as the renderer draws it: a sun shining
// along the object's forward axis, a hemisphere of ambient light (sky colour
// from above, ground colour from below), a soft rim towards the eye, a sky
// gradient from the horizon to the zenith, and fog that fades far surfaces
// into the horizon colour. The first enabled one on an active object is
// used; a scene without one is drawn on its camera's flat background in a
// plain light (Plain below). Nothing here runs per frame: a headless run
// only holds the values.
//
//     { "type": "Environment", "sunColor": "#FFF4E0", "skyTop": "#3F8CE8",
//       "skyHorizon": "#CBE7FF", "fogStart": 60, "fogEnd": 220 }
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

// The values the renderer lights a frame with; the defaults are a clear day,
// an Environment's defaults too.
struct EnvironmentValues {
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunIntensity = 0.55f;
    // Where the sun's light travels, unit length: from above, behind and left.
    Vector3 sunDirection{0.33f, -0.83f, 0.45f};
    Color skyAmbient{0.62f, 0.72f, 0.86f, 1};
    Color groundAmbient{0.62f, 0.60f, 0.56f, 1};
    float ambientIntensity = 0.7f;
    float rimIntensity = 0.18f;
    Color skyTop{0.25f, 0.55f, 0.92f, 1};
    Color skyHorizon{0.80f, 0.90f, 0.98f, 1};
    // Below the horizon, where no ground reaches.
    Color skyBelow{0.56f, 0.74f, 0.45f, 1};
    // Fog in world units from the eye; fogEnd at or below fogStart turns it off.
    float fogStart = 80;
    float fogEnd = 260;
};

class Environment : public Component {
    ARVELLE_TYPE(Environment, Component)
public:
    Color sunColor = EnvironmentValues{}.sunColor;
    float sunIntensity = EnvironmentValues{}.sunIntensity;
    Color skyAmbient = EnvironmentValues{}.skyAmbient;
    Color groundAmbient = EnvironmentValues{}.groundAmbient;
    float ambientIntensity = EnvironmentValues{}.ambientIntensity;
    float rimIntensity = EnvironmentValues{}.rimIntensity;
    Color skyTop = EnvironmentValues{}.skyTop;
    Color skyHorizon = EnvironmentValues{}.skyHorizon;
    Color skyBelow = EnvironmentValues{}.skyBelow;
    float fogStart = EnvironmentValues{}.fogStart;
    float fogEnd = EnvironmentValues{}.fogEnd;

    // Where the sun's light travels: the object's forward axis, unit length.
    Vector3 SunDirection() const;
    EnvironmentValues Values() const;

    // The one the renderer uses, or null when no enabled one is on an active object.
    static const Environment* Current();
    // The current one's values, or Plain().
    static EnvironmentValues Resolve();
    // The light of a scene without one: white, from above, front and left,
    // at least 0.35 of a surface's colour and 1.0 facing the light; no sky,
    // rim or fog.
    static EnvironmentValues Plain();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
