// The overlay a shown full-screen ad draws in the window: kind, countdown
// and a close button that ends the ad early; nothing in a headless run.
#include "SdkFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/RichText.h"
#include "sdk/mediation/MediationSdk.h"
#include "sdk/overlay/AdOverlay.h"

using namespace sdk;
using engine::SceneObject;

namespace {

// Gives "" while no overlay exists. An existing overlay is expected to have a child "Caption" with
// a RichText; neither is checked for null.
std::string CaptionText() {
    SceneObject* overlay = SceneObject::Find(AdOverlay::kObjectName);
    if (!overlay) return "";
    return overlay->GetTransform().Find("Caption")->Owner().GetComponent<engine::RichText>()->text;
}

}  // namespace

class AdOverlayTest : public sdktest::SdkTest {};

TEST_F(AdOverlayTest, AShownAdCountsDownAndTheCloseButtonEndsItWithoutReward) {
    // In batch mode no overlay is created, as the headless test below shows, so it is switched off
    // before the ad is shown.
    engine::Application::SetBatchMode(false);  // as in a window
    Scenario(R"({"mediation": {"rewarded": {"length": 5}}})");
    int rewards = 0, hidden = 0;
    MediationSdk::rewarded.onReceivedReward.Connect(
        [&](const std::string&, const AdReward&, const AdInfo&) { ++rewards; });
    MediationSdk::rewarded.onHidden.Connect([&](const std::string&, const AdInfo&) { ++hidden; });
    MediationSdk::LoadRewardedAd("rw");
    StepTo(1);
    // A loaded ad alone draws nothing; the overlay belongs to showing it.
    EXPECT_EQ(SceneObject::Find(AdOverlay::kObjectName), nullptr);
    MediationSdk::ShowRewardedAd("rw");
    // The overlay is built in the frame after the show. A little under 5 s is then left, which
    // rounds up to 5.
    h.Step();
    EXPECT_EQ(CaptionText(), "REWARDED ad\n5 s");
    // Shown at 1 s with a length of 5 s, the ad would end at 6 s; at 3.05 s there are 2.95 s left,
    // shown as 3.
    StepTo(3.05);
    EXPECT_EQ(CaptionText(), "REWARDED ad\n3 s");

    ASSERT_TRUE(h.Click(std::string(AdOverlay::kObjectName) + "/Close"));
    // Well before the ad's own end at 6 s, so the hidden callback must come from the close button,
    // and the reward for watching to the end must not come.
    StepTo(3.5);
    EXPECT_FALSE(MediationSdk::Shown());
    EXPECT_EQ(SceneObject::Find(AdOverlay::kObjectName), nullptr);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdOverlayTest, HeadlessRunsDrawNothing) {
    MediationSdk::LoadInterstitial("in");
    StepTo(1);
    MediationSdk::ShowInterstitial("in");
    StepTo(2);
    // The ad still runs as usual without a window; just the drawing is left out.
    EXPECT_TRUE(MediationSdk::Shown());
    EXPECT_EQ(SceneObject::Find(AdOverlay::kObjectName), nullptr);
}

// 4.2 rounds up to 5, a whole 3.0 stays 3, and a time already below zero is held at 0.
TEST(AdOverlayCaption, RoundsTheTimeLeftUpToWholeSeconds) {
    EXPECT_EQ(AdOverlay::Caption("INTERSTITIAL", 4.2), "INTERSTITIAL ad\n5 s");
    EXPECT_EQ(AdOverlay::Caption("APPOPEN", 3.0), "APPOPEN ad\n3 s");
    EXPECT_EQ(AdOverlay::Caption("REWARDED", -1), "REWARDED ad\n0 s");
}
