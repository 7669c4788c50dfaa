// The frame's layout pass: after a change between frames (sizes, anchors,
// parents, the screen, the scale, objects and canvases added or removed) the
// next frame puts every UI object where its rectangle says.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

using namespace engine;

namespace {

// A 1000 x 2000 screen: Left its left half, Right its top right quarter, a
// 10 x 10 Dot in the top right corner of Left, and a loose 100 x 100 UI object at the origin with a
// Corner in its top right corner, under no canvas.
constexpr const char* kTree = R"({
    "name": "Canvas", "rect": true,
    "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
    "children": [
        {"name": "Left", "transform": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
         "children": [{"name": "Dot", "transform": {"anchorMin": [1, 1], "anchorMax": [1, 1],
                                                    "pivot": [1, 1], "sizeDelta": [10, 10]}}]},
        {"name": "Right", "transform": {"anchorMin": [0.5, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]})";
constexpr const char* kLoose = R"({
    "name": "Loose", "rect": true,
    "children": [{"name": "Corner", "transform": {"anchorMin": [1, 1], "anchorMax": [1, 1],
                                                  "pivot": [1, 1], "sizeDelta": [10, 10]}}]})";

RectTransform& Ui(SceneObject& root, const char* path) {
    return static_cast<RectTransform&>(*root.GetTransform().Find(path));
}

}  // namespace

TEST(UiLayout, NextFrameFollowsChanges) {
    struct Trees {
        SceneObject& canvas;
        SceneObject& loose;
        Harness& harness;
    };
    struct Case {
        const char* name;
        std::function<void(Trees&)> change;
        const char* root;  // "Canvas" or "Loose"
        const char* path;
        Vector2 expected;  // world position, screen pixels under the canvas
    };
    const Case cases[] = {
        {"unchanged", [](Trees&) {}, "Canvas", "Left/Dot", {500, 2000}},
        {"parent size",
         [](Trees& t) {
             Ui(t.canvas, "Left").sizeDelta = {-100, 0};
         },
         "Canvas",
         "Left/Dot",
         {450, 2000}},
        {"anchors",
         [](Trees& t) {
             Ui(t.canvas, "Left/Dot").anchorMin = Ui(t.canvas, "Left/Dot").anchorMax = {0, 0};
         },
         "Canvas",
         "Left/Dot",
         {0, 0}},
        {"pivot",
         [](Trees& t) {
             Ui(t.canvas, "Left").pivot = {0, 0};
         },
         "Canvas",
         "Left",
         {0, 0}},
        {"new parent, local place kept",
         [](Trees& t) { Ui(t.canvas, "Left/Dot").SetParent(&Ui(t.canvas, "Right"), false); },
         "Canvas",
         "Right/Dot",
         {1000, 2000}},
        {"screen size",
         [](Trees&) { Screen::SetSize(800, 1600); },
         "Canvas",
         "Left/Dot",
         {400, 1600}},
        {"scale factor",
         [](Trees& t) {
             t.canvas.GetComponent<CanvasScaler>()->scaleFactor = 2;
             Ui(t.canvas, "Left/Dot").anchoredPosition = {-10, 0};
         },
         "Canvas",
         "Left/Dot",
         {480, 2000}},
        {"object added",
         [](Trees& t) {
             auto& added = static_cast<RectTransform&>(
                 SceneObject::Create("New", &Ui(t.canvas, "Right"), true).GetTransform());
             added.anchorMin = added.anchorMax = added.pivot = {0, 0};
         },
         "Canvas",
         "Right/New",
         {500, 1000}},
        {"sibling destroyed",
         [](Trees& t) { Destroy(Ui(t.canvas, "Left").Owner()); },
         "Canvas",
         "Right",
         {750, 1500}},
        {"canvas removed, then the screen resized: the tree keeps its size",
         [](Trees& t) {
             Destroy(*t.canvas.GetComponent<Canvas>());
             t.harness.Step();
             Screen::SetSize(800, 1600);
         },
         "Canvas",
         "Left/Dot",
         {500, 2000}},
        {"loose object, no canvas", [](Trees&) {}, "Loose", "Corner", {50, 50}},
        {"canvas added to the loose object",
         [](Trees& t) { t.loose.AddComponent<Canvas>(); },
         "Loose",
         "Corner",
         {1000, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Screen::SetSize(1000, 2000);
        Trees trees{h.Instantiate(kTree), h.Instantiate(kLoose), h};
        h.Step();
        c.change(trees);
        h.Step(2);
        SceneObject& root = std::string(c.root) == "Canvas" ? trees.canvas : trees.loose;
        Transform* t = root.GetTransform().Find(c.path);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->Position().x, c.expected.x, 1e-3);
        EXPECT_NEAR(t->Position().y, c.expected.y, 1e-3);
    }
}

// A root marked for destruction is no longer laid out, also when the mark
// comes after the list was made, and also for UI that was moved under a
// plain root just before.
TEST(UiLayout, RootAboutToBeDestroyedIsLeftAlone) {
    struct Case {
        const char* name;
        bool moveUnderPlainRoot;
    };
    const Case cases[] = {{"UI root destroyed", false}, {"UI moved under a plain root", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Screen::SetSize(1000, 2000);
        SceneObject& canvas = h.Instantiate(kTree);
        SceneObject& plain = SceneObject::Create("Plain");
        h.Step();
        const size_t all = UiLayout::Count();
        SceneObject* doomed = &canvas;
        if (c.moveUnderPlainRoot) {
            canvas.GetTransform().SetParent(&plain.GetTransform());
            doomed = &plain;
        }
        EXPECT_EQ(UiLayout::Count(), all);
        const Vector3 before = Ui(canvas, "Left/Dot").Position();
        Destroy(*doomed);
        Ui(canvas, "Left").sizeDelta = {-100, 0};
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(UiLayout::Count(), all - 4);
        EXPECT_EQ(Ui(canvas, "Left/Dot").Position(), before);
    }
}
