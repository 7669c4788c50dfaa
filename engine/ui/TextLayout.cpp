/*
 * Turns runs into positioned pieces in two passes. The first splits text at newlines and collects
 * pieces into lines, with rectangles measured from the line's own left end. The second picks one
 * shrink factor for the whole block and moves the rectangles into the box, from the top line down.
 * It has to wait for the first, since scale and alignment depend on the total size.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

struct Line {
    std::vector<TextPiece> pieces;
    float width = 0, height = 0;
};

// Column and row of an alignment: 0 left/top, 1 centre, 2 right/bottom.
int Column(RichText::Alignment a) {
    return static_cast<int>(a) % 3;
}
int Row(RichText::Alignment a) {
    return static_cast<int>(a) / 3;
}

}  // namespace

std::vector<TextPiece> TextLayout::Lay(const std::vector<TextRun>& runs, float fontSize,
                                       RichText::Alignment alignment, Vector2 box,
                                       const SpriteSheet* sheet, const Measure& measure,
                                       float unitsPerSize) {
    std::vector<Line> lines(1);
    auto place = [&](TextPiece piece, Vector2 extent) {
        // Fetched on each call, as adding a line may reallocate the vector and leave an older
        // reference dangling.
        Line& line = lines.back();
        piece.min = {line.width, 0};
        piece.max = {line.width + extent.x, extent.y};
        line.width += extent.x;
        line.height = std::max(line.height, extent.y);
        line.pieces.push_back(std::move(piece));
    };
    for (const TextRun& run : runs) {
        const float size = (run.size > 0 ? run.size : fontSize) * unitsPerSize;
        if (run.kind == TextRun::Kind::Sprite) {
            TextPiece piece;
            piece.kind = TextRun::Kind::Sprite;
            piece.sprite = sheet ? sheet->Get(run.spriteIndex) : nullptr;
            piece.size = size;
            Vector2 pixels = piece.sprite ? piece.sprite->PixelSize() : Vector2(0, 0);
            // A missing sprite or one without a size still takes up a square.
            const float aspect = pixels.x > 0 && pixels.y > 0 ? pixels.x / pixels.y : 1.0f;
            place(std::move(piece), {size * aspect, size});
            continue;
        }
        size_t start = 0;
        // Text "a\n\nb" yields the parts "a", "" and "b", hence three lines; a run without a
        // newline continues the current line.
        for (;;) {
            const size_t end = run.text.find('\n', start);
            std::string part =
                run.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!part.empty()) {
                TextPiece piece;
                piece.text = part;
                piece.hasColor = run.hasColor;
                piece.color = run.color;
                piece.bold = run.bold;
                piece.italic = run.italic;
                piece.size = size;
                place(std::move(piece), measure(part, size, run.bold, run.italic));
            } else if (lines.back().pieces.empty()) {
                // An empty line still takes a line's height.
                lines.back().height = std::max(lines.back().height, size);
            }
            if (end == std::string::npos) break;
            lines.emplace_back();
            start = end + 1;
        }
    }

    float width = 0, height = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
        height += line.height;
    }
    // Text of newlines alone has height but no width, so it gives no pieces.
    if (width <= 0 || height <= 0) return {};
    // The tighter side decides: a 200 x 60 block in a 100 x 50 box gets min(0.5, 0.83) = 0.5. A
    // box side of zero sets no limit, and text is never enlarged.
    float scale = 1;
    if (box.x > 0 && width > box.x) scale = std::min(scale, box.x / width);
    if (box.y > 0 && height > box.y) scale = std::min(scale, box.y / height);

    const int column = Column(alignment), row = Row(alignment);
    const float blockHeight = height * scale;
    // y grows upwards, so this is the block's upper edge: for a box 100 high and a block of 40 it
    // is 100, 70 or 40.
    float top = row == 0 ? box.y : row == 1 ? (box.y + blockHeight) / 2 : blockHeight;
    std::vector<TextPiece> out;
    for (Line& line : lines) {
        const float lineWidth = line.width * scale, lineHeight = line.height * scale;
        const float left = column == 0   ? 0
                           : column == 1 ? (box.x - lineWidth) / 2
                                         : box.x - lineWidth;
        const float base = top - lineHeight;
        for (TextPiece& piece : line.pieces) {
            // Pieces of one line share its bottom, centred on its height.
            const float h = (piece.max.y - piece.min.y) * scale;
            const float y = base + (lineHeight - h) / 2;
            piece.min = {left + piece.min.x * scale, y};
            piece.max = {left + piece.max.x * scale, y + h};
            // Scaled along with the rectangle, so glyphs drawn at this size match it without
            // measuring again.
            piece.size *= scale;
            out.push_back(std::move(piece));
        }
        top = base;
    }
    return out;
}

}  // namespace engine
