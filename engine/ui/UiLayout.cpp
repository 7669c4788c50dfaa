#include "engine/ui/UiLayout.h"

#include <cstring>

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
    snapshots_.clear();
    version_ = ~uint64_t{0};
});

namespace {
constexpr size_t kAhead = 4;

// The lines of a RectTransform that a layout reads and writes.
void Prefetch(const RectTransform* rect) {
    const char* p = reinterpret_cast<const char*>(rect);
    for (size_t offset = 0; offset < sizeof(RectTransform); offset += 64)
        __builtin_prefetch(p + offset, 1);
}

// Bit for bit: -0 against +0, or a NaN, counts as a change.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// In line: the pass asks it for almost every entry, and almost always gets yes.
[[gnu::always_inline]] inline bool UiLayout::Settled(const RectTransform& rect, const Snapshot& s,
                                                     const Rect& parentRect) {
    // Inside a parent a layout folds an outside move of the local position
    // into anchoredPosition, then writes the place the inputs give. With the
    // inputs unchanged and the object where it was put, neither happens.
    const Vector3 local = rect.LocalPosition();
    return rect.positionDriven_ && Same(local.x, s.position.x) && Same(local.y, s.position.y) &&
           Same(rect.appliedPosition_, s.position) &&
           Same(rect.anchoredPosition, s.anchoredPosition) && Same(rect.sizeDelta, s.sizeDelta) &&
           Same(rect.anchorMin, s.anchorMin) && Same(rect.anchorMax, s.anchorMax) &&
           Same(rect.pivot, s.pivot) && Same(parentRect, s.parentRect);
}

void UiLayout::Record(const RectTransform& rect, Snapshot& s, const Rect& parentRect,
                      const Rect& result) {
    s.parentRect = parentRect;
    s.anchorMin = rect.anchorMin;
    s.anchorMax = rect.anchorMax;
    s.pivot = rect.pivot;
    s.anchoredPosition = rect.anchoredPosition;
    s.sizeDelta = rect.sizeDelta;
    s.position = rect.appliedPosition_;
    s.rect = result;
    s.valid = true;
}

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
    snapshots_.assign(entries_.size(), Snapshot{});
    version_ = Transform::UiStructureVersion();
}

void UiLayout::Refresh() {
    // Every root of a group holds a RectTransform, so freeing or moving it
    // changes the version before the pointer could dangle.
    if (version_ != Transform::UiStructureVersion()) Rebuild();
}

void UiLayout::Run() {
    Refresh();
    // Laying out an object never changes the list: its storage is read
    // through locals, not reloaded after every call.
    const Entry* entries = entries_.data();
    const size_t count = entries_.size();
    Rect* rects = rects_.data();
    Snapshot* snapshots = snapshots_.data();
    for (const Group& g : groups_) {
        if (g.root->IsDestroyPending()) continue;
        for (size_t i = g.begin; i < g.end; ++i) {
            // The rect transforms lie wherever their objects were made and the
            // frame has been elsewhere since: the ones a few entries on are
            // fetched while this one is laid out.
            if (i + kAhead < count) Prefetch(entries[i + kAhead].rect);
            const Entry& e = entries[i];
            const Rect* parentRect =
                e.parent >= 0 ? &rects[static_cast<size_t>(e.parent)] : nullptr;
            Canvas* overlay = e.canvas ? e.canvas->AsOverlayRoot() : nullptr;
            Snapshot& snapshot = snapshots[i];
            // Overlay roots and UI roots follow the screen and their own
            // transforms: they are laid out every time.
            if (overlay || !parentRect) {
                snapshot.valid = false;
                rects[i] = e.rect->ApplyLayout(parentRect, overlay);
                continue;
            }
            if (snapshot.valid && Settled(*e.rect, snapshot, *parentRect)) {
                rects[i] = snapshot.rect;
                continue;
            }
            rects[i] = e.rect->ApplyLayout(parentRect, nullptr);
            Record(*e.rect, snapshot, *parentRect, rects[i]);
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
