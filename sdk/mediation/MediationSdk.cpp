/*
 * Simulates an ad mediation SDK: calls are journaled and change a shared state at once, and their
 * results arrive later as callbacks on one worker thread. A full-screen ad goes from load to ready
 * to shown to hidden, while banners keep separate loaded and showing flags and can refresh on a
 * timer. Latencies, fills, errors and revenue come from the current Scenario, mostly read again
 * when a job runs. Jobs already queued are not cancelled one by one; they carry tokens and do
 * nothing once their token is out of date. Reset stops the worker before it clears handlers and
 * state.
 */
#include "sdk/mediation/MediationSdk.h"

#include <functional>
#include <map>
#include <mutex>

#include "sdk/core/Journal.h"

namespace sdk {

namespace {

// One full-screen ad unit, keyed by its id. `loads` counts finished loads, failed ones included,
// because the scenario's failFirst is compared with it. `ready` lasts until the ad is shown or
// expired.
struct FullscreenUnit {
    AdKind kind = AdKind::Interstitial;
    bool loading = false;
    bool ready = false;
    int loads = 0;
};

// `loaded` and `showing` are independent: a banner may be shown before its first fill or loaded
// while hidden, and revenue needs both. `refreshToken` identifies the current auto-refresh run, so
// a timer left from an earlier run can tell that it is stale.
struct BannerUnit {
    BannerPosition position = BannerPosition::BottomCenter;
    bool loading = false, loaded = false, showing = false, autoRefresh = false;
    int loads = 0;
    int refreshToken = 0;
};

// State shared by the callers' threads and the worker, guarded by `mutex`. The mutex is not
// recursive, so it must be released before an event is raised: a handler may call straight back
// into MediationSdk.
struct State {
    std::mutex mutex;
    bool initRequested = false, initialized = false;
    std::string sdkKey;
    bool verbose = false, creativeDebugger = false;
    std::optional<bool> consent;
    std::map<std::string, FullscreenUnit> units;
    // At most one full-screen ad is up at a time, whatever its kind or unit. shownToken goes up by
    // one with each ad shown, so a delayed close can tell its own ad from a later one.
    std::optional<MediationSdk::ShownAd> shown;
    int shownToken = 0;
    std::map<std::string, BannerUnit> banners;
    bool crossPromoInit = false, crossPromoShowing = false;
    int crossPromoLoads = 0, crossPromoToken = 0;
};

State& state() {
    static State s;
    return s;
}

const char* Format(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "INTER";
        case AdKind::Rewarded:
            return "REWARDED";
        case AdKind::AppOpen:
            return "APPOPEN";
        case AdKind::Banner:
            return "BANNER";
        case AdKind::MRec:
            return "MREC";
    }
    return "";
}

// "Interstitial", for call and callback names.
std::string Title(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "Interstitial";
        case AdKind::Rewarded:
            return "RewardedAd";
        case AdKind::AppOpen:
            return "AppOpenAd";
        case AdKind::Banner:
            return "Banner";
        case AdKind::MRec:
            return "MRec";
    }
    return "";
}

// Meant for the three full-screen kinds only; Banner and MRec would end up with the interstitial
// events.
FullscreenCallbacks& CallbacksOf(AdKind kind) {
    switch (kind) {
        case AdKind::Rewarded:
            return MediationSdk::rewarded;
        case AdKind::AppOpen:
            return MediationSdk::appOpen;
        default:
            return MediationSdk::interstitial;
    }
}

AdInfo Info(AdKind kind, const std::string& adUnitId, const std::string& placement = "") {
    // Looked up when the callback is built, so network and revenue follow the scenario in force
    // then, not the one at the time of the request.
    const AdBehaviour& b = Scenario::Current().Ad(kind);
    return AdInfo{adUnitId, Format(kind), b.network, placement, b.revenue};
}

Json InfoJson(const AdInfo& info) {
    return {{"adUnitId", info.adUnitIdentifier},
            {"adFormat", info.adFormat},
            {"network", info.networkName},
            {"placement", info.placement},
            {"revenue", info.revenue}};
}

