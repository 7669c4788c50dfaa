/*
 * Runs one interstitial show at a time, from pausing the game to a single close. Show sets
 * showing_, stores the caller's callback and asks the publisher's SDK to display; the SDK's
 * events, moved to the main thread, then set displayed_ or lead to Close. Close lets the first
 * ending through and starts CloseAfter, which waits, resumes the game and sends the close event.
 * The three flags together decide which events still belong to the current show.
 */
#include "framework/advert/MedTandor/Ad_Interstitial.h"

#include "engine/base/Log.h"
#include "framework/advert/AdConsent.h"
#include "framework/advert/AdReport.h"
#include "framework/advert/MedMaxSdk/FullscreenAd.h"
#include "framework/advert/MedTandor/MnTandorMax.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomApp.h"
#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"
#include "sdk/mediation/MediationSdk.h"
#include "sdk/publisher/PublisherAds.h"

namespace Brightloom::MedTandor {

using Advert::AdConsent;
using Advert::AdReport;
using sdk::PublisherAds;

std::shared_ptr<Ad_Interstitial> Ad_Interstitial::Create() {
    auto unit = std::make_shared<Ad_Interstitial>(PublisherAds::AndroidAdUnitIds().interstitial);
    std::weak_ptr<Ad_Interstitial> weak = unit;
    MnThread::ExecuteInThread([weak] {
        if (auto u = weak.lock()) u->SetUp();
    });
    return unit;
}

void Ad_Interstitial::SetUp() {
    SetAdType("INTERSTITIAL");
    std::weak_ptr<Advert::Ad_Base> weak = weak_from_this();
    // Wraps a handler so that it runs on the main thread and only if the unit still exists. The
    // downcast holds because the weak pointer was taken from this very unit.
    auto later = [weak](std::function<void(Ad_Interstitial&)> work) {
        MnThread::ExecuteInThread([weak, work = std::move(work)] {
            if (auto unit = weak.lock()) work(static_cast<Ad_Interstitial&>(*unit));
        });
    };
    PublisherAds::onInterstitialLoaded.Connect([later](const std::string& text) {
        later([text](Ad_Interstitial& u) {
            u.SetNetwork(text);
            u.IsAvailable();
        });
    });
    PublisherAds::onInterstitialFailed.Connect([later](const std::string& error) {
        later([error](Ad_Interstitial& u) { u.OnFailed(error); });
    });
    PublisherAds::onInterstitialShown.Connect([later] {
        later([](Ad_Interstitial& u) {
            // A shown event counts once per show. One that comes with no show running, or after
            // closing has begun, must not send a second start.
            if (!u.showing_ || u.displayed_ || u.closing_) return;
            u.displayed_ = true;
            MnEvents::OnStart_Interstitial.Invoke();
        });
    });
    PublisherAds::onInterstitialExpired.Connect([later](const std::string& text) {
        later([text](Ad_Interstitial& u) { u.OnExpired(text); });
    });
    PublisherAds::onInterstitialDismissed.Connect(
        [later] { later([](Ad_Interstitial& u) { u.Close(true, 1, true); }); });
    PublisherAds::onInterstitialClicked.Connect(
        [later] { later([](Ad_Interstitial&) { MnEvents::OnClick_Interstitial.Invoke(); }); });
    const std::string id = adUnitId_;
    sdk::MediationSdk::interstitial.onRevenuePaid.Connect([later, id](const std::string& at,
                                                                      const sdk::AdInfo& info) {
        // Revenue events of the mediation SDK's other interstitials come here too and are dropped
        // by id.
        if (at != id) return;
        later([info](Ad_Interstitial& u) { MnTandorMax::OnAdRevenuePaidEvent(u.adType, &info); });
    });
}

bool Ad_Interstitial::IsAvailable(const std::string&) {
    // While the consent screen is up the answer is false, but isAvaible stays as it was and no
    // event is sent.
    if (AdConsent::ScreenVisible()) return false;
    const bool available = sdk::MediationSdk::IsInterstitialReady(adUnitId_);
    // The ready event marks a change, not each check: with isAvaible false, a first ready ad sends
    // true, and further checks send nothing until the ad is gone.
    if (available != isAvaible) {
        isAvaible = available;
        MnEvents::OnReady_Interstitial.Invoke(available);
    }
    return available;
}

engine::Task<void> Ad_Interstitial::Load() {
    return ExtTask::WaitInstant();
}

void Ad_Interstitial::Show(const std::string& showSource, Advert::AdCallback onClose) {
    if (showing_) {
        engine::Log::Warning("Ad_Interstitial:Show:busy");
        // The refused caller gets its own false at once. The stored callback belongs to the
        // running show and is left alone.
        if (onClose) onClose(false);
        return;
    }
    // closing_ is still true from the previous show. Without this reset Close would return at once
    // and the game would stay paused.
    showing_ = true;
    displayed_ = false;
    closing_ = false;
    LoomApp::SetPause(true);
    SetSource(showSource);
    // Stored before the availability check, so it is in place whether the show starts or closes at
    // once.
    MnEvents::OnClose_Interstitial_Custom = std::move(onClose);
    if (IsAvailable()) {
        AdReport::WillDisplay(adType, source, network);
        PublisherAds::SetLastInterstitialTime(0);
        PublisherAds::ShowInterstitial();
    } else {
        engine::Log::Warning("Ad_Interstitial:IsAvailable:false");
        Close(false, 0, false);
    }
}

void Ad_Interstitial::OnFailed(const std::string& error) {
    engine::Log::Warning("Ad_Interstitial:OnTandorAdsInterstitialFailedEvent:" + error);
    IsAvailable();
    // A show that the SDK could not display ends here; otherwise nothing
    // would ever close it and the game would stay paused.
    if (showing_ && !displayed_) Close(false, 0, false);
}

void Ad_Interstitial::OnExpired(const std::string& text) {
    engine::Log::Warning("Ad_Interstitial:OnTandorAdsInterstitialExpiredEvent:" + text);
    IsAvailable();
    if (showing_ && !displayed_) Close(false, 1, false);
}

void Ad_Interstitial::Close(bool result, float delaySeconds, bool displayed) {
    // The first ending wins. If an expiry starts the 1 s wait and a failure follows within it,
    // closing_ is already true and the failure is dropped here.
    if (!showing_ || closing_) return;
    closing_ = true;
    auto self = std::static_pointer_cast<Ad_Interstitial>(shared_from_this());
    ExtTask::Skip(CloseAfter(self, result, delaySeconds, displayed));
}

// self is taken by value, so the coroutine owns the unit through its waits even if MnAdvert's slot
// is given another one.
engine::Task<void> Ad_Interstitial::CloseAfter(std::shared_ptr<Ad_Interstitial> self, bool result,
                                               float delaySeconds, bool displayed) {
    co_await MedMaxSdk::WaitUnscaled(delaySeconds);
    LoomApp::SetPause(false);
    self->IsAvailable();
    // Cleared before the close event, so a handler of that event can start the next show without
    // being refused as busy.
    self->showing_ = false;
    MnEvents::OnClose_Interstitial.Invoke(result);
    co_await self->Load();
    if (displayed) AdReport::Displayed(self->adType, self->source);
}

}  // namespace Brightloom::MedTandor
