// A text label with light markup: <b>, <i>, <color=#RRGGBB[AA]|name>,
// <size=N>, <br> and inline sprites <sprite=N> (or <sprite index=N>,
// <sprite name=coin>) taken from the label's sprite sheet. Unknown or
// malformed tags stay in the text as written, so a stray "<" never eats a
// label. The same component serves screen labels under an overlay canvas and
// "3D" labels in the world (under a world-space canvas or on a plain object).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/TextRun.h"

namespace engine {

class RichText : public Graphic {
    ARVELLE_TYPE(RichText, Graphic)
public:
    enum class Alignment {
        TopLeft,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
    };

    std::string text;
    float fontSize = 36;
    Alignment alignment = Alignment::Center;
    Ref<Font> font;
    Ref<SpriteSheet> spriteSheet;
    // False shows the markup as plain characters.
    bool richText = true;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

    // The parsed runs of the current text (parsed again when it changed).
    const std::vector<TextRun>& Runs() const;
    // The characters shown, tags removed and sprites left out.
    std::string GetParsedText() const;
    // Not under a screen-overlay canvas: drawn in the world.
    bool IsWorldSpace() const;

    static std::vector<TextRun> Parse(const std::string& markup,
                                      const SpriteSheet* sheet = nullptr);

private:
    mutable std::vector<TextRun> runs_;
    mutable std::string parsedText_;
    mutable const SpriteSheet* parsedSheet_ = nullptr;
    mutable bool parsedRich_ = true;
    mutable bool parsed_ = false;
};

}  // namespace engine

ARVELLE_ENUM(engine::RichText::Alignment, "TopLeft", "Top", "TopRight", "Left", "Center", "Right",
             "BottomLeft", "Bottom", "BottomRight");
