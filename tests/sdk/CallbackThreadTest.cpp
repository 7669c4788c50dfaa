// Every stand-in answers on a thread of its own, never inside the call and
// never on the main thread; game code sees an answer only once the framework
// has queued it to the main thread and the queue has been drained.
#include <atomic>
#include <functional>
#include <thread>

#include "SdkFixture.h"
#include "engine/async/MainThreadQueue.h"
#include "sdk/attribution/AttributionSdk.h"
#include "sdk/backend/AppBackend.h"
#include "sdk/mediation/MediationSdk.h"
#include "sdk/publisher/PublisherAds.h"
#include "sdk/publisher/PublisherAnalytics.h"
#include "sdk/tracking/TrackingConsent.h"

using namespace sdk;
using engine::MainThreadQueue;

namespace {

// What a framework handler does: note the thread, queue the reaction.
struct Probe {
    // Atomic because the worker raises it while the test's thread reads it.
    std::atomic<int> calls{0};
    // Stays true once set, so a single answer on the main thread is remembered even if later ones
    // arrive elsewhere.
    std::atomic<bool> onMainThread{false};
    // Not atomic: it is written before calls is raised, and the test reads it after Flush, when
    // the answer has been handled.
    std::thread::id thread;
    bool seenByGame = false;  // main thread only

    // Runs on whichever thread answers. It records that thread first and leaves the game-side flag
    // to a queued action, which sets it when the main thread drains the queue. The action holds
    // this probe's address, so the probe must live until the queue has been drained or reset.
    void Arrive() {
        onMainThread = onMainThread || MainThreadQueue::IsMainThread();
        thread = std::this_thread::get_id();
        ++calls;
        MainThreadQueue::Post([this] { seenByGame = true; });
    }
};

struct Case {
    const char* name;
    // Connects the probe to the callback, then makes the call that answers.
    std::function<void(Probe&)> subscribeAndCall;
};

// With each latency at 0 an answer is due at once, so Flush can bring it without stepping the
// clock.
const char* kInstant = R"({
    "mediation": {"initLatency": 0, "interstitial": {"loadLatency": 0},
                  "rewarded": {"loadLatency": 0}, "banner": {"loadLatency": 0},
                  "mrec": {"loadLatency": 0}},
    "publisher": {"initLatency": 0, "remoteConfigLatency": 0},
    "attribution": {"latency": 0}, "backend": {"latency": 0}, "tracking": {"latency": 0}})";

}  // namespace

class CallbackThread : public sdktest::SdkTest {};

