/*
 * Checks how marked-up text becomes a list of styled runs and how the component keeps that list
 * current. Parse is first tested alone against a table, where the helpers build the expected runs.
 * The component is then read after its public fields change, with a sprite sheet linking indices
 * and names. The last test covers how the canvas above a label decides whether it belongs to the
 * world.
 */
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/ui/RichText.h"

using namespace engine;

namespace {

TextRun Text(std::string s) {
    TextRun r;
    r.text = std::move(s);
    return r;
}

// Without a sheet, a sprite given by index has an empty name, and one given by name has index -1.
TextRun SpriteRun(int index, std::string name = "") {
    TextRun r;
    r.kind = TextRun::Kind::Sprite;
    r.spriteIndex = index;
    r.spriteName = std::move(name);
    return r;
}

TextRun Colored(std::string s, Color c) {
    TextRun r = Text(std::move(s));
    r.hasColor = true;
    r.color = c;
    return r;
}

}  // namespace

TEST(RichText, ParsesMarkupIntoRuns) {
    // The expected runs change only the fields their tags set, as the runs are compared whole.
    TextRun bold = Text("Power");
    bold.bold = true;
    TextRun big = Text("2");
    big.size = 48;
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    // A style that isn't closed lasts to the end of the text, and a closing tag with nothing open
    // is dropped. Unknown attributes such as tint are ignored, but an unknown tag stays as text. A
    // line break becomes a newline inside the run and doesn't split it.
    const Case cases[] = {
        {"", {}},
        {"LEVEL1", {Text("LEVEL1")}},
        {"<sprite=0> +25", {SpriteRun(0), Text(" +25")}},
        {"<sprite=0>", {SpriteRun(0)}},
        {"a<sprite=12>b", {Text("a"), SpriteRun(12), Text("b")}},
        {"<sprite index=3>", {SpriteRun(3)}},
        {"<sprite=1 tint=1>x", {SpriteRun(1), Text("x")}},
        {"<sprite name=\"coin\">", {SpriteRun(-1, "coin")}},
        {"<b>Power</b> ", {bold, Text(" ")}},
        {"<color=#FF0000>-5</color>!", {Colored("-5", {1, 0, 0, 1}), Text("!")}},
        {"<color=red>x", {Colored("x", {1, 0, 0, 1})}},
        {"<size=48>2</size>", {big}},
        {"a<br>b", {Text("a\nb")}},
        // Not tags, or malformed ones: kept as written.
        {"3 < 4 > 2", {Text("3 < 4 > 2")}},
        {"<sprite=-1>", {Text("<sprite=-1>")}},
        {"<sprite=x>", {Text("<sprite=x>")}},
        {"<sprite>", {Text("<sprite>")}},
        {"<color=#12>a", {Text("<color=#12>a")}},
        {"<unknown>a", {Text("<unknown>a")}},
        {"a <sprite=0", {Text("a <sprite=0")}},
        {"</color>a", {Text("a")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(RichText::Parse(c.markup), c.runs);
    }
}

TEST(RichText, ComponentReparsesWhenTheTextChangesAndUsesItsSpriteSheet) {
    Harness h;
    // The sheet names its sprites by path, so these resources are written before the object that
    // loads it is created.
    h.WriteResource("ui/coin.json",
                    R"({"type": "Sprite", "name": "coin", "texture": "Textures/Palette"})");
    h.WriteResource("ui/gem.json", R"({"type": "Sprite", "name": "gem"})");
    h.WriteResource("ui/icons.json",
                    R"({"type": "SpriteSheet", "sprites": ["ui/coin", "ui/gem"]})");
    auto& o = h.Instantiate(R"({"name": "Earned", "rect": true,
        "components": [{"type": "RichText", "text": "<sprite=0> 25", "fontSize": 40, "spriteSheet": "ui/icons"}]})");
    auto* text = o.GetComponent<RichText>();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->Runs().size(), 2u);
    // The markup gives only the index 0, and the sheet supplies the name.
    EXPECT_EQ(text->Runs()[0].spriteName, "coin");
    EXPECT_EQ(text->GetParsedText(), " 25");

    // The text is a plain field with no setter, so Runs has to notice the change when it is next
    // called.
    text->text = "<sprite name=gem>+3";
    ASSERT_EQ(text->Runs().size(), 2u);
    // Here the name is given and the sheet supplies the index: gem is second in its list.
    EXPECT_EQ(text->Runs()[0].spriteIndex, 1);
    EXPECT_EQ(text->GetParsedText(), "+3");

    // The string stays the same, so the switch alone must cause a new parse. The tag then counts
    // as ordinary text.
    text->richText = false;
    EXPECT_EQ(text->GetParsedText(), "<sprite name=gem>+3");
}

TEST(RichText, WorldSpaceWhenNotUnderAnOverlayCanvas) {
    Harness h;
    auto& overlay =
        h.Instantiate(R"({"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}],
        "children": [{"name": "Label", "rect": true, "components": [{"type": "RichText"}]}]})");
    auto& world = h.Instantiate(
        R"({"name": "Hp", "rect": true, "components": [{"type": "Canvas", "renderMode": "WorldSpace"}],
        "children": [{"name": "Label", "rect": true, "components": [{"type": "RichText"}]}]})");
    auto& plain =
        h.Instantiate(R"({"name": "Gate", "components": [{"type": "RichText", "text": "+10"}]})");
    // Only the first label is under an overlay canvas, which is what a Canvas without a renderMode
    // is. A world space canvas and no canvas at all both put the label in the world.
    EXPECT_FALSE(
        overlay.GetTransform().Find("Label")->Owner().GetComponent<RichText>()->IsWorldSpace());
    EXPECT_TRUE(
        world.GetTransform().Find("Label")->Owner().GetComponent<RichText>()->IsWorldSpace());
    EXPECT_TRUE(plain.GetComponent<RichText>()->IsWorldSpace());
}