// Journals a callback and raises it, twice when the scenario asks for it.
void Send(bool twice, const std::string& name, const Json& args,
          const std::function<void()>& raise) {
    // Each journal entry is written just before its raise, so a doubled callback leaves two
    // entries, and whatever a handler journals itself comes after the entry that caused it.
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        Journal::Write(MediationSdk::kName, name, args);
        raise();
    }
}

void Call(const std::string& name, Json args = Json::object()) {
    Journal::Write(MediationSdk::kName, name, std::move(args));
}

// Shared by the three full-screen load calls. The request is journaled even when it is then
// ignored because a load is running; such a repeat gets no callback of its own, only the one of
// the load under way.
void LoadFullscreen(AdKind kind, const std::string& adUnitId) {
    Call("load" + Title(kind), {{"adUnitId", adUnitId}});
    const AdBehaviour& b = Scenario::Current().Ad(kind);
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // An unknown id gets its entry here; there is no separate step to register a unit.
        auto& unit = s.units[adUnitId];
        unit.kind = kind;
        if (unit.loading) return;  // one request at a time per unit
        unit.loading = true;
    }
    MediationSdk::GetWorker().Schedule(b.loadLatency, [kind, adUnitId] {
        const AdBehaviour& ad = Scenario::Current().Ad(kind);
        bool fills;
        {
            auto& s = state();
            std::lock_guard lock(s.mutex);
            auto& unit = s.units[adUnitId];
            unit.loading = false;
            ++unit.loads;
            // The load just finished is already counted. With failFirst 2, loads 1 and 2 fail and
            // load 3 fills, since 3 > 2. With `fill` false no load ever fills.
            fills = ad.fill && unit.loads > ad.failFirst;
            // Set before onLoaded is raised, so a handler can show the ad at once. A failed load
            // does not clear the flag, so an ad loaded earlier stays ready.
            if (fills) unit.ready = true;
        }
        auto& cb = CallbacksOf(kind);
        const std::string on = "on" + Title(kind);
        if (fills) {
            AdInfo info = Info(kind, adUnitId);
            Send(ad.callbacksTwice, on + "Loaded", InfoJson(info),
                 [&] { cb.onLoaded.Raise(adUnitId, info); });
        } else {
            ErrorInfo error{ad.errorCode, "the stand-in network had no ad for " + adUnitId};
            Send(ad.callbacksTwice, on + "LoadFailed",
                 {{"adUnitId", adUnitId}, {"code", error.code}, {"message", error.message}},
                 [&] { cb.onLoadFailed.Raise(adUnitId, error); });
        }
    });
}

bool IsReady(AdKind kind, const std::string& adUnitId) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Uses find, so that asking about an unknown id creates no unit. A unit loaded as another kind
    // is reported as not ready.
    auto it = s.units.find(adUnitId);
    return it != s.units.end() && it->second.kind == kind && it->second.ready;
}

// Ends the shown ad with token `token`; `completed` when it ran to its end.
void FinishShown(int token, bool completed) {
    std::optional<MediationSdk::ShownAd> ad;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // An ad can be ended by its timer or by the user, and the first to arrive wins. If ad 4 is
        // closed early and ad 5 is shown, the timer of ad 4 finds token 5 here and leaves the new
        // ad alone.
        if (!s.shown || s.shownToken != token) return;
        ad = s.shown;
        // Cleared before the callbacks, so a handler of the hidden event can show the next ad
        // without being told that one is already showing.
        s.shown.reset();
    }
    const AdBehaviour& b = Scenario::Current().Ad(ad->kind);
    auto& cb = CallbacksOf(ad->kind);
    const std::string on = "on" + Title(ad->kind);
    AdInfo info = Info(ad->kind, ad->adUnitId);
    // The reward is raised before the hidden event, and only for an ad that ran its full length;
    // closing it early earns nothing.
    if (ad->kind == AdKind::Rewarded && completed && b.reward) {
        AdReward reward;
        Json args = InfoJson(info);
        args["label"] = reward.label;
        args["amount"] = reward.amount;
        Send(b.callbacksTwice, on + "ReceivedReward", args,
             [&] { cb.onReceivedReward.Raise(ad->adUnitId, reward, info); });
    }
    Send(b.callbacksTwice, on + "Hidden", InfoJson(info),
         [&] { cb.onHidden.Raise(ad->adUnitId, info); });
}

