/*
 * Keeps world-space text readable from both sides by reflecting its corners when the eye is behind
 * it. FaceEye decides once per canvas and applies the answer to that canvas's items; an item
 * without a canvas rectangle is judged and mirrored by its own corners.
 */
#include "engine/render/TextFacing.h"

#include <unordered_map>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawItem.h"

namespace engine {

bool TextFacing::SeenFromBehind(const Vector3 sheet[4], const Vector3& eye) {
    const Vector3 normal = glm::cross(sheet[3] - sheet[0], sheet[1] - sheet[0]);
    const Vector3 centre = (sheet[0] + sheet[2]) * 0.5f;
    // Right cross up points out of the back: +Z for a sheet in the XY plane. An eye exactly
    // edge-on gives 0 and counts as in front.
    return glm::dot(eye - centre, normal) > 0;
}

void TextFacing::Mirror(Vector3 corners[4], const Vector3 sheet[4]) {
    const Vector3 edge = sheet[3] - sheet[0];
    const float length = glm::length(edge);
    if (length < 1e-6f) return;
    const Vector3 right = edge / length;
    const Vector3 centre = (sheet[0] + sheet[2]) * 0.5f;
    // Moves each corner by twice its offset from the centre: with the centre at 1, a corner at 3
    // lands on -1.
    for (int i = 0; i < 4; ++i) corners[i] -= right * (2 * glm::dot(corners[i] - centre, right));
}

void TextFacing::FaceEye(std::vector<UiDrawItem>& items, const Vector3& eye) {
    struct Sheet {
        Vector3 corners[4];
        bool behind = false;
    };
    // One look per canvas a frame, however many items it holds.
    std::unordered_map<const Canvas*, Sheet> sheets;
    for (UiDrawItem& item : items) {
        if (!item.worldSpace) continue;
        Canvas* canvas = item.canvas.Get();
        auto* rect = canvas ? dynamic_cast<RectTransform*>(&canvas->GetTransform()) : nullptr;
        if (!rect) {
            if (SeenFromBehind(item.corners, eye)) {
                const Vector3 own[4] = {item.corners[0], item.corners[1], item.corners[2],
                                        item.corners[3]};
                Mirror(item.corners, own);
            }
            continue;
        }
        auto [it, added] = sheets.try_emplace(canvas);
        Sheet& sheet = it->second;
        if (added) {
            rect->GetWorldCorners(sheet.corners);
            sheet.behind = SeenFromBehind(sheet.corners, eye);
        }
        if (sheet.behind) Mirror(item.corners, sheet.corners);
    }
}

}  // namespace engine
