/*
 * Polls MediationSdk once per frame and creates, updates or destroys one scene object so that the
 * window matches the full-screen ad it reports. A statically registered subsystem drives Update,
 * which builds the overlay from a JSON layout on the first frame of an ad and rewrites its caption
 * on each frame after that. The close button only calls MediationSdk::CloseShownAd; the overlay
 * goes when a later frame finds no ad. The reference to the overlay is the sole state kept between
 * frames.
 */
#include "sdk/overlay/AdOverlay.h"

#include <cctype>
#include <cmath>

#include "engine/base/Ref.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "sdk/mediation/MediationSdk.h"

namespace sdk {

namespace {

// A dark full-screen panel over everything, the caption in the middle and a
// close button at the top right.
const char* kLayout = R"({
    "name": "SdkAdOverlay", "rect": true,
    "components": [{"type": "Canvas", "sortingOrder": 32000}],
    "children": [
        {"name": "Backdrop", "rect": true,
         "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Image", "color": [0.08, 0.08, 0.1, 0.96]}]},
        {"name": "Caption", "rect": true,
         "transform": {"anchorMin": [0.1, 0.4], "anchorMax": [0.9, 0.6], "sizeDelta": [0, 0]},
         "components": [{"type": "RichText", "text": "", "fontSize": 72, "alignment": "Center",
                         "color": [1, 1, 1, 1], "raycastTarget": false}]},
        {"name": "Close", "rect": true,
         "transform": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                       "anchoredPosition": [-40, -40], "sizeDelta": [220, 110]},
         "components": [{"type": "Image", "color": [0.85, 0.85, 0.85, 1]}, {"type": "Button"}],
         "children": [
            {"name": "Label", "rect": true,
             "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             "components": [{"type": "RichText", "text": "Close", "fontSize": 48,
                             "alignment": "Center", "color": [0, 0, 0, 1],
                             "raycastTarget": false}]}]}
    ]})";

struct State {
    engine::Ref<engine::SceneObject> overlay;
};

State& state() {
    static State s;
    return s;
}

std::string KindText(AdKind kind) {
    std::string name = AdKindName(kind);
    // toupper is undefined for negative values, so the char goes through unsigned char first.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

class OverlaySubsystem : public engine::Subsystem {
public:
    // After the SDK runtime has run this frame's callbacks.
    int Order() const override { return 1; }
    void OnFrameStart() override { AdOverlay::Update(); }
};

OverlaySubsystem subsystem;
// The comma expression turns the call into a bool initialiser, so registration runs during static
// initialisation. It must stay below `subsystem`, since objects in one source file are constructed
// in order of definition.
const bool registered = (engine::RegisterSubsystem(subsystem), true);
const bool kResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, [] { AdOverlay::Reset(); });

}  // namespace

std::string AdOverlay::Caption(const std::string& kind, double secondsLeft) {
    // Rounds up, so 2.1 seconds reads "3 s" and "0 s" appears only when the time has run out.
    // Subtracting 1e-9 keeps floating-point noise from adding a second: 3.0000000001 still gives
    // 3. A time already past is clamped to 0.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, secondsLeft) - 1e-9));
    return kind + " ad\n" + std::to_string(seconds) + " s";
}

void AdOverlay::Update() {
    auto& s = state();
    // Batch mode takes the same path as having no ad, so an overlay that is already up is removed
    // too.
    auto shown = engine::Application::IsBatchMode() ? std::nullopt : MediationSdk::Shown();
    if (!shown) {
        if (s.overlay) engine::Destroy(*s.overlay);
        s.overlay = nullptr;
        return;
    }
    if (!s.overlay) {
        engine::SceneObject& overlay =
            engine::Instantiator::FromJson(engine::Json::parse(kLayout), "<sdk ad overlay>");
        // Keeps the overlay alive when the game loads another scene while the ad is up.
        engine::SceneObject::DontDestroyOnLoad(overlay);
        // The lookup relies on kLayout keeping a child named "Close" with a Button on it; change
        // both together.
        overlay.GetTransform().Find("Close")->Owner().GetComponent<engine::Button>()->AddListener(
            overlay, [] { MediationSdk::CloseShownAd(); });
        s.overlay = overlay;
    }
    // The end time is in SDK time, so the time left is measured against Worker::Now() and not a
    // frame clock.
    if (auto* caption = s.overlay->GetTransform().Find("Caption"))
        caption->Owner().GetComponent<engine::RichText>()->text =
            Caption(KindText(shown->kind), shown->endsAt - Worker::Now());
}

// Drops only the reference and destroys nothing; if an ad is still shown afterwards, the next
// Update builds a new overlay.
void AdOverlay::Reset() {
    state().overlay = nullptr;
}

}  // namespace sdk