// The outcome is decided here on the caller's thread, under the lock, but reported from the
// worker. `failure` carries the decision: empty means the ad is up, otherwise it is the error code
// for the display-failed callback.
void ShowFullscreen(AdKind kind, const std::string& adUnitId, const std::string& placement) {
    Call("show" + Title(kind), {{"adUnitId", adUnitId}, {"placement", placement}});
    const AdBehaviour& b = Scenario::Current().Ad(kind);
    std::string failure;
    int token = 0;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        auto& unit = s.units[adUnitId];
        // Checked first, so a show attempted during another ad fails without using up the ad that
        // is ready.
        if (s.shown) {
            failure = "FullscreenAdAlreadyShowing";
        } else if (!unit.ready || unit.kind != kind) {
            failure = "FullscreenAdNotReady";
        } else {
            // Used up even when the scenario makes the display fail, so another load has to fill
            // before the next attempt can succeed.
            unit.ready = false;  // an ad is shown once
            if (!b.displayFailure.empty()) {
                failure = b.displayFailure;
            } else {
                const double now = Worker::Now();
                // Takes effect at once: Shown() returns the ad before the displayed callback has
                // run, and a second show in between fails.
                s.shown = MediationSdk::ShownAd{kind, adUnitId, now, now + b.length};
                token = ++s.shownToken;
            }
        }
    }
    auto& worker = MediationSdk::GetWorker();
    const std::string on = "on" + Title(kind);
    if (!failure.empty()) {
        // Captured by value, as the job runs after this call has returned and its arguments may be
        // gone.
        worker.Schedule(0, [=] {
            const AdBehaviour& ad = Scenario::Current().Ad(kind);
            AdInfo info = Info(kind, adUnitId, placement);
            ErrorInfo error{failure, "the stand-in could not show " + adUnitId};
            Json args = InfoJson(info);
            args["code"] = error.code;
            args["message"] = error.message;
            Send(ad.callbacksTwice, on + "DisplayFailed", args,
                 [&] { CallbacksOf(kind).onDisplayFailed.Raise(adUnitId, error, info); });
        });
        return;
    }
    // Displayed and revenue go out in one job at the current time, and the end is a second job. An
    // ad of length 5 shown at 10 is displayed at 10 and hidden at 15. With length 0 both are due
    // together, and the order of scheduling still puts displayed before hidden.
    worker.Schedule(0, [=] {
        const AdBehaviour& ad = Scenario::Current().Ad(kind);
        AdInfo info = Info(kind, adUnitId, placement);
        auto& cb = CallbacksOf(kind);
        Send(ad.callbacksTwice, on + "Displayed", InfoJson(info),
             [&] { cb.onDisplayed.Raise(adUnitId, info); });
        Send(ad.callbacksTwice, on + "RevenuePaid", InfoJson(info),
             [&] { cb.onRevenuePaid.Raise(adUnitId, info); });
    });
    worker.Schedule(b.length, [token] { FinishShown(token, true); });
}

void BannerRevenue(const std::string& adUnitId) {
    const AdBehaviour& b = Scenario::Current().Ad(AdKind::Banner);
    AdInfo info = Info(AdKind::Banner, adUnitId);
    Send(b.callbacksTwice, "onBannerRevenuePaid", InfoJson(info),
         [&] { MediationSdk::banner.onRevenuePaid.Raise(adUnitId, info); });
}

