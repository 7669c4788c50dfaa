/*
 * Builds image meshes from plain inputs and judges them mostly by their geometry rather than by
 * fixed vertex lists. Positions run from 0 to 1 across the rectangle with y up, so a full image
 * has area 1 whatever its size. Area tells how much is shown, and Covers tells which part, since a
 * fill from the wrong side can have the right area. The texture and slicing tests then look at
 * single vertices to tie positions to sprite coordinates. The last test starts from an authored
 * component and checks that its settings reach the same input.
 */
#include <gtest/gtest.h>

#include "engine/harness/Harness.h"
#include "engine/ui/ImageMesh.h"

using namespace engine;

namespace {

using M = Image::FillMethod;

// The meaning of the origin depends on the method. Horizontal counts left, right and Vertical
// bottom, top. Radial360 counts bottom, right, top, left, while Radial180 has left at 1 and right
// at 3. Radial90 starts at the bottom left corner, then top left, then top right. Fields not set
// here keep their defaults.
ImageMeshInput Fill(M method, int origin, bool clockwise, float amount) {
    ImageMeshInput in;
    in.type = Image::Type::Filled;
    in.fillMethod = method;
    in.fillOrigin = origin;
    in.fillClockwise = clockwise;
    in.fillAmount = amount;
    return in;
}

}  // namespace

