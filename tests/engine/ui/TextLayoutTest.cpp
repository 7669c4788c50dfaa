#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/harness/Harness.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

// A monospace font: each character half as wide as the size, one size tall.
Vector2 Mono(const std::string& text, float size, bool, bool) {
    return {0.5f * size * float(text.size()), size};
}

}  // namespace

TEST(TextLayout, InlineSpritesSitInTheLineAtTheLineHeightAndTheirOwnShape) {
    Harness h;
    h.WriteResource("test/Coin.json", R"({"type": "Sprite", "name": "coin", "size": [20, 20]})");
    h.WriteResource("test/Bar.json", R"({"type": "Sprite", "name": "bar", "size": [40, 20]})");
    h.WriteResource("test/Icons.json",
                    R"({"type": "SpriteSheet", "sprites": ["test/Coin", "test/Bar"]})");
    auto* sheet = Resources::Load<SpriteSheet>("test/Icons");
    const auto runs = RichText::Parse("<sprite=0>25<sprite=1><sprite=7>", sheet);
    const auto pieces =
        TextLayout::Lay(runs, 10, RichText::Alignment::BottomLeft, {200, 100}, sheet, Mono);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].kind, TextRun::Kind::Sprite);
    EXPECT_EQ(pieces[0].sprite->spriteName, "coin");
    EXPECT_EQ(pieces[0].min, Vector2(0, 0));
    EXPECT_EQ(pieces[0].max, Vector2(10, 10));
    EXPECT_EQ(pieces[1].text, "25");
    EXPECT_EQ(pieces[1].min, Vector2(10, 0));
    EXPECT_EQ(pieces[1].max, Vector2(20, 10));
    // Twice as wide as high, like its sprite.
    EXPECT_EQ(pieces[2].min, Vector2(20, 0));
    EXPECT_EQ(pieces[2].max, Vector2(40, 10));
    // An index the sheet lacks keeps its place, with nothing to draw.
    EXPECT_EQ(pieces[3].sprite, nullptr);
    EXPECT_EQ(pieces[3].max.x, 50);
}

TEST(TextLayout, LinesStackAndEachLineIsAlignedInTheBox) {
    struct Case {
        RichText::Alignment alignment;
        Vector2 firstMin, secondMin;
    };
    // "abcd" over "ab" at size 10 in a 100 x 60 box: lines of 20 and 10
    // units wide, 10 high.
    const Case cases[] = {
        {RichText::Alignment::TopLeft, {0, 50}, {0, 40}},
        {RichText::Alignment::Center, {40, 30}, {45, 20}},
        {RichText::Alignment::BottomRight, {80, 10}, {90, 0}},
        {RichText::Alignment::Left, {0, 30}, {0, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        const auto pieces = TextLayout::Lay(RichText::Parse("abcd<br>ab"), 10, c.alignment,
                                            {100, 60}, nullptr, Mono);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0].min, c.firstMin);
        EXPECT_EQ(pieces[1].min, c.secondMin);
    }
}

TEST(TextLayout, StylesSplitPiecesAndLargeTextShrinksToFitTheBox) {
    // "<size=20>" doubles the second run; the 30-unit line is twice the box.
    const auto runs = RichText::Parse("<color=red>ab</color><size=20>cd</size>");
    const auto pieces =
        TextLayout::Lay(runs, 10, RichText::Alignment::Center, {15, 100}, nullptr, Mono, 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_TRUE(pieces[0].hasColor);
    EXPECT_EQ(pieces[0].color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(pieces[0].size, 5);
    EXPECT_FLOAT_EQ(pieces[1].size, 10);
    EXPECT_FLOAT_EQ(pieces[0].min.x, 0);
    EXPECT_FLOAT_EQ(pieces[1].max.x, 15);
    // The smaller run is centred on the line's height.
    EXPECT_FLOAT_EQ((pieces[0].min.y + pieces[0].max.y) / 2,
                    (pieces[1].min.y + pieces[1].max.y) / 2);

    // World labels measure font sizes in tenths of a unit.
    const auto world = TextLayout::Lay(RichText::Parse("88"), 10, RichText::Alignment::Center,
                                       {4, 2}, nullptr, Mono, 0.1f);
    ASSERT_EQ(world.size(), 1u);
    EXPECT_FLOAT_EQ(world[0].max.y - world[0].min.y, 1);
    EXPECT_FLOAT_EQ(world[0].min.x, 1.5f);
    EXPECT_TRUE(
        TextLayout::Lay({}, 10, RichText::Alignment::Center, {4, 2}, nullptr, Mono).empty());
}