// A new creative every `length` seconds while the banner shows.
void ScheduleRefresh(const std::string& adUnitId, int token) {
    const AdBehaviour& b = Scenario::Current().Ad(AdKind::Banner);
    // Without this, a length of zero would make each refresh schedule the next for the same
    // moment, without end.
    if (b.length <= 0) return;
    MediationSdk::GetWorker().Schedule(b.length, [adUnitId, token] {
        {
            auto& s = state();
            std::lock_guard lock(s.mutex);
            auto it = s.banners.find(adUnitId);
            // Ends the chain when the banner is gone, refresh was stopped, or a later start owns
            // it under a newer token.
            if (it == s.banners.end() || it->second.refreshToken != token ||
                !it->second.autoRefresh)
                return;
            // A hidden or unfilled banner gets no creative and no revenue, but the timer goes on
            // so that refreshing resumes once it is visible and loaded.
            if (!it->second.showing || !it->second.loaded) {
                // Called with the state mutex held, so ScheduleRefresh must not lock the state
                // itself; only its job does, later on the worker.
                ScheduleRefresh(adUnitId, token);
                return;
            }
        }
        const AdBehaviour& ad = Scenario::Current().Ad(AdKind::Banner);
        AdInfo info = Info(AdKind::Banner, adUnitId);
        Send(ad.callbacksTwice, "onBannerLoaded", InfoJson(info),
             [&] { MediationSdk::banner.onLoaded.Raise(adUnitId, info); });
        BannerRevenue(adUnitId);
        // Queued after the handlers have run, even if one of them stopped the refresh; the next
        // job then finds a stale token and ends.
        ScheduleRefresh(adUnitId, token);
    });
}

}  // namespace

const char* BannerPositionName(BannerPosition position) {
    // Indexed by the enum's value, so the names must stay in the order of the enumerators, and a
    // new position needs an entry here.
    static const char* names[] = {"TopLeft",    "TopCenter",    "TopRight",
                                  "Centered",   "CenterLeft",   "CenterRight",
                                  "BottomLeft", "BottomCenter", "BottomRight"};
    return names[static_cast<int>(position)];
}

// Handlers are removed event by event. A raise already under way works on its own snapshot and may
// still call them, which is why Reset stops the worker first.
void FullscreenCallbacks::DisconnectAll() {
    onLoaded.DisconnectAll();
    onLoadFailed.DisconnectAll();
    onDisplayed.DisconnectAll();
    onDisplayFailed.DisconnectAll();
    onHidden.DisconnectAll();
    onClicked.DisconnectAll();
    onRevenuePaid.DisconnectAll();
    onReceivedReward.DisconnectAll();
}

void ViewCallbacks::DisconnectAll() {
    onLoaded.DisconnectAll();
    onLoadFailed.DisconnectAll();
    onExpanded.DisconnectAll();
    onCollapsed.DisconnectAll();
    onClicked.DisconnectAll();
    onRevenuePaid.DisconnectAll();
    onReviewCreativeIdGenerated.DisconnectAll();
}

// Created on first use. As every mediation callback runs on this one thread, callbacks never
// overlap, and those due at the same time keep the order in which they were scheduled.
Worker& MediationSdk::GetWorker() {
    static Worker worker("mediation");
    return worker;
}

