/*
 * Walks the object trees of the loaded scenes depth first, turns each enabled graphic on an active
 * object into a draw item, and sorts the items back to front. Canvases are updated before the
 * walk, since the corners and sizes of UI items come from the rect transforms. Layer is handed
 * down by value, while two counters run on across all scenes; together they give the sort its
 * keys.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldText.h"

namespace engine {

namespace {

struct Layer {
    int sortingOrder = 0;
    int index = -1;  // -1: not under a canvas
    Canvas* root = nullptr;
};

class Collector {
public:
    void Visit(SceneObject& object, Layer layer) {
        if (!object.IsActiveSelf() || object.IsDestroyPending()) return;
        if (Canvas* canvas = object.GetComponent<Canvas>()) {
            // A disabled canvas hides what it holds.
            if (!canvas->IsEnabled()) return;
            // The outermost canvas opens a layer, and so does a nested one that overrides sorting;
            // other nested canvases draw within the layer they are in. If the first root has order
            // 0 and an overriding child order 5, the child's subtree gets layer 1 and order 5,
            // while its later siblings still carry layer 0.
            if (layer.index < 0 || canvas->overrideSorting) {
                layer.sortingOrder = canvas->sortingOrder;
                layer.index = nextLayer_++;
                if (!layer.root) layer.root = canvas;
            }
        }
        for (Graphic* g : object.GetComponents<Graphic>())
            if (g->IsEnabled()) Add(object, *g, layer);
        for (auto& child : object.Children()) Visit(*child, layer);
    }

    std::vector<UiDrawItem> items;

private:
    void Add(SceneObject& object, Graphic& g, const Layer& layer) {
        UiDrawItem item;
        item.object = Ref<SceneObject>(object);
        item.graphic = Ref<Graphic>(g);
        item.canvas = Ref<Canvas>(layer.root);
        if (auto* rt = dynamic_cast<RectTransform*>(&object.GetTransform())) {
            rt->GetWorldCorners(item.corners);
            item.size = rt->GetRect().Size();
        } else {
            // A plain object: the box of its world text, in world units.
            const WorldText* placement = object.GetComponent<WorldText>();
            WorldText::WorldCorners(object, placement, item.corners);
            item.size = placement ? placement->size : WorldText::DefaultSize();
            item.unitsPerFontSize = WorldText::kUnitsPerFontSize;
        }
        item.worldSpace = !layer.root || layer.root->renderMode == Canvas::RenderMode::WorldSpace;
        item.groupAlpha = CanvasGroup::EffectiveAlpha(object);
        item.color = g.color;
        // The group alpha is already in the colour: 0.8 under a group of 0.5 gives 0.4. Applying
        // groupAlpha to it again would fade twice.
        item.color.a *= item.groupAlpha;
        if (auto* image = dynamic_cast<Image*>(&g)) {
            item.kind = UiDrawItem::Kind::Image;
            item.sprite = image->sprite;
            item.imageType = image->imageType;
            item.fillMethod = image->fillMethod;
            item.fillAmount = image->EffectiveFill();
            item.fillOrigin = image->fillOrigin;
            item.fillClockwise = image->fillClockwise;
        } else if (auto* text = dynamic_cast<RichText*>(&g)) {
            item.kind = UiDrawItem::Kind::Text;
            item.runs = text->Runs();
            item.fontSize = text->fontSize;
            item.alignment = text->alignment;
            item.font = text->font;
            item.spriteSheet = text->spriteSheet;
        }
        item.sortingOrder = layer.sortingOrder;
        item.layer = layer.index;
        item.order = nextOrder_++;
        // Without a canvas root a graphic is drawn but is no pointer target.
        item.raycastTarget = layer.root && g.raycastTarget && CanvasGroup::BlocksRaycasts(object);
        items.push_back(std::move(item));
    }

    int nextLayer_ = 0;
    int nextOrder_ = 0;
};

}  // namespace

std::vector<UiDrawItem> UiDrawList::Collect() {
    Canvas::ForceUpdateCanvases();
    Collector collector;
    SceneManager::ForEachScene([&](Scene& scene) {
        for (auto& root : scene.Roots()) collector.Visit(*root, Layer{});
    });
    std::stable_sort(collector.items.begin(), collector.items.end(),
                     [](const UiDrawItem& a, const UiDrawItem& b) {
                         // An overriding child canvas of equal sorting order has the higher layer,
                         // so it draws above its whole parent layer, later siblings included.
                         if (a.sortingOrder != b.sortingOrder)
                             return a.sortingOrder < b.sortingOrder;
                         if (a.layer != b.layer) return a.layer < b.layer;
                         return a.order < b.order;
                     });
    // A member of a local is not moved on return by itself; without the move the vector would be
    // copied.
    return std::move(collector.items);
}

}  // namespace engine