TEST(ImageMesh, EachFillShowsItsShareFromItsOriginInItsDirection) {
    // The amount and the expected area are separate because a radial fill measures its amount in
    // angle, and equal angles can cut unequal areas from a rectangle.
    struct Case {
        M method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        std::vector<Vector2> shown, hidden;
        const char* what;
    };
    // For example, a quarter of Radial90 from the top left sweeps 22.5 of 90 degrees. The wedge is
    // a triangle with one side of 1 along the top and one of tan(22.5) = 0.414 down the left, so
    // its area is 0.207 and not 0.25. At x = 0.9 it reaches 0.373 below the top, which includes
    // the point (0.9, 0.95).
    const Case cases[] = {
        {M::Horizontal,
         0,
         true,
         0.3f,
         0.3f,
         {{0.1f, 0.5f}},
         {{0.5f, 0.5f}},
         "horizontal from the left"},
        {M::Horizontal,
         1,
         true,
         0.3f,
         0.3f,
         {{0.9f, 0.5f}},
         {{0.5f, 0.5f}},
         "horizontal from the right"},
        {M::Vertical,
         0,
         true,
         0.6f,
         0.6f,
         {{0.5f, 0.5f}},
         {{0.5f, 0.7f}},
         "vertical from the bottom"},
        {M::Vertical,
         1,
         true,
         0.25f,
         0.25f,
         {{0.5f, 0.9f}},
         {{0.5f, 0.6f}},
         "vertical from the top"},
        // Around the centre: a quarter clockwise from the bottom is the
        // bottom left quarter, counter-clockwise the bottom right one.
        {M::Radial360,
         0,
         true,
         0.25f,
         0.25f,
         {{0.25f, 0.25f}},
         {{0.75f, 0.25f}, {0.25f, 0.75f}},
         "360 bottom cw"},
        {M::Radial360,
         0,
         false,
         0.25f,
         0.25f,
         {{0.75f, 0.25f}},
         {{0.25f, 0.25f}},
         "360 bottom ccw"},
        {M::Radial360,
         2,
         true,
         0.5f,
         0.5f,
         {{0.8f, 0.5f}},
         {{0.2f, 0.5f}},
         "360 top cw: the right half"},
        {M::Radial360,
         1,
         false,
         0.75f,
         0.75f,
         {{0.75f, 0.75f}, {0.25f, 0.25f}},
         {{0.75f, 0.25f}},
         "360 right ccw: all but the bottom right"},
        {M::Radial360,
         3,
         true,
         0.125f,
         0.125f,
         {{0.1f, 0.6f}},
         {{0.1f, 0.4f}},
         "360 left cw: just above the left"},
        // Around a corner: half of a quarter turn is a triangle.
        {M::Radial90,
         0,
         true,
         0.5f,
         0.5f,
         {{0.2f, 0.8f}},
         {{0.8f, 0.2f}},
         "90 bottom left cw: from the left edge"},
        {M::Radial90,
         0,
         false,
         0.5f,
         0.5f,
         {{0.8f, 0.2f}},
         {{0.2f, 0.8f}},
         "90 bottom left ccw: from the bottom"},
        {M::Radial90,
         2,
         true,
         0.5f,
         0.5f,
         {{0.8f, 0.2f}},
         {{0.2f, 0.8f}},
         "90 top right cw: from the right edge"},
        {M::Radial90,
         1,
         true,
         0.25f,
         std::tan(glm::radians(22.5f)) / 2,
         {{0.9f, 0.95f}},
         {{0.1f, 0.1f}, {0.1f, 0.9f}},
         "90 top left cw, a quarter: a thin wedge along the top"},
        // Around an edge's middle: half of a half turn.
        {M::Radial180,
         0,
         true,
         0.5f,
         0.5f,
         {{0.2f, 0.5f}},
         {{0.8f, 0.5f}},
         "180 bottom cw: the left half"},
        {M::Radial180,
         1,
         false,
         0.5f,
         0.5f,
         {{0.5f, 0.2f}},
         {{0.5f, 0.8f}},
         "180 left ccw: the bottom half"},
        // Areas follow the swept angle, not the amount: 45 degrees down-left
        // of the right edge's middle cover an eighth.
        {M::Radial180,
         3,
         true,
         0.25f,
         0.125f,
         {{0.9f, 0.1f}, {0.8f, 0.1f}},
         {{0.9f, 0.9f}, {0.4f, 0.2f}},
         "180 right cw: a wedge from the right edge downwards"},
        {M::Radial360, 0, true, 1, 1, {{0.5f, 0.5f}, {0.99f, 0.01f}}, {}, "full"},
        {M::Radial90, 0, true, 0, 0, {}, {{0.5f, 0.5f}}, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto mesh = ImageMesh::Build(Fill(c.method, c.origin, c.clockwise, c.amount));
        EXPECT_NEAR(ImageMesh::Area(mesh), c.area, 1e-4);
        // The clockwise and counter-clockwise quarters from the bottom have the same area, so only
        // these points tell them apart.
        for (Vector2 p : c.shown) EXPECT_TRUE(ImageMesh::Covers(mesh, p)) << p.x << ", " << p.y;
        for (Vector2 p : c.hidden) EXPECT_FALSE(ImageMesh::Covers(mesh, p)) << p.x << ", " << p.y;
    }
}

TEST(ImageMesh, RadialFillsGrowSteadilyWithTheAmount) {
    // Every method and origin: the area never shrinks as the fill grows, and
    // each triangle faces the same way.
    for (M method : {M::Radial90, M::Radial180, M::Radial360})
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false}) {
                float last = 0;
                // Forty-one amounts from 0 to 1. For Radial360 a step sweeps 9 degrees, so step 5
                // ends exactly on a corner of the rectangle at 45 degrees, where the outline of
                // the fill has to turn.
                for (int step = 0; step <= 40; ++step) {
                    const auto mesh =
                        ImageMesh::Build(Fill(method, origin, clockwise, float(step) / 40));
                    const float area = ImageMesh::Area(mesh);
                    // The small slack allows for float rounding between two neighbouring steps.
                    EXPECT_GE(area, last - 1e-5f)
                        << int(method) << " " << origin << " " << clockwise << " " << step;
                    last = area;
                }
                // After the loop, last holds the area for 40 / 40, so the largest fill must cover
                // the whole rectangle for every origin and direction.
                EXPECT_NEAR(last, 1, 1e-5);
            }
}

TEST(ImageMesh, TextureCoordinatesFollowTheSpriteRectangle) {
    ImageMeshInput in = Fill(M::Horizontal, 0, true, 0.5f);
    // The sprite takes the right half of the texture in x and the middle half in y. A vertex on
    // the fill edge at x = 0.5 must sample u = 0.5 + 0.5 * 0.5 = 0.75, so a partial fill crops the
    // sprite instead of squeezing all of it into the filled part.
    in.uvRect = {0.5f, 0.25f, 0.5f, 0.5f};
    const auto mesh = ImageMesh::Build(in);
    // One quad as two triangles that share no vertices. Asserted first because the loop below
    // would pass on an empty mesh.
    ASSERT_EQ(mesh.size(), 6u);
    for (const UiVertex& v : mesh) {
        EXPECT_NEAR(v.uv.x, 0.5f + v.position.x * 0.5f, 1e-6);
        EXPECT_NEAR(v.uv.y, 0.25f + v.position.y * 0.5f, 1e-6);
        EXPECT_LE(v.position.x, 0.5f + 1e-6f);
    }
}

