/*
 * Layers a publisher-style ad API over MediationSdk: calls go down to mediation for the ad units
 * the scenario names, and mediation's callbacks come back as this class's own events, raised on
 * its own worker. Start or Initialize connects the handlers and, after a delay, initialises
 * mediation, whose answer triggers the first interstitial load. From then on a hidden, failed or
 * expired interstitial leads to the next load, so callers only ask to show one. The state sits
 * behind one mutex, which is not recursive and must be free when LoadInterstitial or
 * ScheduleExpiry is called.
 */
#include "sdk/publisher/PublisherAds.h"

#include <mutex>
#include <vector>

#include "sdk/core/Journal.h"
#include "sdk/core/Scenario.h"
#include "sdk/mediation/MediationSdk.h"
#include "sdk/publisher/PublisherAnalytics.h"

namespace sdk {

namespace {

// The publisher SDK retries a failed interstitial load on its own.
constexpr double kRetrySeconds = 10;

struct State {
    std::mutex mutex;
    bool started = false;
    bool subscribed = false;
    bool bannerCreated = false;
    bool adaptive = false;
    // On the Worker::Now() clock, and meaningful only while shownOnce is true.
    double lastInterstitial = 0;
    bool shownOnce = false;
    // Identifies the latest interstitial load. It only ever grows, even across Reset, so an old
    // timer can't match a later load by chance.
    int loadToken = 0;
    // Mediation handlers, by their connection ids, to drop at reset.
    std::vector<std::function<void()>> disconnect;
};

State& state() {
    static State s;
    return s;
}

// Reads the scenario on each call, so the handlers compare against the current ids and nothing
// needs to be reconnected when they change.
PublisherAds::AdUnitIds Ids() {
    const auto& p = Scenario::Current().publisher;
    return {p.interstitialId, p.rewardedId, p.bannerId};
}

// Raises one of our events on our own thread, journalled.
void Tell(const std::string& name, Json args, std::function<void()> raise) {
    // Mediation calls its handlers on its own worker thread; scheduling with no delay moves the
    // event to the publisher's. Arguments are held by value because the callback that supplied
    // them has returned by then. The journal entry is written just before the handlers run.
    PublisherAds::GetWorker().Schedule(0, [name, args = std::move(args), raise = std::move(raise)] {
        Journal::Write(PublisherAds::kName, name, args);
        raise();
    });
}

// Each load starts a new life for the loaded ad; an expiry timer of an
// earlier one then finds its token stale.
void LoadInterstitial() {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // Raised before the load is requested, so the loaded callback already sees the new number.
        // For example, load 1 starts a timer holding 1; once that ad is hidden, load 2 makes the
        // token 2, and the first timer finds 2 instead of 1 and does nothing.
        ++s.loadToken;
    }
    MediationSdk::LoadInterstitial(Ids().interstitial);
}

void ScheduleExpiry(const std::string& id) {
    const double expiry = Scenario::Current().publisher.interstitialExpiry;
    // An expiry of zero or less means that loaded ads do not expire.
    if (expiry <= 0) return;
    int token;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        token = s.loadToken;
    }
    PublisherAds::GetWorker().Schedule(expiry, [id, token] {
        {
            // The lock covers only the comparison, because LoadInterstitial below takes the same
            // mutex.
            auto& s = state();
            std::lock_guard lock(s.mutex);
            if (s.loadToken != token) return;
        }
        // The token stays current while the ad is on screen, so it can't tell whether the ad is
        // still waiting. When mediation has no loaded ad to withdraw, no event is raised and no
        // load is started here.
        if (!MediationSdk::ExpireLoadedAd(id)) return;
        Journal::Write(PublisherAds::kName, "onInterstitialExpired", {{"text", "expired: " + id}});
        // Raised directly and not through Tell, as this already runs on the publisher's worker.
        PublisherAds::onInterstitialExpired.Raise("expired: " + id);
        LoadInterstitial();
    });
}

// Connects a handler and stores the matching disconnect call for Reset. The event is captured by
// reference, which holds because mediation's events are static members. The caller must hold
// s.mutex, since the list is changed here.
template <class Event, class Handler>
void Subscribe(State& s, Event& event, Handler handler) {
    engine::ConnectionId id = event.Connect(std::move(handler));
    s.disconnect.push_back([&event, id] { event.Disconnect(id); });
}

