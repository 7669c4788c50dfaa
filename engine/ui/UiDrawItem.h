// One drawable UI element as the renderer sees it: where (corners), how
// (colour with the canvas-group alpha applied, sprite and fill, or text runs)
// and in which order. Also what pointer hit tests walk, topmost last.
#pragma once

#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextRun.h"

namespace engine {

struct UiDrawItem {
    enum class Kind { Image, Text };

    Kind kind = Kind::Image;
    Ref<SceneObject> object;
    Ref<Graphic> graphic;
    // The root canvas, null for UI objects under no canvas (3D labels).
    Ref<Canvas> canvas;

    // World corners: bottom left, top left, top right, bottom right. Screen
    // pixels for overlay canvases. Labels on plain objects get the box their
    // WorldText (or its defaults) gives them.
    Vector3 corners[4];
    bool worldSpace = false;
    // The rectangle's size in its own units (UI units, or world units for
    // labels on plain objects): what sliced borders and font sizes measure.
    Vector2 size{0, 0};

    // The graphic's colour, its alpha already multiplied by groupAlpha (the
    // product of the enclosing canvas groups' alphas); draw with it as is.
    Color color{1, 1, 1, 1};
    float groupAlpha = 1;

    // Images.
    Ref<Sprite> sprite;
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // Texts.
    std::vector<TextRun> runs;
    float fontSize = 0;
    // Box units per font-size unit: 1 under a canvas, a tenth of a world
    // unit for labels on plain objects.
    float unitsPerFontSize = 1;
    RichText::Alignment alignment = RichText::Alignment::Center;
    Ref<Font> font;
    Ref<SpriteSheet> spriteSheet;

    // Drawing order: sorting order of the canvas layer, then the layer's
    // place among layers of equal order, then hierarchy order in the layer.
    int sortingOrder = 0;
    int layer = 0;
    int order = 0;

    // Takes pointer hits: a raycast target not under a group that lets hits
    // through.
    bool raycastTarget = false;
};

}  // namespace engine
