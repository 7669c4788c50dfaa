#include "engine/ui/UiLayout.h"

#include "engine/base/StaticState.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The list goes with the scenes, so no pointer outlives a test's objects.
const bool UiLayout::resetRegistered_ = StaticState::OnReset(ResetStage::Scene, [] {
    entries_.clear();
    rects_.clear();
    version_ = ~uint64_t{0};
});

void UiLayout::Collect(SceneObject& object, int parent) {
    int own = -1;
    Transform& t = object.GetTransform();
    if (t.IsRect()) {
        own = static_cast<int>(entries_.size());
        entries_.push_back(
            {static_cast<RectTransform*>(&t), parent, object.GetComponent<Canvas>()});
    }
    for (auto& child : object.Children()) Collect(*child, own);
}

void UiLayout::Rebuild() {
    entries_.clear();
    SceneManager::ForEachScene([](Scene& scene) {
        for (auto& root : scene.Roots())
            if (!root->IsDestroyPending()) Collect(*root, -1);
    });
    rects_.resize(entries_.size());
    version_ = SceneObject::StructureVersion();
}

void UiLayout::Run() {
    if (version_ != SceneObject::StructureVersion()) Rebuild();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const Rect* parentRect = e.parent >= 0 ? &rects_[static_cast<size_t>(e.parent)] : nullptr;
        rects_[i] = e.rect->ApplyLayout(parentRect, e.canvas ? e.canvas->AsOverlayRoot() : nullptr);
    }
}

size_t UiLayout::Count() {
    if (version_ != SceneObject::StructureVersion()) Rebuild();
    return entries_.size();
}

}  // namespace engine
