#include <gtest/gtest.h>

#include "engine/harness/Harness.h"
#include "engine/render/TextFacing.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

namespace {

// A 2 x 1 sheet at the origin in its own XY plane, rotated `yaw` degrees
// about Y: corners bottom left, top left, top right, bottom right.
void Sheet(float yaw, Vector3 out[4]) {
    const Quaternion q = glm::angleAxis(glm::radians(yaw), Vector3(0, 1, 0));
    const Vector3 local[4] = {{-1, -0.5f, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}, {1, -0.5f, 0}};
    for (int i = 0; i < 4; ++i) out[i] = q * local[i];
}

const UiDrawItem& Find(const std::vector<UiDrawItem>& items, const std::string& name) {
    for (const auto& item : items)
        if (item.object->GetName() == name) return item;
    throw std::runtime_error(name);
}

}  // namespace

TEST(TextFacing, TheFrontIsTheSideFromWhichTheBottomEdgeRunsRight) {
    struct Case {
        float yaw;
        Vector3 eye;
        bool behind;
    } cases[] = {
        {0, {0, 0, -10}, false},   // the track camera behind the runner, looking ahead
        {0, {0, 0, 10}, true},     // a camera in front, looking back at it
        {0, {3, 4, -2}, false},    // high and to the side, still in front
        {180, {0, 0, 10}, false},  // a sheet turned round faces the other way
        {180, {0, 0, -10}, true}, {90, {-10, 0, 0}, false},
        {0, {5, 0, 0}, false},  // edge on: nothing to mirror
    };
    for (const Case& c : cases) {
        Vector3 sheet[4];
        Sheet(c.yaw, sheet);
        EXPECT_EQ(TextFacing::SeenFromBehind(sheet, c.eye), c.behind)
            << "yaw " << c.yaw << " eye " << c.eye.x << "," << c.eye.y << "," << c.eye.z;
    }
}

TEST(TextFacing, MirroringAnItemMovesItAcrossTheSheetAndTurnsItsReadingDirection) {
    Vector3 sheet[4];
    Sheet(0, sheet);
    // An item on the left half, 0.5 wide.
    Vector3 item[4] = {{-0.9f, 0, 0}, {-0.9f, 0.2f, 0}, {-0.4f, 0.2f, 0}, {-0.4f, 0, 0}};
    TextFacing::Mirror(item, sheet);
    EXPECT_NEAR(item[0].x, 0.9f, 1e-5f);
    EXPECT_NEAR(item[3].x, 0.4f, 1e-5f);
    EXPECT_NEAR(item[1].y, 0.2f, 1e-5f);  // heights stay
    // Seen from +Z, where the viewer's right is -X, its bottom edge now runs right.
    EXPECT_LT(item[3].x - item[0].x, 0);

    // The sheet mirrored across itself swaps its sides in place.
    Vector3 self[4];
    Sheet(0, self);
    TextFacing::Mirror(self, sheet);
    EXPECT_NEAR(self[0].x, 1, 1e-5f);
    EXPECT_NEAR(self[3].x, -1, 1e-5f);
    EXPECT_FALSE(TextFacing::SeenFromBehind(self, {0, 0, 10}));
}

// The runner's power meter: a world canvas over the character, read by the
// track camera behind it and by the finish camera in front of it.
TEST(TextFacing, AWorldCanvasSeenFromBehindReadsAsFromTheFront) {
    Harness h;
    h.Instantiate(R"({"name": "Meter", "rect": true,
        "transform": {"position": [0, 2, 0], "sizeDelta": [200, 40], "scale": [0.01, 0.01, 0.01]},
        "components": [{"type": "Canvas", "renderMode": "WorldSpace"}],
        "children": [
            {"name": "Fill", "rect": true, "transform": {"anchoredPosition": [-50, 0], "sizeDelta": [80, 20]},
             "components": [{"type": "Image"}]},
            {"name": "Text", "rect": true, "transform": {"anchoredPosition": [50, 0], "sizeDelta": [80, 20]},
             "components": [{"type": "RichText", "text": "Power 1"}]}]})");
    h.Instantiate(R"({"name": "Gate", "transform": {"position": [4, 1, 0]},
        "components": [{"type": "RichText", "text": "+10"}]})");
    h.Instantiate(R"({"name": "Hud", "rect": true, "components": [{"type": "Canvas"}],
        "children": [{"name": "Money", "rect": true, "components": [{"type": "RichText", "text": "25"}]}]})");
    const std::vector<UiDrawItem> before = UiDrawList::Collect();

    std::vector<UiDrawItem> front = before;
    TextFacing::FaceEye(front, {0, 3, -8});
    for (size_t i = 0; i < before.size(); ++i)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(front[i].corners[k], before[i].corners[k]);

    std::vector<UiDrawItem> back = before;
    TextFacing::FaceEye(back, {0, 3, 8});
    // The text that stood on the meter's right stands on its left seen from
    // the front, which is the viewer's right, and it runs towards -X.
    const UiDrawItem& text = Find(back, "Text");
    EXPECT_NEAR(text.corners[0].x, -0.1f, 1e-4f);
    EXPECT_NEAR(text.corners[3].x, -0.9f, 1e-4f);
    EXPECT_NEAR(Find(back, "Fill").corners[0].x, 0.9f, 1e-4f);
    EXPECT_NEAR(text.corners[1].y, Find(before, "Text").corners[1].y, 1e-5f);
    // A label on a plain object turns in its own place.
    const UiDrawItem& gate = Find(back, "Gate");
    EXPECT_NEAR(gate.corners[0].x, 5, 1e-4f);
    EXPECT_NEAR(gate.corners[3].x, 3, 1e-4f);
    // The overlay is screen pixels and stays as laid out.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Find(back, "Money").corners[k], Find(before, "Money").corners[k]);
}
