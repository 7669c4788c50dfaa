/*
 * Fills the debug console with buttons, each of which runs a member function on one shared
 * container. The buttons that show an ad go through the ad objects of MnAdvert, and results come
 * back later through callbacks that only log. The banner and the medium rectangle are toggles
 * whose state is kept here as plain flags, which a static reset returns to hidden.
 */
#include "framework/core/SROptionsLoom.h"

#include <string>

#include "engine/base/DebugOptions.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "framework/advert/AdConsent.h"
#include "framework/advert/MnAdvert.h"
#include "framework/analytics/Analytics.h"
#include "framework/core/ExtTask.h"
#include "framework/utility/RatePopup.h"
#include "sdk/mediation/MediationSdk.h"

namespace Brightloom {

struct SROptionsLoomReset {
    static void Run() {
        SROptionsLoom& o = SROptionsLoom::ins();
        // Clearing bannerInit as well makes the first banner toggle after a reset initialise the
        // banner again.
        o.bannerInit = o.stateBanner = o.stateMREC = false;
        // Forgetting the placement makes the next show create a new one; the object itself is not
        // destroyed here.
        o.mrecPlacement_ = nullptr;
    }
};

namespace {

const bool kReset =
    engine::StaticState::OnReset(engine::ResetStage::Services, &SROptionsLoomReset::Run);

const char* Flag(bool value) {
    return value ? "True" : "False";
}

}  // namespace

SROptionsLoom& SROptionsLoom::ins() {
    static SROptionsLoom container;
    return container;
}

void SROptionsLoom::Init() {
    auto add = [](const char* category, const char* name, void (SROptionsLoom::*action)()) {
        // Only the member pointer is captured; the container is looked up through ins() at each
        // press.
        return engine::DebugOption{category, name, [action] { (ins().*action)(); }};
    };
    engine::DebugOptions::AddContainer({
        add("BrightLoom", "AbPanel", &SROptionsLoom::AbPanel),
        add("BrightLoom", "ShowConsent", &SROptionsLoom::ShowConsent),
        add("BrightLoom", "RatePopup", &SROptionsLoom::RatePopup),
        add("ADVERT", "Init_MnAdvert", &SROptionsLoom::Init_MnAdvert),
        add("ADVERT", "ShowInterstitial", &SROptionsLoom::ShowInterstitial),
        add("ADVERT", "ShowRewarded", &SROptionsLoom::ShowRewarded),
        add("ADVERT", "ShowAppOpen", &SROptionsLoom::ShowAppOpen),
        add("ADVERT", "ShowOfferwall", &SROptionsLoom::ShowOfferwall),
        add("ADVERT", "ToggleBanner", &SROptionsLoom::ToggleBanner),
        add("ADVERT", "ToggleMREC", &SROptionsLoom::ToggleMREC),
        add("MAXSDK", "MediationDebugger_Max", &SROptionsLoom::MediationDebugger_Max),
    });
}

void SROptionsLoom::AbPanel() {
    Analytics::ShowABTestPanel();
}

void SROptionsLoom::ShowConsent() {
    Advert::AdConsent::TryShowScreen(true, 0);
}

void SROptionsLoom::RatePopup() {
    Loomkit::RatePopup::Show();
}

void SROptionsLoom::Init_MnAdvert() {
    // The task is not awaited, so the button can return while the start is still under way.
    ExtTask::Skip(ExtTask::CaptureErrors(MnAdvert::Init("", 0)));
}

void SROptionsLoom::ShowInterstitial() {
    MnAdvert::interstitial->Show(kSource, [](bool result) {
        engine::Log::Warning(std::string("Interstitial:OnClose:") + Flag(result));
    });
}

void SROptionsLoom::ShowRewarded() {
    // Closing and earning the reward are reported separately, so one show can log two lines.
    MnAdvert::rewarded->Show(
        kSource,
        [](bool result) { engine::Log::Warning(std::string("Rewarded:OnClose:") + Flag(result)); },
        [](bool result) {
            engine::Log::Warning(std::string("Rewarded:OnReward:") + Flag(result));
        });
}

void SROptionsLoom::ShowAppOpen() {
    MnAdvert::appOpen->Show(kSource, [](bool result) {
        engine::Log::Warning(std::string("AppOpen:OnClose:") + Flag(result));
    });
}

void SROptionsLoom::ShowOfferwall() {
    MnAdvert::offerwall->Show();
}

void SROptionsLoom::ToggleBanner() {
    // Init comes before the first Show and is not repeated: the first press initialises and shows,
    // the second hides, the third only shows.
    if (!bannerInit) {
        MnAdvert::banner->Init(engine::Color{1, 1, 1, 1}, Advert::AdViewPosition::BottomCenter);
        bannerInit = true;
    }
    // The old value picks the action and the flag flips before the call, so it records what was
    // last asked for, not whether an ad is actually visible.
    const bool wasShown = stateBanner;
    stateBanner = !stateBanner;
    if (wasShown)
        MnAdvert::banner->Hide();
    else
        MnAdvert::banner->Show();
}

engine::RectTransform& SROptionsLoom::MRecPlacement() {
    if (!mrecPlacement_) {
        // The object has no parent and is exempt from scene unloading; otherwise a scene change
        // would take the placement away while the toggle still counts it as shown.
        engine::SceneObject& object =
            engine::SceneObject::Create("SROptionsLoom.MREC", nullptr, true);
        engine::SceneObject::DontDestroyOnLoad(object);
        // The cast is unchecked, so the object has to be created with a RectTransform as its
        // transform.
        mrecPlacement_ = &static_cast<engine::RectTransform&>(object.GetTransform());
    }
    engine::RectTransform& rect = *mrecPlacement_;
    // Size and position are set again at every show, so a changed screen size is picked up then:
    // 1080 x 1920 gives the centre (540, 960).
    rect.sizeDelta = {300, 250};
    rect.SetPosition({engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f, 0});
    return rect;
}

void SROptionsLoom::ToggleMREC() {
    const bool wasShown = stateMREC;
    stateMREC = !stateMREC;
    if (wasShown)
        MnAdvert::mrec->Hide();
    else
        MnAdvert::mrec->Show(&MRecPlacement());
}

void SROptionsLoom::MediationDebugger_Max() {
    sdk::MediationSdk::ShowMediationDebugger();
}

}  // namespace Brightloom
