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
    groups_.clear();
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
    groups_.clear();
    SceneManager::ForEachScene([](Scene& scene) {
        for (auto& root : scene.Roots()) {
            // A root marked for destruction never comes back; one marked
            // after this is skipped by the pass.
            if (root->IsDestroyPending()) continue;
            const size_t begin = entries_.size();
            Collect(*root, -1);
            if (entries_.size() > begin) groups_.push_back({root.get(), begin, entries_.size()});
        }
    });
    rects_.resize(entries_.size());
    version_ = Transform::UiStructureVersion();
}

void UiLayout::Refresh() {
    // Every root of a group holds a RectTransform, so freeing or moving it
    // changes the version before the pointer could dangle.
    if (version_ != Transform::UiStructureVersion()) Rebuild();
}

void UiLayout::Run() {
    Refresh();
    for (const Group& g : groups_) {
        if (g.root->IsDestroyPending()) continue;
        for (size_t i = g.begin; i < g.end; ++i) {
            const Entry& e = entries_[i];
            const Rect* parentRect =
                e.parent >= 0 ? &rects_[static_cast<size_t>(e.parent)] : nullptr;
            rects_[i] =
                e.rect->ApplyLayout(parentRect, e.canvas ? e.canvas->AsOverlayRoot() : nullptr);
        }
    }
}

size_t UiLayout::Count() {
    Refresh();
    size_t count = 0;
    for (const Group& g : groups_)
        if (!g.root->IsDestroyPending()) count += g.end - g.begin;
    return count;
}

}  // namespace engine
