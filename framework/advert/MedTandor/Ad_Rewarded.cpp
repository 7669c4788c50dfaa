/*
 * Runs the rewarded video as two linked cycles, loading and showing. Load schedules a delayed
 * request, and a newer Load cancels the older one through loadToken_. Show pauses the game and
 * stores both callbacks; the SDK's events, moved to the main thread, then report the reward and
 * the close separately, each let through once by its own flags. CloseAfter ends the show and
 * schedules the next load, which joins the cycles again.
 */
#include "framework/advert/MedTandor/Ad_Rewarded.h"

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
#include "sdk/publisher/PublisherAnalytics.h"

namespace Brightloom::MedTandor {

using Advert::AdConsent;
using Advert::AdReport;
using sdk::PublisherAds;

std::shared_ptr<Ad_Rewarded> Ad_Rewarded::Create() {
    auto unit = std::make_shared<Ad_Rewarded>(PublisherAds::AndroidAdUnitIds().rewarded);
    std::weak_ptr<Ad_Rewarded> weak = unit;
    MnThread::ExecuteInThread([weak] {
        if (auto u = weak.lock()) u->SetUp();
    });
    return unit;
}

void Ad_Rewarded::SetUp() {
    SetAdType("REWARDED");
    std::weak_ptr<Advert::Ad_Base> weak = weak_from_this();
    auto later = [weak](std::function<void(Ad_Rewarded&)> work) {
        MnThread::ExecuteInThread([weak, work = std::move(work)] {
            if (auto unit = weak.lock()) work(static_cast<Ad_Rewarded&>(*unit));
        });
    };
    PublisherAds::onRewardedLoaded.Connect([later](const std::string& text) {
        later([text](Ad_Rewarded& u) {
            u.SetNetwork(text);
            u.IsAvailable();
        });
    });
    PublisherAds::onRewardedFailed.Connect(
        [later](const std::string& code, const std::string& message) {
            later([code, message](Ad_Rewarded& u) {
                engine::Log::Warning("Ad_Rewarded:OnTandorAdsRewardedVideoFailedEvent:" + code +
                                     ":" + message);
                u.IsAvailable();
                // Replaces any load still waiting, so repeated failures leave one pending retry,
                // 10 s after the latest.
                u.Load(10);
            });
        });
    PublisherAds::onRewardedShown.Connect([later] {
        later([](Ad_Rewarded& u) {
            if (!u.showing_ || u.displayed_ || u.closing_) return;
            u.displayed_ = true;
            AdReport::PublisherCustomEvent("rw_" + u.source + "_impression");
            MnEvents::OnStart_Rewarded.Invoke();
        });
    });
    PublisherAds::onRewardedFailedToPlay.Connect([later] {
        later([](Ad_Rewarded& u) {
            if (!u.showing_ || u.closing_) return;
            engine::Log::Warning("Ad_Rewarded:OnTandorAdsRewardedVideoFailedToPlayEvent");
            // A video that could not play ends both halves of the show: the result is false and so
            // is the close. Reward is started first, with the same delay.
            u.Reward(false, 1);
            u.Close(false, 1, false);
        });
    });
    PublisherAds::onRewardedClosed.Connect(
        [later] { later([](Ad_Rewarded& u) { u.Close(true, 1, true); }); });
    PublisherAds::onRewardedClicked.Connect(
        [later] { later([](Ad_Rewarded&) { MnEvents::OnClick_Rewarded.Invoke(); }); });
    PublisherAds::onRewardReceived.Connect([later] {
        later([](Ad_Rewarded& u) {
            // Tests rewardReported_ and not closing_, so a reward that arrives after the closed
            // event still counts. The flag starts as true, so a reward before the first show is
            // ignored.
            if (u.rewardReported_) return;
            AdReport::PublisherCustomEvent("rw_" + u.source + "_completed");
            u.Reward(true, 1);
        });
    });
    const std::string id = adUnitId_;
    sdk::MediationSdk::rewarded.onRevenuePaid.Connect(
        [later, id](const std::string& at, const sdk::AdInfo& info) {
            if (at != id) return;
            later([info](Ad_Rewarded& u) { MnTandorMax::OnAdRevenuePaidEvent(u.adType, &info); });
        });
    // The first load comes after all handlers are connected, so its outcome is not missed.
    Load(MedMaxSdk::FirstLoadDelay());
}

bool Ad_Rewarded::IsAvailable(const std::string&) {
    if (AdConsent::ScreenVisible()) return false;
    // Readiness is asked of the publisher's SDK, although the load request in LoadAfter goes to
    // the mediation SDK.
    const bool available = PublisherAds::IsRewardedVideoAvailable();
    if (available != isAvaible) {
        isAvaible = available;
        MnEvents::OnReady_Rewarded.Invoke(available);
    }
    return available;
}

void Ad_Rewarded::Load(float delaySeconds) {
    auto self = std::static_pointer_cast<Ad_Rewarded>(shared_from_this());
    // Each call takes a new token. If a failure schedules token 3 for 10 s and a close then
    // schedules token 4 for 2 s, token 4 makes the request, and token 3 wakes later, no longer
    // matches and ends.
    ExtTask::Skip(LoadAfter(self, delaySeconds, ++loadToken_));
}

engine::Task<void> Ad_Rewarded::LoadAfter(std::shared_ptr<Ad_Rewarded> self, float delaySeconds,
                                          int token) {
    co_await MedMaxSdk::WaitUnscaled(delaySeconds);
    // Also ends when a video is already ready, so calling Load too often costs no extra request.
    if (token != self->loadToken_ || self->IsAvailable()) co_return;
    sdk::PublisherAnalytics::SendAdEvent("Tandor_RequestRewardedAd", self->adUnitId_, "");
    sdk::MediationSdk::LoadRewardedAd(self->adUnitId_);
    self->hasRequested = true;
    co_await ExtTask::WaitInstant();
}

void Ad_Rewarded::Show(const std::string& showSource, Advert::AdCallback onClose,
                       Advert::AdCallback onReward) {
    if (showing_) {
        engine::Log::Warning("Ad_Rewarded:Show:busy");
        // The refused caller hears both answers at once, reward before close, as in the
        // unavailable case below.
        if (onReward) onReward(false);
        if (onClose) onClose(false);
        return;
    }
    showing_ = true;
    displayed_ = false;
    closing_ = false;
    // Opens the show for exactly one result; Reward sets it back to true.
    rewardReported_ = false;
    LoomApp::SetPause(true);
    SetSource(showSource);
    MnEvents::OnClose_Rewarded_Custom = std::move(onClose);
    MnEvents::OnResult_Rewarded_Custom = std::move(onReward);
    if (IsAvailable()) {
        AdReport::WillDisplay(adType, source, network);
        PublisherAds::ShowRewardedVideo();
    } else {
        engine::Log::Warning("Ad_Rewarded:IsAvailable:false");
        Reward(false, 0);
        Close(false, 0, false);
    }
}

void Ad_Rewarded::Close(bool result, float delaySeconds, bool displayed) {
    // Drops endings that come with no show running or after another one has started the close.
    if (!showing_ || closing_) return;
    closing_ = true;
    auto self = std::static_pointer_cast<Ad_Rewarded>(shared_from_this());
    ExtTask::Skip(CloseAfter(self, result, delaySeconds, displayed));
}

engine::Task<void> Ad_Rewarded::CloseAfter(std::shared_ptr<Ad_Rewarded> self, bool result,
                                           float delaySeconds, bool displayed) {
    co_await MedMaxSdk::WaitUnscaled(delaySeconds);
    // The game stays paused during the wait above and resumes before the close event is sent.
    LoomApp::SetPause(false);
    self->IsAvailable();
    // Has to precede the event, or a handler that shows the next video would be refused as busy.
    self->showing_ = false;
    MnEvents::OnClose_Rewarded.Invoke(result);
    if (displayed) AdReport::Displayed(self->adType, self->source);
    // Runs after each close, also when nothing was displayed, so a show refused for lack of a
    // video leads to a new request 2 s later.
    self->Load(2);
}

void Ad_Rewarded::Reward(bool result, float delaySeconds) {
    if (rewardReported_) return;
    // Set before the wait, so a second reward event within that second adds no second result.
    rewardReported_ = true;
    auto self = std::static_pointer_cast<Ad_Rewarded>(shared_from_this());
    ExtTask::Skip(RewardAfter(self, result, delaySeconds));
}

// The unnamed pointer is not read; it keeps the unit alive until the result is sent.
engine::Task<void> Ad_Rewarded::RewardAfter(std::shared_ptr<Ad_Rewarded>, bool result,
                                            float delaySeconds) {
    co_await MedMaxSdk::WaitUnscaled(delaySeconds);
    MnEvents::OnResult_Rewarded.Invoke(result);
}

}  // namespace Brightloom::MedTandor