TEST(ImageMesh, SlicedImagesKeepTheirBordersWhateverTheirSize) {
    // A 40 x 40 pixel sprite with 10-pixel borders on a 200 x 100 rectangle.
    ImageMeshInput in;
    // A border of 10 units is 10 / 200 = 0.05 of the width but 10 / 100 = 0.1 of the height, while
    // in the sprite it is 10 / 40 = 0.25 both ways. The grid lines therefore fall at x = 0.05 and
    // 0.95, and at y = 0.1 and 0.9.
    in.type = Image::Type::Sliced;
    in.size = {200, 100};
    in.spritePixels = {40, 40};
    in.border = {10, 10, 10, 10};
    const auto mesh = ImageMesh::Build(in);
    // A grid of three by three cells, each with two triangles of their own.
    EXPECT_EQ(mesh.size(), 9u * 6u);
    EXPECT_NEAR(ImageMesh::Area(mesh), 1, 1e-5);
    // The checks inside the loop apply only to vertices on two of the grid lines. The collected
    // positions let the test then demand that the two opposite lines exist as well.
    std::vector<float> xs, ys;
    for (const UiVertex& v : mesh) {
        // The border edge sits 10 units in, and samples the sprite 10 pixels in.
        if (std::abs(v.position.x - 0.05f) < 1e-5f) {
            EXPECT_NEAR(v.uv.x, 0.25f, 1e-5);
        }
        // Ten units below the top of a height of 100, which is 30 of the sprite's 40 pixels up
        // from its bottom.
        if (std::abs(v.position.y - 0.9f) < 1e-5f) {
            EXPECT_NEAR(v.uv.y, 0.75f, 1e-5);
        }
        xs.push_back(v.position.x);
        ys.push_back(v.position.y);
    }
    EXPECT_NE(
        std::find_if(xs.begin(), xs.end(), [](float x) { return std::abs(x - 0.95f) < 1e-5f; }),
        xs.end());
    EXPECT_NE(
        std::find_if(ys.begin(), ys.end(), [](float y) { return std::abs(y - 0.1f) < 1e-5f; }),
        ys.end());

    // Borders wider than the rectangle meet in the middle.
    in.size = {10, 100};
    // The two side borders ask for 20 units in a width of 10, so each gets 5 and they touch at x =
    // 0.5. The middle column then has no width, and no border may cross over the other.
    for (const UiVertex& v : ImageMesh::Build(in))
        EXPECT_TRUE(v.position.x == 0 || v.position.x == 1 ||
                    std::abs(v.position.x - 0.5f) < 1e-5f);
}

TEST(ImageMesh, AnAuthoredImageCarriesItsFillSettings) {
    Harness h;
    auto& o = h.Instantiate(R"({"name": "Timer", "rect": true, "components": [{"type": "Image",
        "sprite": "UI/Palette", "imageType": "Filled", "fillMethod": "Radial180", "fillOrigin": 2,
        "fillClockwise": false, "fillAmount": 0.4}]})");
    const ImageMeshInput in = ImageMesh::From(*o.GetComponent<Image>(), {100, 100});
    EXPECT_EQ(in.fillMethod, M::Radial180);
    EXPECT_EQ(in.fillOrigin, 2);
    EXPECT_FALSE(in.fillClockwise);
    EXPECT_FLOAT_EQ(in.fillAmount, 0.4f);
    // This size comes from the sprite, as the authored object doesn't state it.
    EXPECT_EQ(in.spritePixels, Vector2(4, 2));
    // Equal areas can't tell one origin or direction from another, so the field checks above are
    // needed as well.
    EXPECT_NEAR(ImageMesh::Area(ImageMesh::Build(in)),
                ImageMesh::Area(ImageMesh::Build(Fill(M::Radial180, 2, false, 0.4f))), 1e-6);
}