TEST_F(CallbackThread, EveryStandInAnswersOnItsWorkerAndGameCodeOnlyThroughTheQueue) {
    const Case cases[] = {
        {"mediation initialized",
         [](Probe& p) {
             MediationSdk::onSdkInitialized.Connect([&p](const SdkConfiguration&) { p.Arrive(); });
             MediationSdk::InitializeSdk();
         }},
        {"interstitial loaded",
         [](Probe& p) {
             MediationSdk::interstitial.onLoaded.Connect(
                 [&p](const std::string&, const AdInfo&) { p.Arrive(); });
             MediationSdk::LoadInterstitial("inter");
         }},
        {"rewarded load failed",
         [](Probe& p) {
             MediationSdk::rewarded.onLoadFailed.Connect(
                 [&p](const std::string&, const ErrorInfo&) { p.Arrive(); });
             // Has to be loaded before the request, which then finds no fill. The latency is 0
             // here too, so the failure also arrives with Flush alone.
             Scenario::LoadText(R"({"mediation": {"rewarded": {"fill": false, "loadLatency": 0}}})",
                                "no-fill.json");
             MediationSdk::LoadRewardedAd("rewarded");
         }},
        {"banner loaded",
         [](Probe& p) {
             MediationSdk::banner.onLoaded.Connect(
                 [&p](const std::string&, const AdInfo&) { p.Arrive(); });
             // The banner is created first, then loaded under the same id.
             MediationSdk::CreateBanner("banner", BannerPosition::BottomCenter);
             MediationSdk::LoadBanner("banner");
         }},
        {"medium rectangle loaded",
         [](Probe& p) {
             MediationSdk::mrec.onLoaded.Connect(
                 [&p](const std::string&, const AdInfo&) { p.Arrive(); });
             // The cross promotion is shown in the medium rectangle, so showing it starts a load
             // that answers through the mrec callbacks.
             MediationSdk::ShowCrossPromo(10, 10, 50, 40, 0);
         }},
        {"publisher analytics initialized",
         [](Probe& p) {
             PublisherAnalytics::onInitialized.Connect([&p] { p.Arrive(); });
             PublisherAds::Start();
         }},
        {"publisher interstitial loaded",
         [](Probe& p) {
             PublisherAds::onInterstitialLoaded.Connect([&p](const std::string&) { p.Arrive(); });
             // The same Start call also initializes the analytics in the case above; here the
             // probe listens for the interstitial that it loads unasked.
             PublisherAds::Start();
         }},
        {"attribution changed",
         [](Probe& p) {
             AttributionConfig config;
             config.attributionChanged = [&p](const AttributionRecord&) { p.Arrive(); };
             AttributionSdk::Start(config);
         }},
        {"tracking authorized",
         [](Probe& p) {
             TrackingConsent::onAuthorizationComplete.Connect([&p](bool) { p.Arrive(); });
             TrackingConsent::RequestAuthorization();
         }},
        {"backend dependencies",
         [](Probe& p) {
             AppBackend::onDependencyStatus.Connect([&p](const std::string&) { p.Arrive(); });
             AppBackend::CheckAndFixDependencies();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case or the fixture left connected or pending, so an answer can
        // reach this probe alone. The scenario is loaded after the reset.
        SdkRuntime::ResetAll();
        Scenario(kInstant);
        Probe probe;
        c.subscribeAndCall(probe);
        // Even with a latency of 0 the call must return before its answer arrives.
        EXPECT_EQ(probe.calls, 0) << "answered inside the call";

        // Waits for the worker to handle what is due. It does not drain the main thread's queue,
        // which is what lets the checks below see the state in between.
        SdkRuntime::Flush();
        // At least one, since a call may bring the same callback more than once. ASSERT, because
        // the thread checks mean nothing without an answer.
        ASSERT_GE(probe.calls, 1);
        EXPECT_FALSE(probe.onMainThread);
        EXPECT_NE(probe.thread, std::this_thread::get_id());
        EXPECT_FALSE(probe.seenByGame) << "reached game code before the queue was drained";

        // Drained by hand here because no frame is stepped; the next test leaves this to the
        // frames.
        MainThreadQueue::Drain();
        EXPECT_TRUE(probe.seenByGame);
        SdkRuntime::ResetAll();  // the probe goes out of scope
    }
}

// Steps real frames in place of Flush and Drain, which shows the order within a frame: the
// worker's answers come first, the queue after them.
TEST_F(CallbackThread, AnswersComeDueOnTheVirtualClockAndAreQueuedBeforeThatFramesDrain) {
    // Default scenario: an interstitial fills 0.5 s after the request.
    Probe probe;
    MediationSdk::interstitial.onLoaded.Connect(
        [&](const std::string&, const AdInfo&) { probe.Arrive(); });
    MediationSdk::LoadInterstitial("inter");
    // 0.1 s before the answer is due; neither the worker nor the game side has seen anything.
    StepTo(0.4);
    EXPECT_EQ(probe.calls, 0);
    EXPECT_FALSE(probe.seenByGame);
    StepTo(0.5);
    // The frame that reached 0.5 s ran the load on the worker and drained
    // the queued reaction.
    EXPECT_EQ(probe.calls, 1);
    EXPECT_TRUE(probe.seenByGame);
    EXPECT_TRUE(MediationSdk::IsInterstitialReady("inter"));
}
