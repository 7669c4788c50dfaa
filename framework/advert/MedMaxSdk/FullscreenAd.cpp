/*
 * Drives one full-screen ad unit through load, show, close and reload. SetUp subscribes to the
 * kind's SDK callbacks, keeps the events with this unit's id and moves them to the main thread.
 * Show pauses the game and ends through Close, whether the ad was hidden, failed to display or was
 * not ready; CloseAfter then unpauses, raises the close hook and asks for the next load. The flags
 * `showing_`, `displayed_`, `closing_` and `rewardReported_` keep repeated callbacks from
 * repeating a step.
 */
#include "framework/advert/MedMaxSdk/FullscreenAd.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "framework/advert/AdConsent.h"
#include "framework/advert/AdReport.h"
#include "framework/advert/MedMaxSdk/MnMaxSdk.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomApp.h"
#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"

namespace Brightloom::MedMaxSdk {

using Advert::AdConsent;
using Advert::AdReport;

namespace {

// SDK callbacks arrive on the SDK's thread: only the arguments are taken
// there, the work runs on the main thread while the unit still exists.
template <class Work>
void OnMainThread(const std::weak_ptr<Advert::Ad_Base>& unit, Work work) {
    MnThread::ExecuteInThread([unit, work = std::move(work)] {
        // `alive` holds the unit until the work returns. The handlers capture a raw `this`, a
        // member of that unit, so they depend on it.
        if (auto alive = unit.lock()) work();
    });
}

}  // namespace

engine::Task<void> WaitUnscaled(float seconds) {
    try {
        // Only cancellation is swallowed; another exception still reaches the awaiting coroutine.
        co_await ExtTask::WaitSeconds(seconds, true);
    } catch (const engine::TaskCanceledException&) {
    }
}

float FirstLoadDelay() {
    return engine::Random::Range(1.0f, 2.0f);
}

FullscreenAd::FullscreenAd(Advert::Ad_Base& unit, const FullscreenKind& kind, std::string adUnitId)
    : unit_(unit), kind_(kind), adUnitId_(std::move(adUnitId)) {}

// Run once per unit, after a shared_ptr owns it: without an owner the weak pointer is empty and
// every event is dropped, and a second run would handle each event twice.
void FullscreenAd::SetUp() {
    unit_.SetAdType(kind_.adType);
    std::weak_ptr<Advert::Ad_Base> unit = unit_.weak_from_this();
    const std::string id = adUnitId_;
    auto& cb = kind_.callbacks;
    cb.onLoaded.Connect([=, this](const std::string& at, const sdk::AdInfo& info) {
        if (at == id) OnMainThread(unit, [this, info] { OnLoaded(info); });
    });
    cb.onLoadFailed.Connect([=, this](const std::string& at, const sdk::ErrorInfo& error) {
        if (at == id) OnMainThread(unit, [this, error] { OnLoadFailed(error); });
    });
    cb.onDisplayed.Connect([=, this](const std::string& at, const sdk::AdInfo& info) {
        if (at == id) OnMainThread(unit, [this, info] { OnDisplayed(info); });
    });
    cb.onDisplayFailed.Connect(
        [=, this](const std::string& at, const sdk::ErrorInfo& error, const sdk::AdInfo& info) {
            if (at == id) OnMainThread(unit, [this, error, info] { OnDisplayFailed(error, info); });
        });
    cb.onHidden.Connect([=, this](const std::string& at, const sdk::AdInfo& info) {
        if (at == id) OnMainThread(unit, [this, info] { OnHidden(info); });
    });
    cb.onClicked.Connect([=, this](const std::string& at, const sdk::AdInfo&) {
        if (at == id) OnMainThread(unit, [this] { kind_.onClick.Invoke(); });
    });
    cb.onRevenuePaid.Connect([=, this](const std::string& at, const sdk::AdInfo& info) {
        if (at == id)
            OnMainThread(unit,
                         [this, info] { MnMaxSdk::OnAdRevenuePaidEvent(unit_.adType, &info); });
    });
    if (kind_.rewarded) {
        cb.onReceivedReward.Connect(
            [=, this](const std::string& at, const sdk::AdReward&, const sdk::AdInfo& info) {
                if (at == id) OnMainThread(unit, [this, info] { OnReceivedReward(info); });
            });
    }
    Load(kind_.firstLoadAtOnce ? 0 : FirstLoadDelay());
}

// Also the place where `onReady` is raised, and only when the answer differs from the stored one;
// several callers use it just for that. Under the consent screen it returns false without updating
// the stored value, so an ad that was ready before and after raises no event.
bool FullscreenAd::IsAvailable() {
    if (AdConsent::ScreenVisible() || adUnitId_.empty()) return false;
    const bool available = unit_.hasRequested && kind_.isReady(adUnitId_);
    if (available != unit_.isAvaible) {
        unit_.isAvaible = available;
        kind_.onReady.Invoke(available);
    }
    return available;
}

void FullscreenAd::Show(const std::string& source, Advert::AdCallback onClose,
                        Advert::AdCallback onReward) {
    if (showing_) {
        // The ad of an earlier show is still up: this caller gets its answer
        // at once and the earlier caller keeps its own callbacks.
        engine::Log::Warning(std::string(kind_.className) + ":Show:busy");
        if (kind_.rewarded && onReward) onReward(false);
        if (onClose) onClose(false);
        return;
    }
    showing_ = true;
    displayed_ = false;
    closing_ = false;
    rewardReported_ = false;
    LoomApp::SetPause(true);
    unit_.SetSource(source);
    // Both hooks are set before the ad is shown or refused, so they are in place when the results
    // are raised.
    kind_.customClose = std::move(onClose);
    if (kind_.rewarded) MnEvents::OnResult_Rewarded_Custom = std::move(onReward);
    if (IsAvailable()) {
        AdReport::WillDisplay(unit_.adType, unit_.source, unit_.network);
        kind_.show(adUnitId_, unit_.source);
    } else {
        engine::Log::Warning(std::string(kind_.className) + ":IsAvailable:false");
        if (kind_.rewarded) Reward(false, 0);
        Close(false, 0);
    }
}

void FullscreenAd::Load(float delaySeconds) {
    // The latest request wins, so repeated failures or closes never pile up
    // loads.
    ExtTask::Skip(LoadAfter(unit_.shared_from_this(), this, delaySeconds, ++loadToken_));
}

// `self` lies inside the unit that `keep` owns, so the raw pointer stays valid across the wait.
engine::Task<void> FullscreenAd::LoadAfter(std::shared_ptr<Advert::Ad_Base> keep,
                                           FullscreenAd* self, float delaySeconds, int token) {
    co_await WaitUnscaled(delaySeconds);
    // If a failure asked for Load(10) with token 5 and a close then asked for Load(2) with token
    // 6, the first wakes to find 6 and leaves.
    if (token != self->loadToken_) co_return;
    // IsAvailable is false for an empty id too, so the id needs its own test, or the SDK would be
    // asked to load without one. It is also false under the consent screen, where loading goes on.
    if (self->IsAvailable() || self->adUnitId_.empty()) co_return;
    self->kind_.load(self->adUnitId_);
    // Until this is set, IsAvailable answers false without asking the SDK.
    keep->hasRequested = true;
}

void FullscreenAd::TakeFormat(const sdk::AdInfo& info) {
    unit_.SetAdType(info.adFormat);
}

void FullscreenAd::OnLoaded(const sdk::AdInfo& info) {
    TakeFormat(info);
    unit_.SetNetwork(info.networkName);
    IsAvailable();
}

void FullscreenAd::OnLoadFailed(const sdk::ErrorInfo& error) {
    engine::Log::Warning("OnAdLoadFailedEvent:" + adUnitId_ + ":errorInfo:" + error.message);
    IsAvailable();
    // The wait stays at 10 s however many loads fail, and the number of attempts has no limit.
    Load(10);
}

void FullscreenAd::OnDisplayed(const sdk::AdInfo& info) {
    // Drops a repeated event and one that arrives after the close has begun, so a show reports its
    // start at most once.
    if (!showing_ || displayed_ || closing_) return;
    displayed_ = true;
    TakeFormat(info);
    unit_.SetNetwork(info.networkName);
    AdReport::Started(unit_.adType, unit_.source, unit_.network, info.revenue);
    kind_.onStart.Invoke();
}

void FullscreenAd::OnDisplayFailed(const sdk::ErrorInfo& error, const sdk::AdInfo& info) {
    if (!showing_ || closing_) return;
    engine::Log::Warning("OnAdDisplayFailedEvent:" + adUnitId_ + ":" + info.adFormat + ":" +
                         info.networkName + ":errorInfo:" + error.message);
    if (kind_.failedToShowEvent)
        AdReport::Failure(kind_.failedToShowEvent,
                          "errorCode: " + error.code + " adUnitId: " + adUnitId_);
    if (kind_.rewarded) Reward(false, 0);
    Close(false, 0);
}

void FullscreenAd::OnHidden(const sdk::AdInfo& info) {
    if (!showing_ || closing_) return;
    TakeFormat(info);
    // A rewarded ad is reported as displayed in OnReceivedReward instead, so it is not counted
    // here as well.
    if (!kind_.rewarded) AdReport::Displayed(unit_.adType, unit_.source);
    // During this 1 s wait a reward callback is still accepted, since OnReceivedReward tests
    // neither `showing_` nor `closing_`.
    Close(true, 1);
}

void FullscreenAd::OnReceivedReward(const sdk::AdInfo& info) {
    if (rewardReported_) return;
    TakeFormat(info);
    AdReport::Displayed(unit_.adType, unit_.source);
    Reward(true, 0);
}

void FullscreenAd::Close(bool result, float delaySeconds) {
    if (!showing_ || closing_) return;
    // Set before the wait, not after it: if the ad is hidden at 0 s and a second event comes at
    // 0.5 s, the guard drops the second and one close is raised at 1 s.
    closing_ = true;
    ExtTask::Skip(CloseAfter(unit_.shared_from_this(), this, result, delaySeconds));
}

engine::Task<void> FullscreenAd::CloseAfter(std::shared_ptr<Advert::Ad_Base>, FullscreenAd* self,
                                            bool result, float delaySeconds) {
    co_await WaitUnscaled(delaySeconds);
    // Unpausing comes before the hook because a callback may start a new show, which pauses the
    // game again; in the reverse order that pause would be undone.
    LoomApp::SetPause(false);
    self->IsAvailable();
    // Over before the hook runs, so a caller may show again from its callback.
    self->showing_ = false;
    self->kind_.onClose.Invoke(result);
    self->Load(2);
}

void FullscreenAd::Reward(bool result, float delaySeconds) {
    // The first result of a show wins: once false has been reported for a failed display, a later
    // true is ignored, and the other way round.
    if (rewardReported_) return;
    rewardReported_ = true;
    ExtTask::Skip(RewardAfter(unit_.shared_from_this(), result, delaySeconds));
}

// The unnamed shared_ptr still lives in the coroutine's frame and keeps the unit alive until the
// result is raised.
engine::Task<void> FullscreenAd::RewardAfter(std::shared_ptr<Advert::Ad_Base>, bool result,
                                             float delaySeconds) {
    co_await WaitUnscaled(delaySeconds);
    MnEvents::OnResult_Rewarded.Invoke(result);
}

}  // namespace Brightloom::MedMaxSdk