void MediationSdk::SetSdkKey(const std::string& key) {
    Call("setSdkKey", {{"key", key}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sdkKey = key;
}

void MediationSdk::SetVerboseLogging(bool enabled) {
    Call("setVerboseLogging", {{"enabled", enabled}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.verbose = enabled;
}

void MediationSdk::SetCreativeDebuggerEnabled(bool enabled) {
    Call("setCreativeDebuggerEnabled", {{"enabled", enabled}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.creativeDebugger = enabled;
}

void MediationSdk::InitializeSdk() {
    std::string key;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        key = s.sdkKey;
        if (s.initRequested) {
            // A second start changes nothing; the SDK answers once.
            Call("initializeSdk", {{"key", key}, {"again", true}});
            return;
        }
        // Tested and set under one lock, so two threads starting at once still schedule a single
        // initialization.
        s.initRequested = true;
    }
    Call("initializeSdk", {{"key", key}});
    const auto& m = Scenario::Current().mediation;
    GetWorker().Schedule(m.initLatency, [] {
        {
            auto& s = state();
            std::lock_guard lock(s.mutex);
            // Set before the event is raised, so a handler that asks IsInitialized gets true.
            s.initialized = true;
        }
        const auto& mediation = Scenario::Current().mediation;
        SdkConfiguration config = GetSdkConfiguration();
        Send(mediation.initCallbackTwice, "onSdkInitialized",
             {{"consentDialogState", config.consentDialogState},
              {"countryCode", config.countryCode}},
             [&] { onSdkInitialized.Raise(config); });
    });
}

bool MediationSdk::IsInitialized() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

SdkConfiguration MediationSdk::GetSdkConfiguration() {
    SdkConfiguration config;
    config.consentDialogState = Scenario::Current().mediation.consentDialogState;
    return config;
}

void MediationSdk::SetHasUserConsent(bool consent) {
    Call("setHasUserConsent", {{"consent", consent}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.consent = consent;
}

bool MediationSdk::HasUserConsent() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // An unset choice reads as false, the same as a refusal; callers cannot tell the two apart
    // here.
    return s.consent.value_or(false);
}

std::string MediationSdk::GetVariable(const std::string& key, const std::string& defaultValue) {
    const auto& variables = Scenario::Current().mediation.variables;
    // A variable present with an empty value still wins over the default. The journal records the
    // value returned, not whether it came from the scenario.
    auto it = variables.find(key);
    std::string value = it == variables.end() ? defaultValue : it->second;
    Call("getVariable", {{"key", key}, {"value", value}});
    return value;
}

void MediationSdk::ShowMediationDebugger() {
    Call("showMediationDebugger");
}

void MediationSdk::LoadInterstitial(const std::string& id) {
    LoadFullscreen(AdKind::Interstitial, id);
}
bool MediationSdk::IsInterstitialReady(const std::string& id) {
    return IsReady(AdKind::Interstitial, id);
}
void MediationSdk::ShowInterstitial(const std::string& id, const std::string& placement) {
    ShowFullscreen(AdKind::Interstitial, id, placement);
}
void MediationSdk::LoadRewardedAd(const std::string& id) {
    LoadFullscreen(AdKind::Rewarded, id);
}
bool MediationSdk::IsRewardedAdReady(const std::string& id) {
    return IsReady(AdKind::Rewarded, id);
}
void MediationSdk::ShowRewardedAd(const std::string& id, const std::string& placement) {
    ShowFullscreen(AdKind::Rewarded, id, placement);
}
void MediationSdk::LoadAppOpenAd(const std::string& id) {
    LoadFullscreen(AdKind::AppOpen, id);
}
bool MediationSdk::IsAppOpenAdReady(const std::string& id) {
    return IsReady(AdKind::AppOpen, id);
}
void MediationSdk::ShowAppOpenAd(const std::string& id, const std::string& placement) {
    ShowFullscreen(AdKind::AppOpen, id, placement);
}

// Returns a copy, so the caller can go on reading it after the ad has ended.
std::optional<MediationSdk::ShownAd> MediationSdk::Shown() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.shown;
}

void MediationSdk::CloseShownAd() {
    int token;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.shown) return;
        // The token fixes which ad is meant. If that ad runs out before the job does, FinishShown
        // finds nothing to do and the hidden event is not raised a second time.
        token = s.shownToken;
    }
    Call("userClosedAd");
    // Passing false for `completed` is what withholds the reward of a rewarded ad closed by the
    // user.
    GetWorker().Schedule(0, [token] { FinishShown(token, false); });
}

void MediationSdk::ClickShownAd() {
    auto ad = Shown();
    if (!ad) return;
    Call("userClickedAd");
    // The job keeps its own copy of the ad, so the click names the right unit even if the ad is
    // hidden by the time it runs.
    GetWorker().Schedule(0, [ad] {
        const AdBehaviour& b = Scenario::Current().Ad(ad->kind);
        AdInfo info = Info(ad->kind, ad->adUnitId);
        Send(b.callbacksTwice, "on" + Title(ad->kind) + "Clicked", InfoJson(info),
             [&] { CallbacksOf(ad->kind).onClicked.Raise(ad->adUnitId, info); });
    });
}

// Returns false for an unknown id or one with no ad ready. Expiry raises no event: callers notice
// it only when the ready query turns false or a show fails with FullscreenAdNotReady.
bool MediationSdk::ExpireLoadedAd(const std::string& id) {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        auto it = s.units.find(id);
        if (it == s.units.end() || !it->second.ready) return false;
        it->second.ready = false;
    }
    Journal::Write(kName, "adExpired", {{"adUnitId", id}});
    return true;
}

void MediationSdk::CreateBanner(const std::string& id, BannerPosition position) {
    Call("createBanner", {{"adUnitId", id}, {"position", BannerPositionName(position)}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Creating an existing banner again only moves it; its load, show and refresh state is kept.
    s.banners[id].position = position;
}

void MediationSdk::SetBannerBackgroundColor(const std::string& id, float r, float g, float b,
                                            float a) {
    Call("setBannerBackgroundColor", {{"adUnitId", id}, {"color", {r, g, b, a}}});
}

void MediationSdk::LoadBanner(const std::string& id) {
    Call("loadBanner", {{"adUnitId", id}});
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        auto& slot = s.banners[id];
        // One load at a time per banner, as for full-screen units; a repeated request is journaled
        // but gets no callback of its own.
        if (slot.loading) return;
        slot.loading = true;
    }
    GetWorker().Schedule(Scenario::Current().Ad(AdKind::Banner).loadLatency, [id] {
        const AdBehaviour& b = Scenario::Current().Ad(AdKind::Banner);
        bool fills, showing;
        {
            auto& s = state();
            std::lock_guard lock(s.mutex);
            auto& slot = s.banners[id];
            slot.loading = false;
            ++slot.loads;
            // Same counting rule as for full-screen loads: with failFirst 1 the first load fails
            // and the second fills.
            fills = b.fill && slot.loads > b.failFirst;
            if (fills) slot.loaded = true;
            // Read in the same lock as `loaded` is set, so this job and ShowBanner agree on which
            // of them pays the impression: whichever makes the banner both loaded and showing.
            showing = slot.showing;
        }
        if (!fills) {
            ErrorInfo error{b.errorCode, "the stand-in network had no banner for " + id};
            Send(b.callbacksTwice, "onBannerLoadFailed",
                 {{"adUnitId", id}, {"code", error.code}, {"message", error.message}},
                 [&] { banner.onLoadFailed.Raise(id, error); });
            return;
        }
        AdInfo info = Info(AdKind::Banner, id);
        Send(b.callbacksTwice, "onBannerLoaded", InfoJson(info),
             [&] { banner.onLoaded.Raise(id, info); });
        if (showing) BannerRevenue(id);
    });
}

void MediationSdk::ShowBanner(const std::string& id) {
    Call("showBanner", {{"adUnitId", id}});
    bool impression;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        auto& slot = s.banners[id];
        // Pays only on the change from hidden to showing with a creative loaded. Showing twice in
        // a row pays once; a banner shown before its load is paid when that load fills.
        impression = !slot.showing && slot.loaded;
        slot.showing = true;
    }
    if (impression) GetWorker().Schedule(0, [id] { BannerRevenue(id); });
}

void MediationSdk::HideBanner(const std::string& id) {
    Call("hideBanner", {{"adUnitId", id}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // `loaded` is kept, so showing the banner again needs no new load and counts as another
    // impression.
    s.banners[id].showing = false;
}

void MediationSdk::StartBannerAutoRefresh(const std::string& id) {
    Call("startBannerAutoRefresh", {{"adUnitId", id}});
    int token;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        auto& slot = s.banners[id];
        // A second start must not begin another chain of timers, which would double the refreshes.
        if (slot.autoRefresh) return;
        slot.autoRefresh = true;
        token = ++slot.refreshToken;
    }
    // The first new creative comes one full length after the start: with length 5, a start at 10
    // refreshes at 15, then 20.
    ScheduleRefresh(id, token);
}

// The job already queued stays with the worker and ends itself when it comes due, as both the flag
// and the token have changed by then. Start and stop each move the token on, so a quick stop and
// start cannot revive the old chain.
void MediationSdk::StopBannerAutoRefresh(const std::string& id) {
    Call("stopBannerAutoRefresh", {{"adUnitId", id}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto& slot = s.banners[id];
    slot.autoRefresh = false;
    ++slot.refreshToken;
}

bool MediationSdk::IsBannerShowing(const std::string& id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.banners.find(id);
    return it != s.banners.end() && it->second.showing;
}

void MediationSdk::ClickBanner(const std::string& id) {
    Call("userClickedBanner", {{"adUnitId", id}});
    // Copies the id because the jobs outlive this call; the events are static members, so passing
    // them by reference is fine.
    auto raise = [id](const char* name, AdEvent& event) {
        const AdBehaviour& b = Scenario::Current().Ad(AdKind::Banner);
        AdInfo info = Info(AdKind::Banner, id);
        Send(b.callbacksTwice, name, InfoJson(info), [&] { event.Raise(id, info); });
    };
    // A click also opens the banner: clicked and expanded go out in this order at the next
    // release, and collapsed follows one second later.
    GetWorker().Schedule(0, [raise] {
        raise("onBannerClicked", banner.onClicked);
        raise("onBannerExpanded", banner.onExpanded);
    });
    GetWorker().Schedule(1, [raise] { raise("onBannerCollapsed", banner.onCollapsed); });
}

void MediationSdk::InitCrossPromo() {
    Call("initCrossPromo");
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.crossPromoInit = true;
}

// Each call starts a fresh load under a new token, even when the promo is already showing. It
// counts as showing from this moment, before the load answers and also if that load fails.
void MediationSdk::ShowCrossPromo(float x, float y, float width, float height, float rotation) {
    Call("showCrossPromo",
         {{"x", x}, {"y", y}, {"width", width}, {"height", height}, {"rotation", rotation}});
    int token;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.crossPromoShowing = true;
        token = ++s.crossPromoToken;
    }
    GetWorker().Schedule(Scenario::Current().Ad(AdKind::MRec).loadLatency, [token] {
        const AdBehaviour& b = Scenario::Current().Ad(AdKind::MRec);
        bool fills;
        {
            auto& s = state();
            std::lock_guard lock(s.mutex);
            // A load overtaken by a hide or a newer show stays silent and is not counted, so it
            // does not use up one of the failFirst failures. After two quick shows with tokens 1
            // and 2, only the job with token 2 reports.
            if (s.crossPromoToken != token || !s.crossPromoShowing) return;
            ++s.crossPromoLoads;
            fills = b.fill && s.crossPromoLoads > b.failFirst;
        }
        const std::string id = kCrossPromoUnit;
        if (!fills) {
            ErrorInfo error{b.errorCode, "the stand-in network had no medium rectangle"};
            Send(b.callbacksTwice, "onMRecLoadFailed",
                 {{"adUnitId", id}, {"code", error.code}, {"message", error.message}},
                 [&] { mrec.onLoadFailed.Raise(id, error); });
            return;
        }
        AdInfo info = Info(AdKind::MRec, id);
        Send(b.callbacksTwice, "onMRecLoaded", InfoJson(info),
             [&] { mrec.onLoaded.Raise(id, info); });
        // Paid directly on load, with no separate impression step, because the check above has
        // established that the promo is showing.
        Send(b.callbacksTwice, "onMRecRevenuePaid", InfoJson(info),
             [&] { mrec.onRevenuePaid.Raise(id, info); });
    });
}

void MediationSdk::HideCrossPromo() {
    Call("hideCrossPromo");
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.crossPromoShowing = false;
    // Without the new token, a hide followed by a show within the load latency would still be told
    // apart by the show's own increment; here it marks the pending load stale at once, together
    // with the cleared flag.
    ++s.crossPromoToken;
}

bool MediationSdk::IsCrossPromoShowing() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.crossPromoShowing;
}

void MediationSdk::Reset() {
    // Comes first and without the state lock. Stopping drops pending jobs and, from another
    // thread, waits for the running one, which may need that lock; holding it here would deadlock.
    // Cleared any earlier, the state could still be written by a late job.
    GetWorker().Stop();
    onSdkInitialized.DisconnectAll();
    interstitial.DisconnectAll();
    rewarded.DisconnectAll();
    appOpen.DisconnectAll();
    banner.DisconnectAll();
    mrec.DisconnectAll();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.initRequested = s.initialized = false;
    s.sdkKey.clear();
    s.verbose = s.creativeDebugger = false;
    s.consent.reset();
    s.units.clear();
    s.shown.reset();
    s.banners.clear();
    s.crossPromoInit = s.crossPromoShowing = false;
    s.crossPromoLoads = 0;
    // Moved on rather than set back to zero, so a token handed out before the reset is not given
    // out again. shownToken is left as it is to the same effect.
    ++s.crossPromoToken;
}

}  // namespace sdk
