// The triangles of a UI image, in the image's own rectangle: positions run
// from (0, 0) at the bottom left to (1, 1) at the top right, texture
// coordinates lie in the sprite's rectangle of its texture. Renderers map the
// positions onto the rectangle's corners; tests measure the shown area and
// which points it covers, so the fill geometry is checked without a window.
#pragma once

#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Image.h"

namespace engine {

struct UiVertex {
    Vector2 position;
    Vector2 uv;
};

struct ImageMeshInput {
    Image::Type type = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    // Sprite rectangle in texture coordinates: x, y, width, height.
    Vector4 uvRect{0, 0, 1, 1};
    // Sliced images: the rectangle's size in its own units, the sprite's
    // size in pixels and its borders (left, bottom, right, top) in pixels.
    Vector2 size{100, 100};
    Vector2 spritePixels{0, 0};
    Vector4 border{0, 0, 0, 0};
};

class ImageMesh {
public:
    // A triangle list: three vertices per triangle, counter-clockwise.
    static std::vector<UiVertex> Build(const ImageMeshInput& input);
    static ImageMeshInput From(const Image& image, Vector2 size);

    // Area covered by a triangle list, in units of the whole rectangle.
    static float Area(const std::vector<UiVertex>& triangles);
    // Whether a point of the rectangle lies inside one of the triangles.
    static bool Covers(const std::vector<UiVertex>& triangles, Vector2 point);
};

}  // namespace engine