// Called with s.mutex held, so it may only connect handlers; the loads inside them run later, on
// mediation's thread. Mediation raises one event per format for all its ad units, hence the id
// check that opens each ad handler and drops units belonging to other callers.
void SubscribeToMediation(State& s) {
    using M = MediationSdk;
    auto mine = [](const std::string& id, const std::string& want) { return id == want; };
    // Both analytics marks go through the publisher's worker, so they happen on that thread and
    // not on mediation's. The remote config mark comes after its own latency, counted from this
    // callback.
    Subscribe(s, M::onSdkInitialized, [](const SdkConfiguration&) {
        LoadInterstitial();
        PublisherAds::GetWorker().Schedule(0, [] { PublisherAnalytics::MarkInitialized(); });
        PublisherAds::GetWorker().Schedule(Scenario::Current().publisher.remoteConfigLatency,
                                           [] { PublisherAnalytics::MarkRemoteConfigLoaded(); });
    });
    // Interstitials.
    Subscribe(s, M::interstitial.onLoaded, [=](const std::string& id, const AdInfo& info) {
        if (!mine(id, Ids().interstitial)) return;
        // The expiry time counts from the loaded callback, not from the load request.
        ScheduleExpiry(id);
        Tell("onInterstitialLoaded", {{"network", info.networkName}},
             [n = info.networkName] { PublisherAds::onInterstitialLoaded.Raise(n); });
    });
    Subscribe(s, M::interstitial.onLoadFailed, [=](const std::string& id, const ErrorInfo& e) {
        if (!mine(id, Ids().interstitial)) return;
        const std::string text = e.code + ": " + e.message;
        Tell("onInterstitialFailed", {{"error", text}},
             [text] { PublisherAds::onInterstitialFailed.Raise(text); });
        // Each failure schedules one new attempt, so loading goes on at this interval for as long
        // as it keeps failing.
        PublisherAds::GetWorker().Schedule(kRetrySeconds, [] { LoadInterstitial(); });
    });
    Subscribe(s, M::interstitial.onDisplayed, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().interstitial)) return;
        Tell("onInterstitialShown", Json::object(),
             [] { PublisherAds::onInterstitialShown.Raise(); });
    });
    Subscribe(s, M::interstitial.onDisplayFailed,
              [=](const std::string& id, const ErrorInfo& e, const AdInfo&) {
                  if (!mine(id, Ids().interstitial)) return;
                  const std::string text = e.code + ": " + e.message;
                  Tell("onInterstitialFailed", {{"error", text}},
                       [text] { PublisherAds::onInterstitialFailed.Raise(text); });
                  // A failed display reloads at once, unlike a failed load, which waits
                  // kRetrySeconds. Listeners get onInterstitialFailed in both cases.
                  LoadInterstitial();
              });
    Subscribe(s, M::interstitial.onHidden, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().interstitial)) return;
        Tell("onInterstitialDismissed", Json::object(),
             [] { PublisherAds::onInterstitialDismissed.Raise(); });
        // Starting the next load also makes the expiry timer of the ad just shown stale.
        LoadInterstitial();
    });
    Subscribe(s, M::interstitial.onClicked, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().interstitial)) return;
        Tell("onInterstitialClicked", Json::object(),
             [] { PublisherAds::onInterstitialClicked.Raise(); });
    });
    // Rewarded videos.
    Subscribe(s, M::rewarded.onLoaded, [=](const std::string& id, const AdInfo& info) {
        if (!mine(id, Ids().rewarded)) return;
        Tell("onRewardedLoaded", {{"network", info.networkName}},
             [n = info.networkName] { PublisherAds::onRewardedLoaded.Raise(n); });
    });
    Subscribe(s, M::rewarded.onLoadFailed, [=](const std::string& id, const ErrorInfo& e) {
        if (!mine(id, Ids().rewarded)) return;
        Tell("onRewardedFailed", {{"code", e.code}, {"message", e.message}},
             [e] { PublisherAds::onRewardedFailed.Raise(e.code, e.message); });
    });
    Subscribe(s, M::rewarded.onDisplayed, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().rewarded)) return;
        Tell("onRewardedShown", Json::object(), [] { PublisherAds::onRewardedShown.Raise(); });
    });
    Subscribe(s, M::rewarded.onDisplayFailed,
              [=](const std::string& id, const ErrorInfo&, const AdInfo&) {
                  if (!mine(id, Ids().rewarded)) return;
                  Tell("onRewardedFailedToPlay", Json::object(),
                       [] { PublisherAds::onRewardedFailedToPlay.Raise(); });
              });
    // One reward raises two events, the plain notice and the result with true. A viewer who closes
    // early gets no reward callback from mediation, so neither is raised and onRewardedClosed is
    // the only sign.
    Subscribe(s, M::rewarded.onReceivedReward,
              [=](const std::string& id, const AdReward&, const AdInfo&) {
                  if (!mine(id, Ids().rewarded)) return;
                  Tell("onRewardReceived", Json::object(),
                       [] { PublisherAds::onRewardReceived.Raise(); });
                  Tell("onRewardedResult", {{"rewarded", true}},
                       [] { PublisherAds::onRewardedResult.Raise(true); });
              });
    Subscribe(s, M::rewarded.onHidden, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().rewarded)) return;
        Tell("onRewardedClosed", Json::object(), [] { PublisherAds::onRewardedClosed.Raise(); });
    });
    Subscribe(s, M::rewarded.onClicked, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().rewarded)) return;
        Tell("onRewardedClicked", Json::object(), [] { PublisherAds::onRewardedClicked.Raise(); });
        Tell("onLeavingApplication", Json::object(),
             [] { PublisherAds::onLeavingApplication.Raise(); });
    });
    // Banners.
    Subscribe(s, M::banner.onLoaded, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().banner)) return;
        Tell("onBannerLoaded", Json::object(), [] { PublisherAds::onBannerLoaded.Raise(); });
    });
    Subscribe(s, M::banner.onLoadFailed, [=](const std::string& id, const ErrorInfo& e) {
        if (!mine(id, Ids().banner)) return;
        const std::string text = e.code + ": " + e.message;
        Tell("onBannerFailed", {{"error", text}},
             [text] { PublisherAds::onBannerFailed.Raise(text); });
    });
    Subscribe(s, M::banner.onExpanded, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().banner)) return;
        Tell("onBannerExpanded", Json::object(), [] { PublisherAds::onBannerExpanded.Raise(); });
    });
    Subscribe(s, M::banner.onCollapsed, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().banner)) return;
        Tell("onBannerCollapsed", Json::object(), [] { PublisherAds::onBannerCollapsed.Raise(); });
    });
    Subscribe(s, M::banner.onClicked, [=](const std::string& id, const AdInfo&) {
        if (!mine(id, Ids().banner)) return;
        Tell("onBannerClicked", Json::object(), [] { PublisherAds::onBannerClicked.Raise(); });
    });
}

