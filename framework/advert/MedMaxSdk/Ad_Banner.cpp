/*
 * Keeps one SDK banner in step with the wish held in `wasActive`. Create queues SetUp, which
 * subscribes to SDK and consent events; Init then creates the banner, starts a load and calls
 * Restore. SDK events are filtered by ad unit id and moved to the main thread, where they reload,
 * raise hooks or call Restore. Restore is the meeting point: from the wish, `onScreen_` and the
 * consent screen it picks Show, Hide or nothing.
 */
#include "framework/advert/MedMaxSdk/Ad_Banner.h"

#include "engine/base/Log.h"
#include "framework/advert/AdConsent.h"
#include "framework/advert/MedMaxSdk/FullscreenAd.h"
#include "framework/advert/MedMaxSdk/MnMaxSdk.h"
#include "framework/core/ExtTask.h"
#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"

namespace Brightloom::MedMaxSdk {

using Advert::AdConsent;
using Advert::AdViewPosition;
using sdk::BannerPosition;
using sdk::MediationSdk;

namespace {

// `keep` holds the unit until the coroutine ends, so `token`, which points into that unit, stays
// valid across the wait.
engine::Task<void> LoadAfter(std::shared_ptr<Ad_Banner> keep, std::string id, float delay,
                             const int* token, int mine) {
    co_await WaitUnscaled(delay);
    // A newer Load has raised the counter, so this one gives way: a retry holding token 1 wakes
    // after 10 s, finds 2 left by a later Load(2), and loads nothing.
    if (*token != mine || id.empty()) co_return;
    MediationSdk::LoadBanner(id);
    (void)keep;
}

}  // namespace

std::shared_ptr<Ad_Banner> Ad_Banner::Create(std::string adUnitId) {
    auto unit = std::make_shared<Ad_Banner>(std::move(adUnitId));
    std::weak_ptr<Ad_Banner> weak = unit;
    MnThread::ExecuteInThread([weak] {
        if (auto u = weak.lock()) u->SetUp();
    });
    return unit;
}

BannerPosition Ad_Banner::Convert(AdViewPosition position) {
    switch (position) {
        case AdViewPosition::TopLeft:
            return BannerPosition::TopLeft;
        case AdViewPosition::TopCenter:
            return BannerPosition::TopCenter;
        case AdViewPosition::TopRight:
            return BannerPosition::BottomCenter;
        case AdViewPosition::CenterLeft:
            return BannerPosition::CenterLeft;
        case AdViewPosition::Centered:
            return BannerPosition::Centered;
        case AdViewPosition::CenterRight:
            return BannerPosition::CenterRight;
        case AdViewPosition::BottomLeft:
            return BannerPosition::BottomLeft;
        case AdViewPosition::BottomCenter:
            return BannerPosition::BottomCenter;
        case AdViewPosition::BottomRight:
            return BannerPosition::BottomRight;
    }
    // A position without a case above falls back to the bottom centre.
    return BannerPosition::BottomCenter;
}

// Needs a shared_ptr owner, since weak_from_this is empty without one, and must run once per unit:
// a second call would connect each handler again.
void Ad_Banner::SetUp() {
    SetAdType("BANNER");
    std::weak_ptr<Advert::Ad_Base> weak = weak_from_this();
    // Copied so that the handlers can compare ids without touching the unit, which may be gone
    // when the SDK calls.
    const std::string id = adUnitId_;
    // Queued to the main thread while the unit exists.
    auto later = [weak](std::function<void(Ad_Banner&)> work) {
        MnThread::ExecuteInThread([weak, work = std::move(work)] {
            if (auto unit = weak.lock()) work(static_cast<Ad_Banner&>(*unit));
        });
    };
    auto& cb = MediationSdk::banner;
    cb.onLoaded.Connect([=](const std::string& at, const sdk::AdInfo& info) {
        if (at == id) later([info](Ad_Banner& b) { b.OnLoaded(info); });
    });
    cb.onLoadFailed.Connect([=](const std::string& at, const sdk::ErrorInfo& error) {
        if (at != id) return;
        later([error](Ad_Banner& b) {
            engine::Log::Warning("OnAdLoadFailedEvent:" + b.adUnitId_ + ":" + error.message);
            b.Load(10);
        });
    });
    // The reload 2 s after expanding takes a new token, so it also replaces a failed load's retry
    // that is still waiting.
    cb.onExpanded.Connect([=](const std::string& at, const sdk::AdInfo&) {
        if (at != id) return;
        later([](Ad_Banner& b) {
            b.Load(2);
            MnEvents::OnVisible_Banner.Invoke(true);
        });
    });
    cb.onCollapsed.Connect([=](const std::string& at, const sdk::AdInfo&) {
        if (at == id) later([](Ad_Banner&) { MnEvents::OnVisible_Banner.Invoke(false); });
    });
    cb.onClicked.Connect([=](const std::string& at, const sdk::AdInfo&) {
        if (at == id) later([](Ad_Banner&) { MnEvents::OnClick_Banner.Invoke(); });
    });
    // `info` is copied into the queued work, which may run after the SDK's reference has ended;
    // the pointer passed on is to that copy.
    cb.onRevenuePaid.Connect([=](const std::string& at, const sdk::AdInfo& info) {
        if (at == id)
            later([info](Ad_Banner& b) { MnMaxSdk::OnAdRevenuePaidEvent(b.adType, &info); });
    });
    auto restore = [weak](bool) {
        if (auto unit = weak.lock()) static_cast<Ad_Banner&>(*unit).Restore();
    };
    AdConsent::OnScreenVisibilityChanged(restore);
    AdConsent::OnWarningVisibilityChanged(restore);
}

void Ad_Banner::Init(const engine::Color& bgColor, AdViewPosition position) {
    if (adUnitId_.empty()) return;
    engine::Log::Message("Ad_Banner:Init");
    MediationSdk::CreateBanner(adUnitId_, Convert(position));
    MediationSdk::SetBannerBackgroundColor(adUnitId_, bgColor.r, bgColor.g, bgColor.b, bgColor.a);
    Load(0);
    Restore();
}

void Ad_Banner::Load(float delaySeconds) {
    auto self = std::static_pointer_cast<Ad_Banner>(shared_from_this());
    const int token = ++loadToken_;
    ExtTask::Skip(LoadAfter(self, adUnitId_, delaySeconds, &loadToken_, token));
}

void Ad_Banner::Show() {
    // Hide clears `wasActive`, so the wish must be set after it. With the consent screen up the
    // wish stays true while `onScreen_` stays false, and a later Restore shows the banner.
    Hide();
    wasActive = true;
    if (AdConsent::ScreenVisible() || adUnitId_.empty()) return;
    MediationSdk::ShowBanner(adUnitId_);
    MediationSdk::StartBannerAutoRefresh(adUnitId_);
    onScreen_ = true;
}

void Ad_Banner::Hide() {
    wasActive = false;
    onScreen_ = false;
    if (adUnitId_.empty()) return;
    MediationSdk::HideBanner(adUnitId_);
    MediationSdk::StopBannerAutoRefresh(adUnitId_);
}

void Ad_Banner::Restore() {
    if (!wasActive) {
        Hide();
        return;
    }
    if (onScreen_ && !AdConsent::ScreenVisible()) return;
    // With the consent screen up, this call hides the banner and stops there, keeping the wish;
    // that is how a visible banner gives way to the screen.
    Show();
}

void Ad_Banner::OnLoaded(const sdk::AdInfo& info) {
    SetAdType(info.adFormat);
    SetNetwork(info.networkName);
    Restore();
}

}  // namespace Brightloom::MedMaxSdk
