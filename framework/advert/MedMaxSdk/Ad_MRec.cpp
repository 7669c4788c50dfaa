/*
 * Shows the medium rectangle through the SDK's cross-promotion calls. GeometryOf turns a UI
 * rectangle into percentages, which the second Show stores and hands to the SDK, so that Restore
 * can repeat the call without the UI object. SetUp subscribes to SDK and consent events; loads and
 * consent changes lead to Restore, which decides from `wasActive`, `onScreen_` and the consent
 * screen. Hide runs before each SDK show and initializes the module on first use.
 */
#include "framework/advert/MedMaxSdk/Ad_MRec.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/advert/AdConsent.h"
#include "framework/advert/MedMaxSdk/MnMaxSdk.h"
#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"

namespace Brightloom::MedMaxSdk {

using Advert::AdConsent;
using sdk::MediationSdk;

namespace {

// Registered at static initialization; a reset clears the static flag, so the next Hide
// initializes the module again.
const bool kReset =
    engine::StaticState::OnReset(engine::ResetStage::Services, [] { Ad_MRec::hasInit = false; });

}  // namespace

std::shared_ptr<Ad_MRec> Ad_MRec::Create() {
    auto unit = std::make_shared<Ad_MRec>();
    std::weak_ptr<Ad_MRec> weak = unit;
    MnThread::ExecuteInThread([weak] {
        if (auto u = weak.lock()) u->SetUp();
    });
    return unit;
}

void Ad_MRec::SetUp() {
    SetAdType("MREC");
    std::weak_ptr<Advert::Ad_Base> weak = weak_from_this();
    auto later = [weak](std::function<void(Ad_MRec&)> work) {
        MnThread::ExecuteInThread([weak, work = std::move(work)] {
            if (auto unit = weak.lock()) work(static_cast<Ad_MRec&>(*unit));
        });
    };
    auto restore = [weak](bool) {
        if (auto unit = weak.lock()) static_cast<Ad_MRec&>(*unit).Restore();
    };
    AdConsent::OnScreenVisibilityChanged(restore);
    AdConsent::OnWarningVisibilityChanged(restore);
    // The handlers make no id test: the unit has no ad unit id and takes every event of this
    // callback set.
    auto& cb = MediationSdk::mrec;
    cb.onLoaded.Connect([=](const std::string&, const sdk::AdInfo& info) {
        later([info](Ad_MRec& m) {
            m.SetAdType(info.adFormat);
            m.SetNetwork(info.networkName);
            m.Restore();
        });
    });
    cb.onLoadFailed.Connect([=](const std::string& id, const sdk::ErrorInfo& error) {
        later([id, error](Ad_MRec&) {
            engine::Log::Warning("OnAdLoadFailedEvent:" + id + ":" + error.message);
        });
    });
    cb.onExpanded.Connect([=](const std::string&, const sdk::AdInfo&) {
        later([](Ad_MRec&) { MnEvents::OnVisible_MRec.Invoke(true); });
    });
    cb.onCollapsed.Connect([=](const std::string&, const sdk::AdInfo&) {
        later([](Ad_MRec&) { MnEvents::OnVisible_MRec.Invoke(false); });
    });
    cb.onClicked.Connect([=](const std::string&, const sdk::AdInfo&) {
        later([](Ad_MRec&) { MnEvents::OnClick_MRec.Invoke(); });
    });
    cb.onRevenuePaid.Connect([=](const std::string&, const sdk::AdInfo& info) {
        later([info](Ad_MRec& m) { MnMaxSdk::OnAdRevenuePaidEvent(m.adType, &info); });
    });
}

std::optional<Ad_MRec::Geometry> Ad_MRec::GeometryOf(engine::RectTransform& rect) {
    // The rectangle is measured upright and the SDK turns it.
    engine::Vector3 euler = rect.LocalEulerAngles();
    // fmod keeps the sign, so negatives are lifted by a full turn: -30 becomes 330, while 450
    // becomes 90. The SDK gets the negated value, here -330 and -90.
    float angle = std::fmod(euler.z, 360.0f);
    if (angle < 0) angle += 360.0f;
    const engine::Quaternion saved = rect.LocalRotation();
    // With the turn removed, the x and y differences of two opposite corners are the width and
    // height; on a rotated rectangle they would not be.
    rect.SetLocalEulerAngles({euler.x, euler.y, 0});
    rect.UpdateLayout();
    engine::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    engine::Vector2 topLeft{corners[1].x, corners[1].y};
    engine::Vector2 bottomRight{corners[3].x, corners[3].y};
    engine::Canvas* canvas = rect.Owner().GetComponentInParent<engine::Canvas>();
    bool onScreen = true;
    // Under an overlay canvas, or none, world corners serve directly as screen pixels; other
    // canvases need projecting. If either corner has no projection, the result is nullopt.
    if (canvas && !canvas->IsScreenOverlay()) {
        auto tl = canvas->WorldToScreen(corners[1]);
        auto br = canvas->WorldToScreen(corners[3]);
        onScreen = tl && br;
        if (onScreen) {
            topLeft = *tl;
            bottomRight = *br;
        }
    }
    // Must stay ahead of every return, or the caller's rectangle would be left upright.
    rect.SetLocalRotation(saved);
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const float side = std::min(w, h);
    Geometry g;
    // On a 1080 x 1920 screen, corners (270, 960) and (810, 480) give x 25, y 50, width 540/1080 =
    // 50 and height 480/1080, about 44.4. y is flipped so that it counts from the top.
    g.x = topLeft.x / w * 100;
    g.y = 100 - topLeft.y / h * 100;
    g.width = std::abs(bottomRight.x - topLeft.x) / side * 100;
    g.height = std::abs(topLeft.y - bottomRight.y) / side * 100;
    g.rotation = -angle;
    if (!onScreen || g.x < 0 || g.x > 100 || g.y < 0 || g.y > 100 || g.width > 100 ||
        g.height > 100)
        return std::nullopt;
    return g;
}

// A null or unplaceable rectangle returns before Hide, so an earlier placement and its wish stay
// as they were.
void Ad_MRec::Show(engine::RectTransform* rectTransform) {
    if (!rectTransform) return;
    auto g = GeometryOf(*rectTransform);
    if (!g) {
        engine::Log::Warning("Invalid dimensions");
        return;
    }
    Show(g->x, g->y, g->width, g->height, g->rotation);
}

void Ad_MRec::Show(float x, float y, float width, float height, float angle) {
    // Has to come first: it initializes the module if necessary and clears `wasActive`, which is
    // set again below. The place is stored even with the consent screen up, for Restore to use.
    Hide();
    xPercentage = x;
    yPercentage = y;
    widthPercentage = width;
    heightPercentage = height;
    rotation = angle;
    wasActive = true;
    if (AdConsent::ScreenVisible()) return;
    MediationSdk::ShowCrossPromo(x, y, width, height, angle);
    onScreen_ = true;
}

void Ad_MRec::Hide() {
    if (!hasInit) {
        MediationSdk::InitCrossPromo();
        hasInit = true;
    }
    wasActive = false;
    onScreen_ = false;
    MediationSdk::HideCrossPromo();
}

void Ad_MRec::Restore() {
    if (!wasActive) {
        Hide();
        return;
    }
    // Showing it again would load it again: one load per placement.
    if (onScreen_ && !AdConsent::ScreenVisible()) return;
    Show(xPercentage, yPercentage, widthPercentage, heightPercentage, rotation);
}

}  // namespace Brightloom::MedMaxSdk