// Shared by Start and Initialize. The first call wins: a later one, through either entry point and
// even with another key, is journalled as a repeat and ignored until Reset.
void StartWith(const std::string& key, const char* call) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.started) {
            Journal::Write(PublisherAds::kName, call, {{"again", true}});
            return;
        }
        Journal::Write(PublisherAds::kName, call, {{"sdkKey", key}});
        s.started = true;
        // The handlers are connected before initialisation is scheduled, so mediation's
        // initialised callback can't be missed.
        if (!s.subscribed) {
            SubscribeToMediation(s);
            s.subscribed = true;
        }
    }
    PublisherAds::GetWorker().Schedule(Scenario::Current().publisher.initLatency, [key] {
        MediationSdk::SetSdkKey(key);
        MediationSdk::InitializeSdk();
    });
}

}  // namespace

Worker& PublisherAds::GetWorker() {
    static Worker worker("publisher");
    return worker;
}

void PublisherAds::Start() {
    StartWith(kSdkKey, "start");
}
void PublisherAds::Initialize(const std::string& sdkKey) {
    StartWith(sdkKey, "initialize");
}

// True as soon as a start is accepted, which is before mediation has been initialised.
bool PublisherAds::IsStarted() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.started;
}

PublisherAds::AdUnitIds PublisherAds::AndroidAdUnitIds() {
    return Ids();
}

