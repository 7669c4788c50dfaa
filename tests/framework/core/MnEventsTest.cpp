#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/harness/Harness.h"
#include "framework/core/MnEvents.h"

using namespace Brightloom;

namespace {

struct Pair {
    const char* name;
    Loomkit::Multicast<bool>* event;
    std::function<void(bool)>* custom;
};

std::vector<Pair> Pairs() {
    return {{"app open close", &MnEvents::OnClose_AppOpen, &MnEvents::OnClose_OpenApp_Custom},
            {"interstitial close", &MnEvents::OnClose_Interstitial,
             &MnEvents::OnClose_Interstitial_Custom},
            {"rewarded close", &MnEvents::OnClose_Rewarded, &MnEvents::OnClose_Rewarded_Custom},
            {"rewarded result", &MnEvents::OnResult_Rewarded, &MnEvents::OnResult_Rewarded_Custom}};
}

}  // namespace

TEST(MnEvents, EachPerShowCallbackRunsOnceWithTheFirstMatchingEventsFlag) {
    engine::Harness h;
    ASSERT_TRUE(MnEvents::InitAfterAssembliesLoadedRegister({}).IsCompletedSuccessfully());
    for (const Pair& p : Pairs()) {
        std::vector<bool> seen;
        *p.custom = [&](bool flag) { seen.push_back(flag); };
        p.event->Invoke(true);
        p.event->Invoke(false);
        EXPECT_EQ(seen, std::vector<bool>{true}) << p.name;
        EXPECT_FALSE(*p.custom) << p.name << ": cleared after the call";
    }
}

TEST(MnEvents, ANewShowReplacesTheCallbackAPreviousShowLeftBehind) {
    engine::Harness h;
    MnEvents::InitAfterAssembliesLoadedRegister({});
    std::vector<std::string> calls;
    MnEvents::OnClose_Interstitial_Custom = [&](bool) { calls.push_back("first show"); };
    MnEvents::OnClose_Interstitial_Custom = nullptr;  // a show without a close callback
    MnEvents::OnClose_Interstitial.Invoke(true);
    EXPECT_TRUE(calls.empty());

    // A callback that starts the next show from inside keeps that show's callback.
    MnEvents::OnClose_Interstitial_Custom = [&](bool) {
        calls.push_back("second show");
        MnEvents::OnClose_Interstitial_Custom = [&](bool) { calls.push_back("third show"); };
    };
    MnEvents::OnClose_Interstitial.Invoke(true);
    MnEvents::OnClose_Interstitial.Invoke(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"second show", "third show"}));
}

TEST(MnEvents, ObserversSubscribeAndUnsubscribeAndForwardersComeAfterEarlierOnes) {
    engine::Harness h;
    std::vector<std::string> order;
    int id = MnEvents::OnClose_Rewarded.Add([&](bool) { order.push_back("observer"); });
    MnEvents::InitAfterAssembliesLoadedRegister({});
    MnEvents::OnClose_Rewarded_Custom = [&](bool) { order.push_back("custom"); };
    MnEvents::OnClose_Rewarded.Invoke(true);
    EXPECT_EQ(order, (std::vector<std::string>{"observer", "custom"}));

    MnEvents::OnClose_Rewarded.Remove(id);
    order.clear();
    MnEvents::OnClose_Rewarded.Invoke(true);
    EXPECT_TRUE(order.empty());
    MnEvents::OnStart_Interstitial.Invoke();  // raising one without observers is harmless
}
