// Lays parsed rich text out in a label's box: runs side by side on a line,
// new lines at "\n", inline sprites as squares of the line's height (wider or
// narrower by the sprite's own shape), lines aligned as the label asks, and
// the whole block shrunk to fit when it is larger than the box. Glyph
// metrics come from the caller (the renderer's font), so tests can lay text
// out without a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/RichText.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/TextRun.h"

namespace engine {

struct TextPiece {
    TextRun::Kind kind = TextRun::Kind::Text;
    std::string text;
    // Sprites: the sprite shown, null when the sheet has none at the index.
    const Sprite* sprite = nullptr;
    bool hasColor = false;
    Color color{1, 1, 1, 1};
    bool bold = false, italic = false;
    // Font size after shrinking, in the box's units.
    float size = 0;
    // The piece's rectangle in the box, origin at the box's bottom left.
    Vector2 min{0, 0}, max{0, 0};
};

class TextLayout {
public:
    // Width and height of `text` at font size `size`, in the same units.
    using Measure =
        std::function<Vector2(const std::string& text, float size, bool bold, bool italic)>;

    // `unitsPerSize` turns font sizes (the label's and those of <size> tags)
    // into the box's units.
    static std::vector<TextPiece> Lay(const std::vector<TextRun>& runs, float fontSize,
                                      RichText::Alignment alignment, Vector2 box,
                                      const SpriteSheet* sheet, const Measure& measure,
                                      float unitsPerSize = 1);
};

}  // namespace engine
