// One piece of parsed rich text: a stretch of characters in one style, or an
// inline sprite. RichText turns its markup into a list of these for the
// renderer and for tests.
#pragma once

#include <string>

#include "engine/base/Math.h"

namespace engine {

struct TextRun {
    enum class Kind { Text, Sprite };

    Kind kind = Kind::Text;
    std::string text;  // Text runs
    // Sprite runs: the index in the text's sprite sheet (-1 when the tag named
    // a sprite the sheet does not have) and the name when the tag gave one.
    int spriteIndex = -1;
    std::string spriteName;
    // Style from enclosing tags; hasColor false means the text's own colour.
    bool hasColor = false;
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool italic = false;
    float size = 0;  // 0: the text's font size

    bool operator==(const TextRun&) const = default;
};

}  // namespace engine