// Lets the caller carry pacing over from an earlier show. The value must be on the Worker::Now()
// clock; zero or less clears the pacing, so the next show goes through.
void PublisherAds::SetLastInterstitialTime(double sdkSeconds) {
    Journal::Write(kName, "setLastInterstitialTime", {{"seconds", sdkSeconds}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lastInterstitial = sdkSeconds;
    s.shownOnce = sdkSeconds > 0;
}

void PublisherAds::ShowInterstitial() {
    const double now = Worker::Now();
    const double pacing = Scenario::Current().publisher.pacing;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // With a pacing of 30 and the last show at 100, a request at 120 is dropped (20 < 30) and
        // one at 130 goes through. Checking and recording under one lock keeps two threads from
        // both passing. The interval runs from the request, not from the displayed callback.
        if (s.shownOnce && now - s.lastInterstitial < pacing) {
            Journal::Write(kName, "showInterstitial", {{"paced", true}});
            return;
        }
        s.lastInterstitial = now;
        s.shownOnce = true;
    }
    Journal::Write(kName, "showInterstitial", {{"paced", false}});
    MediationSdk::ShowInterstitial(Ids().interstitial);
}

bool PublisherAds::IsRewardedVideoAvailable() {
    return MediationSdk::IsRewardedAdReady(Ids().rewarded);
}

void PublisherAds::ShowRewardedVideo() {
    Journal::Write(kName, "showRewardedVideo");
    MediationSdk::ShowRewardedAd(Ids().rewarded);
}

void PublisherAds::EnableAdaptiveBanners(bool enabled) {
    Journal::Write(kName, "enableAdaptiveBanners", {{"enabled", enabled}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.adaptive = enabled;
}

void PublisherAds::LoadBanner() {
    Journal::Write(kName, "loadBanner");
    bool create;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // The flag is claimed under the lock, so only one caller creates the banner. Later calls,
        // also after HideBanner, just load it again; Reset clears the flag.
        create = !s.bannerCreated;
        s.bannerCreated = true;
    }
    if (create) MediationSdk::CreateBanner(Ids().banner, BannerPosition::BottomCenter);
    MediationSdk::LoadBanner(Ids().banner);
}

void PublisherAds::HideBanner() {
    Journal::Write(kName, "hideBanner");
    MediationSdk::HideBanner(Ids().banner);
}

void PublisherAds::Reset() {
    // Comes before the mutex is taken, because tasks on the worker lock it too.
    GetWorker().Stop();
    auto& s = state();
    std::vector<std::function<void()>> disconnect;
    {
        std::lock_guard lock(s.mutex);
        // Moved to a local list so that the disconnect calls run without the mutex, which
        // mediation's handlers may need at that moment.
        disconnect = std::move(s.disconnect);
        s.disconnect.clear();
        s.started = s.subscribed = s.bannerCreated = s.adaptive = s.shownOnce = false;
        s.lastInterstitial = 0;
        // Counted up and not zeroed, so a token captured before the reset stays stale.
        ++s.loadToken;
    }
    for (auto& d : disconnect) d();
    // The events are grouped by signature because each loop needs a single pointer type: first
    // those without arguments, then those with one string, then the two that differ. A new event
    // must be added to its group, or its handlers outlive the reset.
    for (auto* e : {&onInterstitialShown, &onInterstitialDismissed, &onInterstitialClicked,
                    &onRewardedShown, &onRewardedFailedToPlay, &onRewardedClosed,
                    &onRewardedClicked, &onLeavingApplication, &onRewardReceived, &onBannerLoaded,
                    &onBannerExpanded, &onBannerCollapsed, &onBannerClicked})
        e->DisconnectAll();
    for (auto* e : {&onInterstitialLoaded, &onInterstitialFailed, &onInterstitialExpired,
                    &onRewardedLoaded, &onBannerFailed})
        e->DisconnectAll();
    onRewardedFailed.DisconnectAll();
    onRewardedResult.DisconnectAll();
}

}  // namespace sdk
