/*
 * Checks how the settings asset is loaded through BrightloomSettings::ins(): the shipped one,
 * authored ones, an absent one and a malformed one. Apart from the first test, which reads the
 * shipped asset, each test points the resource root at a folder of its own before the first read
 * and controls the JSON there. Failures show up as a null result plus log lines, so the tests read
 * both the pointer and the harness log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/harness/Harness.h"
#include "framework/core/BrightloomSettings.h"

using namespace Brightloom;
namespace fs = std::filesystem;

namespace {

// A resource folder of the test's own, holding only what the test writes.
void UseResourceFolder(engine::Harness& h, const std::string& settingsJson) {
    // The folder lies under the harness root, and the tests call this before their first ins(), so
    // the shipped asset is not the one they load.
    fs::path root = fs::path(h.Root()) / "OwnResources";
    fs::create_directories(root / "Brightloom");
    // Empty text writes no file: the folder exists but the asset is absent, which is the case the
    // null test needs. Otherwise the temporary stream closes at the end of its statement, so the
    // JSON is on disk before the root changes.
    if (!settingsJson.empty())
        std::ofstream(root / "Brightloom/BrightloomSettings.json") << settingsJson;
    engine::Resources::SetRoot(root.string());
}

}  // namespace

TEST(BrightloomSettings, TheShippedAssetLoadsWithItsDefaultsAndPointsAtAndroid) {
    engine::Harness h;
    BrightloomSettings* s = BrightloomSettings::ins();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ApplicationID, 0);
    EXPECT_EQ(s->buildNumber, 1);
    EXPECT_TRUE(s->packageAutoUpdate);
    EXPECT_TRUE(s->enableAdjust);
    EXPECT_TRUE(s->enableAudienceNetwork);
    EXPECT_EQ(s->initNetwork, "");
    EXPECT_FALSE(s->GameLogo);
    EXPECT_FLOAT_EQ(s->GDPRBannerPosY, 0);
    EXPECT_FLOAT_EQ(s->GDPRBannerAnchorY, 0.8f);
    EXPECT_FLOAT_EQ(s->PushInterval, 3);
    EXPECT_EQ(s->LogLevel, LogLevel::WARNING);
    ASSERT_EQ(s->ABTestElements.size(), 1u);
    EXPECT_EQ(s->ABTestElements[0].Name, "upgrade_prices");
    EXPECT_FLOAT_EQ(s->ABTestElements[0].Percent, 0.5f);
    EXPECT_EQ(s->ABTestElements[0].GroupCount, 2);
    EXPECT_TRUE(s->ExperimentElements.empty());
    EXPECT_TRUE(s->initNotification);
    EXPECT_EQ(s->NotificationTitle, "We missed you!");
    EXPECT_EQ(s->NotificationMessage, "Isn't it the perfect time for a little more?");
    // Compares addresses, not contents: platform must point at the member inside this same object,
    // so a change made through either one is seen through the other.
    EXPECT_EQ(s->platform, &s->platform_Android);
    EXPECT_EQ(s->platform_Android.PlatformKey, "Android");
    EXPECT_EQ(s->platform_IOS.PlatformKey, "IOS");
    EXPECT_EQ(BrightloomSettings::ins(), s) << "later reads return the same asset";
    EXPECT_EQ(h.Logs().Count(engine::LogType::Error), 0u);
}

TEST(BrightloomSettings, AuthoredValuesAreRead) {
    engine::Harness h;
    // Sets only some fields. The platform values are given under platform_Android alone and read
    // back below through the platform pointer, which ties the two together once more for an
    // authored asset.
    UseResourceFolder(h,
                      R"({"type": "BrightloomSettings", "buildNumber": 17, "initNetwork": "MAXSDK",
        "LogLevel": "DEBUG", "PushInterval": 1.5,
        "ABTestElements": [{"Name": "speed", "Percent": 0.5, "GroupCount": 3}],
        "ExperimentElements": [{"ExperimentID": "ml_1", "Percent": 0.2}],
        "platform_Android": {"ApplovinKey": "key", "AdjustToken": "tok",
            "RepeatedInterstitialEvent": {"adjustToken": "ri"},
            "LevelAchievedEvents": [{"count": 5, "adjustToken": "l5", "firebaseToken": "level_5"}]}})");
    BrightloomSettings* s = BrightloomSettings::ins();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->buildNumber, 17);
    EXPECT_EQ(s->initNetwork, "MAXSDK");
    EXPECT_EQ(s->LogLevel, LogLevel::DEBUG);
    EXPECT_FLOAT_EQ(s->PushInterval, 1.5f);
    ASSERT_EQ(s->ABTestElements.size(), 1u);
    EXPECT_EQ(s->ABTestElements[0].Name, "speed");
    EXPECT_EQ(s->ABTestElements[0].GroupCount, 3);
    ASSERT_EQ(s->ExperimentElements.size(), 1u);
    EXPECT_EQ(s->ExperimentElements[0].ExperimentID, "ml_1");
    EXPECT_EQ(s->platform->ApplovinKey, "key");
    EXPECT_EQ(s->platform->AdjustToken, "tok");
    EXPECT_EQ(s->platform->RepeatedInterstitialEvent.adjustToken, "ri");
    ASSERT_EQ(s->platform->LevelAchievedEvents.size(), 1u);
    EXPECT_EQ(s->platform->LevelAchievedEvents[0].count, 5);
    EXPECT_EQ(s->platform->LevelAchievedEvents[0].firebaseToken, "level_5");
    // The JSON has no platform_IOS entry, and its event list is simply empty; an absent section
    // does not make the load fail.
    EXPECT_EQ(s->platform_IOS.ClickRewardedEvents.size(), 0u);
}

TEST(BrightloomSettings, EachReadWithoutTheResourceLogsTheErrorAndYieldsNull) {
    engine::Harness h;
    UseResourceFolder(h, "");
    EXPECT_EQ(BrightloomSettings::ins(), nullptr);
    EXPECT_EQ(BrightloomSettings::ins(), nullptr);
    // Two reads give two equal lines, so a failed read is neither remembered nor reported just
    // once.
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Error),
              (std::vector<std::string>{"BrightloomSettings:null", "BrightloomSettings:null"}));

    // Once the asset is there, the next read finds it.
    std::ofstream(fs::path(engine::Resources::Root()) / "Brightloom/BrightloomSettings.json")
        << R"({"type": "BrightloomSettings", "buildNumber": 4})";
    // The earlier null results must not stick: the file written just above is picked up without
    // setting the root again or restarting the engine.
    ASSERT_NE(BrightloomSettings::ins(), nullptr);
    EXPECT_EQ(BrightloomSettings::ins()->buildNumber, 4);
}

TEST(BrightloomSettings, ABrokenAssetIsReportedWithItsReasonAndYieldsNull) {
    engine::Harness h;
    // The file exists and is valid JSON, but buildNumber holds text where a number is expected, so
    // the failure comes from the type of one field.
    UseResourceFolder(h, R"({"type": "BrightloomSettings", "buildNumber": "seven"})");
    EXPECT_EQ(BrightloomSettings::ins(), nullptr);
    // The reason names the failing field by its path in the JSON. It is searched for in the whole
    // log, because the error lines checked next hold just the general null message.
    EXPECT_TRUE(h.Logs().Contains("/buildNumber"));
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Error),
              std::vector<std::string>{"BrightloomSettings:null"});
}
