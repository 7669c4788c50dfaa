// The journal: one JSON object per line for every call and callback, with
// the SDK time, the SDK, the call and its arguments, in the order they
// happened, in <cache>/sdk/<sdk>.jsonl.
#include "SdkFixture.h"
#include "engine/platform/Folders.h"
#include "sdk/attribution/AttributionSdk.h"
#include "sdk/mediation/MediationSdk.h"

using namespace sdk;
using sdktest::JournalOf;

class JournalTest : public sdktest::SdkTest {};

TEST_F(JournalTest, EveryCallAndCallbackIsOneLineWithTimeSdkCallAndArguments) {
    StepTo(1);
    MediationSdk::LoadRewardedAd("rw-1");
    StepTo(2);
    MediationSdk::ShowRewardedAd("rw-1", "shop");

    EXPECT_EQ(Journal::PathOf("mediation"),
              engine::Folders::TemporaryCachePath() + "/sdk/mediation.jsonl");
    auto lines = JournalOf("mediation");
    ASSERT_EQ(lines.size(), 3u);
    for (auto& line : lines) {
        std::vector<std::string> keys;
        for (auto& [k, v] : line.items()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"t", "sdk", "call", "args"})) << line.dump();
        EXPECT_EQ(line["sdk"], "mediation");
        EXPECT_TRUE(line["args"].is_object());
    }
    EXPECT_EQ(lines[0]["call"], "loadRewardedAd");
    EXPECT_NEAR(lines[0]["t"].get<double>(), 1.0, 1e-6);
    EXPECT_EQ(lines[0]["args"], Json::parse(R"({"adUnitId": "rw-1"})"));
    // The fill came due at 1.5 s, handled at the start of the frame that got there.
    EXPECT_EQ(lines[1]["call"], "onRewardedAdLoaded");
    EXPECT_NEAR(lines[1]["t"].get<double>(), 1.5, 1e-6);
    EXPECT_EQ(lines[1]["args"]["adUnitId"], "rw-1");
    EXPECT_EQ(lines[1]["args"]["adFormat"], "REWARDED");
    EXPECT_EQ(lines[2]["call"], "showRewardedAd");
    EXPECT_EQ(lines[2]["args"], Json::parse(R"({"adUnitId": "rw-1", "placement": "shop"})"));
}

TEST_F(JournalTest, EachSdkHasItsOwnFileAndTextIsKeptWhole) {
    AttributionSdk::TrackEvent("tok\"en\n");
    MediationSdk::SetSdkKey("key");
    auto attribution = JournalOf("attribution");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["args"]["token"], "tok\"en\n");
    EXPECT_EQ(JournalOf("mediation").size(), 1u);
}
