/*
 * Keeps a banner in step with what the game asked for while consent and loading change around it.
 * wasActive holds the game's wish and onScreen_ whether the banner was really put up; Restore
 * compares the two after a load or a consent change and hides, shows or does nothing. Publisher
 * events pass through the main thread before they touch the unit.
 */
#include "framework/advert/MedTandor/Ad_Banner.h"

#include "engine/base/Log.h"
#include "framework/advert/AdConsent.h"
#include "framework/advert/MedMaxSdk/FullscreenAd.h"
#include "framework/advert/MedTandor/MnTandorMax.h"
#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"
#include "sdk/mediation/MediationSdk.h"
#include "sdk/publisher/PublisherAds.h"

namespace Brightloom::MedTandor {

using Advert::AdConsent;
using sdk::PublisherAds;

std::shared_ptr<Ad_Banner> Ad_Banner::Create() {
    auto unit = std::make_shared<Ad_Banner>(PublisherAds::AndroidAdUnitIds().banner);
    std::weak_ptr<Ad_Banner> weak = unit;
    // SetUp is kept out of the constructor because weak_from_this is empty until the shared_ptr
    // owns the unit.
    MnThread::ExecuteInThread([weak] {
        if (auto u = weak.lock()) u->SetUp();
    });
    return unit;
}

void Ad_Banner::SetUp() {
    SetAdType("BANNER");
    std::weak_ptr<Advert::Ad_Base> weak = weak_from_this();
    auto later = [weak](std::function<void(Ad_Banner&)> work) {
        MnThread::ExecuteInThread([weak, work = std::move(work)] {
            if (auto unit = weak.lock()) work(static_cast<Ad_Banner&>(*unit));
        });
    };
    AdConsent::OnScreenVisibilityChanged([weak](bool) {
        if (auto unit = weak.lock()) static_cast<Ad_Banner&>(*unit).Restore();
    });
    PublisherAds::onBannerLoaded.Connect([later] { later([](Ad_Banner& b) { b.Restore(); }); });
    PublisherAds::onBannerFailed.Connect([later](const std::string& text) {
        // The publisher's SDK loads again by itself.
        later([text](Ad_Banner&) {
            engine::Log::Warning("Ad_Banner:OnTandorAdsAdFailedEvent:" + text);
        });
    });
    PublisherAds::onBannerExpanded.Connect(
        [later] { later([](Ad_Banner&) { MnEvents::OnVisible_Banner.Invoke(true); }); });
    PublisherAds::onBannerCollapsed.Connect(
        [later] { later([](Ad_Banner&) { MnEvents::OnVisible_Banner.Invoke(false); }); });
    PublisherAds::onBannerClicked.Connect(
        [later] { later([](Ad_Banner&) { MnEvents::OnClick_Banner.Invoke(); }); });
    const std::string id = adUnitId_;
    sdk::MediationSdk::banner.onRevenuePaid.Connect(
        [later, id](const std::string& at, const sdk::AdInfo& info) {
            // The event serves all banners of the mediation SDK, so other ids are dropped before
            // any work is queued.
            if (at != id) return;
            later([info](Ad_Banner& b) { MnTandorMax::OnAdRevenuePaidEvent(b.adType, &info); });
        });
    PublisherAds::EnableAdaptiveBanners(true);
    PublisherAds::LoadBanner();
}

void Ad_Banner::Show() {
    // Hide clears wasActive, so the wish has to be set after it. It is also set before the consent
    // check, so a banner asked for behind the screen appears later.
    Hide();
    wasActive = true;
    if (AdConsent::ScreenVisible()) return;
    sdk::MediationSdk::ShowBanner(adUnitId_);
    onScreen_ = true;
}

void Ad_Banner::Hide() {
    wasActive = false;
    onScreen_ = false;
    PublisherAds::HideBanner();
}

void Ad_Banner::Restore() {
    if (!wasActive) {
        Hide();
        return;
    }
    // Example: a banner is up and the consent screen opens. Show hides it, keeps wasActive true
    // and stops with onScreen_ false. When the screen closes, onScreen_ is still false, so Show
    // puts it up. A later load finds it on screen and returns here without showing it again.
    if (onScreen_ && !AdConsent::ScreenVisible()) return;
    Show();
}

}  // namespace Brightloom::MedTandor
